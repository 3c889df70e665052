#pragma once

#include "input/Strokes.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quintavo {

// Pairs played strokes with expected ones: a played stroke answers at most
// one expected stroke of the same piece (a cross-stick a snare stroke, the
// ride's bell its bow: see strikeFamily), at most `window` away, and the
// closest pairs are made first (ties go to the earlier expected stroke, then
// the earlier played one), so a stroke cannot steal a partner that another
// stroke lies nearer to. What stays unpaired is a miss (expected) or an
// extra (played). Neither list needs to be sorted.
struct StrokeMatch {
    std::vector<std::optional<std::size_t>> playedForExpected;
    std::vector<std::optional<std::size_t>> expectedForPlayed;
};

StrokeMatch matchStrokes(const std::vector<ExpectedStroke>& expected, const std::vector<PlayedStroke>& played,
                         qint64 windowNanoseconds);

} // namespace quintavo
