/*
 * Keeps an anchor, a stream time paired with the beats reached there, and reads the position by
 * running on from it at the current tempo. Markers and tempo changes move the anchor forward.
 */
#include "HeardPosition.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

void HeardPosition::reset(qint64 beatsPerMinute) {
    // Tempos below 1 become 1, so the rate is always positive.
    tempo = std::max<qint64>(beatsPerMinute, 1);
    anchorTime.reset();
    anchorBeats = 0.0;
    passes = 0;
}

double HeardPosition::beatsPerNanosecond() const {
    return static_cast<double>(tempo) / 60e9;
}

void HeardPosition::passStarted(qint64 heardAtNanoseconds, double passBeats) {
    ++passes;
    if (!anchorTime || passBeats <= 0) {
        anchorTime = heardAtNanoseconds;
        anchorBeats = 0.0;
        return;
    }
    const double beats = anchorBeats + static_cast<double>(heardAtNanoseconds - *anchorTime) * beatsPerNanosecond();
    // Snaps to whole passes: with 16-beat passes, an estimate of 31.7 becomes 32.
    anchorBeats = std::round(beats / passBeats) * passBeats;
    anchorTime = heardAtNanoseconds;
}

void HeardPosition::tempoChanged(qint64 beatsPerMinute, qint64 atNanoseconds) {
    if (anchorTime) {
        // Beats up to the change are counted at the old tempo before the new one takes over.
        anchorBeats += static_cast<double>(atNanoseconds - *anchorTime) * beatsPerNanosecond();
        anchorTime = atNanoseconds;
    }
    tempo = std::max<qint64>(beatsPerMinute, 1);
}

std::optional<double> HeardPosition::beatsAt(qint64 nowNanoseconds) const {
    if (!anchorTime)
        return std::nullopt;
    return std::max(0.0, anchorBeats + static_cast<double>(nowNanoseconds - *anchorTime) * beatsPerNanosecond());
}

} // namespace quintavo
