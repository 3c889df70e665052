#pragma once

#include "catalogue/KitPiece.h"
#include "input/StrokeQualities.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace quintavo {

// Loudness of the hits whose dynamics are judged: `expected` of them, each
// right, too loud or too soft for its written step.
struct DynamicsCounts {
    int expected = 0;
    int right = 0;
    int tooLoud = 0;
    int tooSoft = 0;
};

// Articulation of the hits on pieces a kit plays more than one way (snare
// or cross-stick, ride bow or bell, hi-hat open or closed).
struct ArticulationCounts {
    int expected = 0;
    int right = 0;
    int wrong = 0;
};

// Counts and timing of one group of strokes (all of them, one piece, one bar).
struct StrokeCounts {
    int expected = 0;
    int hit = 0;     // expected strokes that were played
    int missed = 0;  // expected strokes nobody played
    int extra = 0;   // played strokes the lesson did not ask for
    int onTime = 0;  // hits within ±15 ms
    // Over the hits: mean of played − expected (negative: early), mean of its
    // size, and the standard deviation (spread) around the mean.
    double meanOffsetMs = 0;
    double meanAbsOffsetMs = 0;
    double spreadMs = 0;
    DynamicsCounts dynamics;
    ArticulationCounts articulation;
};

// The judgement of one stretch of playing along: in total, per kit piece and
// per bar (bars counted from 1 at the end of the count-in). What the summary
// after a scored playback shows, what the command line prints and what the
// practice journal records.
struct ScoreSummary {
    struct Piece {
        KitPiece piece = KitPiece::snare;
        StrokeCounts counts;
    };
    struct Bar {
        int number = 1;
        StrokeCounts counts;
    };

    // One written place of the pattern (its pass's bar from 1, the tick from
    // the bar's start at 480 per quarter, the piece) over every pass played.
    struct Position {
        int bar = 1;
        int tick = 0;
        KitPiece piece = KitPiece::snare;
        int hit = 0;
        int missed = 0;
        double meanOffsetMs = 0; // over the hits
        int dynamicsWrong = 0;
        int articulationWrong = 0;
    };
    // A played stroke that answered a written one: when (seconds from the
    // first bar) and how far off, for the picture of the take.
    struct TakeStroke {
        double seconds = 0;
        KitPiece piece = KitPiece::snare;
        double offsetMs = 0;
    };
    // A wrong articulation and how often: "open hi-hat" played where
    // "closed hi-hat" is written, `count` of `of` written ones.
    struct ArticulationMistake {
        QString written;
        QString played;
        int count = 0;
        int of = 0;
    };

    StrokeCounts total;
    std::vector<Piece> pieces; // every piece with a stroke, in kit order
    std::vector<Bar> bars;     // every bar of the scored span, in order
    std::vector<Position> positions; // by bar, tick, then kit order
    std::array<DynamicsCounts, 3> dynamicsByWritten; // by Dynamic
    std::vector<ArticulationMistake> articulationMistakes; // most frequent first
    std::vector<TakeStroke> takeStrokes;                   // in time order
    QStringList notJudged; // what could not be judged, and why
    VelocityThresholds thresholds;
    int expected() const { return total.expected; }
    int hit() const { return total.hit; }
    int missed() const { return total.missed; }
    int extra() const { return total.extra; }
    double meanOffsetMs() const { return total.meanOffsetMs; }
    double meanAbsOffsetMs() const { return total.meanAbsOffsetMs; }

    // {"expected", "hit", "missed", "extra", "onTime", "meanOffsetMs",
    // "meanAbsOffsetMs", "spreadMs", "pieces": {name: counts}, "bars": [counts
    // with "bar"]}.
    QJsonObject toJson() const;
    // The readable table of the command line.
    QString table() const;

    // What went wrong most, in words: "ghost notes too loud: 14 of 20",
    // "open hi-hat where closed hi-hat is written: 3 of 16", "bass drum on
    // the a of 2, 38 ms late on average". Empty when nothing stands out.
    QStringList headlines() const;
    // The written position that went wrong most (misses, then off-beat
    // strokes, then wrong dynamics), or nothing when all went right.
    std::optional<Position> weakestPosition() const;
};

// How much went wrong at a written position: a miss weighs most, then its
// strokes' mean distance beyond the on-time window, then wrong dynamics and
// articulation. 0 when all went right.
double positionErrorWeight(const ScoreSummary::Position& position);

// "1", "the e of 2", "the and of 3", "the a of 4", or "2 + 80/480" for
// other places: how a drummer counts a place in the bar.
QString countedPosition(int tick);
// "bass drum on the a of 2" (with " in bar 2" for patterns of more bars).
QString positionText(const ScoreSummary::Position& position, bool manyBars);

// "+12.3 ms late", "−4.0 ms early", "on the beat": how a mean offset reads.
QString offsetText(double meanOffsetMs);

} // namespace quintavo
