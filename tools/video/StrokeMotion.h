#pragma once

#include "StrokeTimeline.h"

#include <vector>

namespace quintavo {

// Where a stick, beater or pedal is between the strokes it plays: it leaves
// the head to its stroke's end height, moves to the next stroke's start
// height, and falls, faster and faster, to meet the head exactly at the next
// stroke's tick. The strokes are one limb's, in time order, and the pass
// repeats every loopTicks, so the motion before the first stroke comes from
// the last.
class StrokeMotion {
public:
    StrokeMotion(std::vector<VideoStroke> strokes, int loopTicks);

    // 0 on the head, 1 at the highest stroke.
    double liftAt(double tick) const;
    // The stroke last played at or before this tick (wrapping round the
    // loop), and the ticks since; none without strokes.
    const VideoStroke* lastStroke(double tick, double* ticksSince = nullptr) const;
    // The next stroke after this tick (wrapping), and the ticks until it.
    const VideoStroke* nextStroke(double tick, double* ticksUntil = nullptr) const;
    bool isEmpty() const { return strokes.empty(); }

    // Part of the time between two strokes spent rebounding, and the point
    // where the fall to the next stroke begins.
    static constexpr double reboundEnd = 0.35;
    static constexpr double fallStart = 0.6;
    // Height of a limb that plays nothing.
    static constexpr double restingLift = 0.55;

private:
    std::vector<VideoStroke> strokes;
    int loopTicks;
};

} // namespace quintavo
