#pragma once

#include <QtGlobal>

#include <vector>

namespace quintavo {

// Where a playing file's ticks fall on the steady clock as heard. It starts
// from the moment the file's tick 0 is heard at its tempo, moves to each bar
// marker as the marker is heard (so drift and late starts never add up), and
// bends at every tempo change. Ticks ahead of the latest anchor are
// predicted at the current tempo. A marker reaches the main thread late
// when the thread was busy, never early, so an anchor is the earlier of the
// marker's own time and the time the previous marker gives it at the
// current tempo: one late marker cannot shift a whole bar. Only the previous
// one: the sound card's clock drifts against the steady clock, and an older
// marker would carry that drift into the anchor. Main thread only; plain
// arithmetic.
class PlaybackTimeline {
public:
    PlaybackTimeline() = default;
    PlaybackTimeline(qint64 ticksPerQuarter, qint64 heardStartNanoseconds, double microsecondsPerQuarter);

    // The file's tick `tick` was heard at `nanoseconds` (a bar marker).
    void anchor(qint64 tick, qint64 nanoseconds);
    // From the tick heard at `nanoseconds` on, the file plays at a new tempo.
    void changeTempo(double microsecondsPerQuarter, qint64 nanoseconds);

    qint64 nanosecondsAt(qint64 tick) const;
    qint64 tickAt(qint64 nanoseconds) const;

private:
    struct Segment {
        qint64 tick = 0;
        qint64 nanoseconds = 0;
        double nanosecondsPerTick = 0;
    };
    const Segment& segmentForTick(qint64 tick) const;

    // Markers since the last tempo change that later anchors are checked against.
    static constexpr std::size_t markersKept = 1;

    qint64 ticksPerQuarter = 480;
    std::vector<Segment> segments; // ascending in tick and time
    std::vector<Segment> recentMarkers;
};

} // namespace quintavo
