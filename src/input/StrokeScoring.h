#pragma once

#include "input/ScoreSummary.h"
#include "input/Strokes.h"

#include <functional>
#include <optional>
#include <vector>

namespace quintavo {

// Judges a stretch of playing along, the same way live and offline.
//
// The scored span runs from the start of the first bar after the count-in
// to the end of the last (whole or partial) bar in which a played stroke
// falls, and never past `end` when one is given (playback stopped there).
// Expected strokes count inside the span; played strokes from one window
// before it (a stroke early on the first beat) to its end. Played strokes
// further before it were counting in and are not judged. No played stroke
// in reach means nothing was played along: the summary is empty.
//
// `barStart(k)` is when bar k (0: the first after the count-in) starts; it
// must grow with k.
//
// A hit's dynamics compare the written step with the played velocity's step
// under `thresholds`; its articulation is judged on the snare (head or
// cross-stick), the ride (bow or bell) and the hi-hat (open or closed, where
// written). What `limits` rules out is not judged, and its reasons go into
// the summary; a played stroke without a velocity leaves its dynamics out.
struct JudgingOptions {
    VelocityThresholds thresholds;
    JudgementLimits limits;
};

ScoreSummary scoreStrokes(const std::vector<ExpectedStroke>& expected, const std::vector<PlayedStroke>& played,
                          const std::function<qint64(int bar)>& barStart, qint64 windowNanoseconds,
                          std::optional<qint64> end = std::nullopt, const JudgingOptions& options = {});

} // namespace quintavo
