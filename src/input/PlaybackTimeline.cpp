/*
 * Maps ticks to steady-clock nanoseconds through segments, each holding a starting tick, its time
 * and a rate. The constructor lays the first segment at tick 0. anchor adds or replaces a segment
 * at a heard bar marker, clamped to what the previous marker predicts, and drops the estimated
 * tempo segments past it. changeTempo starts a new rate at the tick being heard. nanosecondsAt and
 * tickAt both use the segment in force, so apart from rounding they undo each other.
 */
#include "PlaybackTimeline.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

PlaybackTimeline::PlaybackTimeline(qint64 ticksPerQuarter, qint64 heardStartNanoseconds,
                                   double microsecondsPerQuarter)
    : ticksPerQuarter(std::max<qint64>(ticksPerQuarter, 1)) {
    // Rate in nanoseconds per tick: 500000 µs per quarter at 480 ticks gives about 1041.67 ns per
    // tick.
    segments.push_back({0, heardStartNanoseconds, microsecondsPerQuarter * 1000.0 / this->ticksPerQuarter});
}

void PlaybackTimeline::anchor(qint64 tick, qint64 heardNanoseconds) {
    // A default-constructed timeline has no segment, so it ignores anchors and maps everything to
    // 0.
    if (segments.empty())
        return;
    const double rate = segments.back().nanosecondsPerTick;
    qint64 nanoseconds = heardNanoseconds;
    // At 1041.67 ns per tick, a previous marker at tick 0 heard at 1.0 s predicts 3.0 s for tick
    // 1920. A marker there heard late at 3.05 s is anchored at 3.0 s.
    for (const Segment& marker : recentMarkers)
        nanoseconds = std::min(nanoseconds, marker.nanoseconds + static_cast<qint64>(std::llround(
                                                                    static_cast<double>(tick - marker.tick) * rate)));
    // The raw heard time is remembered, not the clamped one, and only the latest marker is kept.
    recentMarkers.push_back({tick, heardNanoseconds, rate});
    if (recentMarkers.size() > markersKept)
        recentMarkers.erase(recentMarkers.begin());
    // A tempo change estimated past this marker was estimated from a
    // position now known better.
    while (segments.size() > 1 && segments.back().tick >= tick)
        segments.pop_back();
    // Only the first segment can still be at or past the tick here. It is replaced, so an anchor
    // at tick 0 moves the start.
    if (segments.back().tick >= tick) {
        segments.back() = {tick, nanoseconds, rate};
        return;
    }
    segments.push_back({tick, nanoseconds, rate});
}

void PlaybackTimeline::changeTempo(double microsecondsPerQuarter, qint64 nanoseconds) {
    if (segments.empty() || microsecondsPerQuarter <= 0)
        return;
    // Never before the last segment's tick, so segments stay ascending. When the tick is the last
    // segment's own, only its rate changes.
    const qint64 tick = std::max(tickAt(nanoseconds), segments.back().tick);
    const double rate = microsecondsPerQuarter * 1000.0 / ticksPerQuarter;
    // Markers heard at the old rate would predict wrong times at the new one, so later anchors are
    // not checked against them.
    recentMarkers.clear();
    if (tick == segments.back().tick) {
        segments.back().nanosecondsPerTick = rate;
        return;
    }
    // The new segment starts at the time the old rate gives that tick, so the mapping has no jump
    // at the change.
    segments.push_back({tick, nanosecondsAt(tick), rate});
}

const PlaybackTimeline::Segment& PlaybackTimeline::segmentForTick(qint64 tick) const {
    const auto after = std::upper_bound(segments.begin(), segments.end(), tick,
                                        [](qint64 value, const Segment& segment) { return value < segment.tick; });
    // A tick before the first segment is extrapolated backwards from the first one.
    return after == segments.begin() ? segments.front() : *std::prev(after);
}

qint64 PlaybackTimeline::nanosecondsAt(qint64 tick) const {
    if (segments.empty())
        return 0;
    const Segment& segment = segmentForTick(tick);
    return segment.nanoseconds +
           static_cast<qint64>(std::llround(static_cast<double>(tick - segment.tick) * segment.nanosecondsPerTick));
}

qint64 PlaybackTimeline::tickAt(qint64 nanoseconds) const {
    if (segments.empty())
        return 0;
    const auto after =
        std::upper_bound(segments.begin(), segments.end(), nanoseconds,
                         [](qint64 value, const Segment& segment) { return value < segment.nanoseconds; });
    const Segment& segment = after == segments.begin() ? segments.front() : *std::prev(after);
    // Floor: a time between two ticks gives the earlier tick, and a time before the first segment
    // gives a negative offset from it.
    return segment.tick + static_cast<qint64>(std::floor(static_cast<double>(nanoseconds - segment.nanoseconds) /
                                                         segment.nanosecondsPerTick));
}

} // namespace quintavo
