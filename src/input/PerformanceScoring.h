#pragma once

#include "input/InputNoteMap.h"
#include "input/PracticeFileStrokes.h"
#include "input/ScoreSummary.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quintavo {

// Scores a recorded performance — a Standard MIDI File whose time zero is
// the start of the practice file — against that practice file: the offline
// form of what the lesson screen judges live.
struct PerformanceScoring {
    qint64 windowMs = 100;
    qint64 latencyMs = 0;
    InputNoteMap noteMap;

    // Nothing, with the reason, when the performance is not a readable MIDI file.
    std::optional<ScoreSummary> score(const PracticeFileStrokes& practice, QByteArrayView performance,
                                      QString* error = nullptr) const;
};

} // namespace quintavo
