#pragma once

#include "input/PracticeFileStrokes.h"
#include "input/ScoreSummary.h"
#include "listening/HeardStrokes.h"
#include "listening/InputLevel.h"
#include "listening/OnsetDetector.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace quintavo {

// What a recorded take held: its strokes as found, and its level.
struct HeardTake {
    int sampleRate = 0;
    qint64 framesHeard = 0;
    std::vector<HeardOnset> onsets;
    InputLevelMeter level;
};

// Listens to a recorded take (WAV, FLAC …) from its start up to
// `untilNanoseconds` (what is after cannot be judged, so it is not read);
// `detector.sampleRate` is taken from the file. Nothing, with a reason,
// when the file cannot be read as audio or breaks off unreadably.
std::optional<HeardTake> listenToTake(const QByteArray& path, OnsetDetector::Settings detector,
                                      qint64 untilNanoseconds, QString* error);

// Judges strokes heard from a microphone against a practice file: the
// offline form of what the lesson judges live, with the kit's matcher and
// summary, so the judgement reads the same whichever the source.
struct MicrophoneScoring {
    qint64 windowMs = 100;
    qint64 latencyMs = 0;
    HearingMode mode = HearingMode::anyPiece;

    // Where listening may stop: the practice file's end and one window for
    // a late last stroke.
    qint64 endNanoseconds(const PracticeFileStrokes& practice) const;
    ScoreSummary score(const PracticeFileStrokes& practice, const HeardTake& take) const;
};

} // namespace quintavo
