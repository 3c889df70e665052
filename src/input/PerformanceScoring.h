#pragma once

#include "input/InputNoteMap.h"
#include "input/PracticeFileStrokes.h"
#include "input/ScoreSummary.h"
#include "input/StrokeQualities.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quintavo {

// Scores a recorded performance — a Standard MIDI File whose time zero is
// the start of the practice file — against that practice file: the offline
// form of what the lesson screen judges live. The scored span ends with the
// practice file (and one matching window for a late last stroke): a
// performance with a note beyond is refused, as it belongs to another take
// or is no performance at all (a 37-byte file can put a note years away).
struct PerformanceScoring {
    qint64 windowMs = 100;
    qint64 latencyMs = 0;
    InputNoteMap noteMap;
    VelocityThresholds thresholds;

    // Nothing, with the reason, when the performance is not a readable MIDI
    // file or runs past the practice file's end.
    std::optional<ScoreSummary> score(const PracticeFileStrokes& practice, QByteArrayView performance,
                                      QString* error = nullptr) const;
};

} // namespace quintavo
