/*
 * Estimates when each rendered frame is heard. Each event yields an anchor guess: its render time,
 * plus the steady-state latency, minus its period's start in time. The smallest guess over a
 * two-half sliding window is the anchor. heardAt adds the frame's own offset and never lets the
 * answer move back. reset must come before a stream restarts at frame 0.
 */
#include "HeardClock.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

// Falls back to 44100 Hz and to at least one frame and one period; one period means zero latency.
HeardClock::HeardClock(double sampleRate, int periodSize, int periods)
    : sampleRate(sampleRate > 0 ? sampleRate : 44100.0),
      periodSize(static_cast<quint64>(std::max(periodSize, 1))),
      periods(std::max(periods, 1)) {}

void HeardClock::reset() {
    hasCurrent = hasPrevious = false;
    lastHeard = 0;
}

qint64 HeardClock::framesToNanoseconds(quint64 frames) const {
    return static_cast<qint64>(std::llround(static_cast<double>(frames) * 1e9 / sampleRate));
}

qint64 HeardClock::anchorNanoseconds() const {
    if (!hasCurrent)
        return 0;
    return hasPrevious ? std::min(previousMinimum, currentMinimum) : currentMinimum;
}

qint64 HeardClock::outputLatencyNanoseconds() const {
    return framesToNanoseconds(periodSize * static_cast<quint64>(periods - 1));
}

qint64 HeardClock::heardAt(quint64 frame, qint64 renderedNanoseconds) {
    // In steady state the period holding `frame` was rendered as the period
    // `periods - 1` before it began to play.
    const quint64 periodStart = frame - frame % periodSize;
    const qint64 anchor = renderedNanoseconds + outputLatencyNanoseconds() - framesToNanoseconds(periodStart);
    // Each half window, the current minimum becomes the previous one, so an early guess ages out
    // within two halves.
    if (!hasCurrent || renderedNanoseconds - currentWindowStart >= windowNanoseconds / 2) {
        if (hasCurrent) {
            previousMinimum = currentMinimum;
            hasPrevious = true;
        }
        currentWindowStart = renderedNanoseconds;
        currentMinimum = anchor;
        hasCurrent = true;
    } else {
        currentMinimum = std::min(currentMinimum, anchor);
    }
    const qint64 best = hasPrevious ? std::min(previousMinimum, currentMinimum) : currentMinimum;
    lastHeard = std::max(lastHeard, best + framesToNanoseconds(frame));
    return lastHeard;
}

} // namespace quintavo
