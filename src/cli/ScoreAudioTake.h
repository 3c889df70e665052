#pragma once

#include "ScoreCommand.h"
#include "input/PracticeFileStrokes.h"
#include "input/ScoreSummary.h"

#include <optional>

namespace quintavo::cli {

// `score --performance-audio`: listens to the recorded take and judges what
// it heard like a recorded MIDI performance. Nothing, with the whole message
// for the user, when the take cannot be read or holds nothing to judge (a
// silent input). A clipped take is judged, with "too loud: lower the gain"
// on stderr: its times hold, its dynamics do not.
std::optional<ScoreSummary> scoreAudioTake(const ScoreOptions& options, const PracticeFileStrokes& practice,
                                           QString* error);

} // namespace quintavo::cli
