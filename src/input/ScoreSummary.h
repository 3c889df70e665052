#pragma once

#include "catalogue/KitPiece.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace quintavo {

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

    StrokeCounts total;
    std::vector<Piece> pieces; // every piece with a stroke, in kit order
    std::vector<Bar> bars;     // every bar of the scored span, in order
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
};

// "+12.3 ms late", "−4.0 ms early", "on the beat": how a mean offset reads.
QString offsetText(double meanOffsetMs);

} // namespace quintavo
