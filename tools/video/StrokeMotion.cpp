/*
 * Computes a lift height for any tick of a looping stroke pattern. lastStroke and nextStroke wrap
 * the tick into the loop and binary-search the strokes, which must be sorted by tick, treating the
 * pattern as circular. liftAt combines the two results to place the tick within its gap, then
 * shapes a rebound, a transition and a fall from the heights of the stroke kinds.
 */
#include "StrokeMotion.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

namespace {

// fmod keeps the sign of the tick, so a negative result is shifted up: wrapped(-10, 480) is 470.
double wrapped(double tick, int loopTicks) {
    const double t = std::fmod(tick, loopTicks);
    return t < 0 ? t + loopTicks : t;
}

// Eases from 0 to 1 with zero slope at both ends; 0.5 maps to 0.5.
double smoothStep(double v) {
    return v * v * (3 - 2 * v);
}

} // namespace

StrokeMotion::StrokeMotion(std::vector<VideoStroke> strokes, int loopTicks)
    : strokes(std::move(strokes)), loopTicks(loopTicks) {}

const VideoStroke* StrokeMotion::lastStroke(double tick, double* ticksSince) const {
    if (strokes.empty())
        return nullptr;
    const double t = wrapped(tick, loopTicks);
    // upper_bound gives the first stroke strictly after t, so a stroke exactly at t counts as the
    // last one. Before the first stroke, the last is the loop's final stroke: with strokes at 100
    // and 300 in 480 ticks, t = 50 gives 300, with 230 ticks since.
    auto after = std::upper_bound(strokes.begin(), strokes.end(), t,
                                  [](double value, const VideoStroke& stroke) { return value < stroke.tick; });
    const VideoStroke* last = after == strokes.begin() ? &strokes.back() : &*(after - 1);
    if (ticksSince)
        *ticksSince = wrapped(t - last->tick, loopTicks);
    return last;
}

const VideoStroke* StrokeMotion::nextStroke(double tick, double* ticksUntil) const {
    if (strokes.empty())
        return nullptr;
    const double t = wrapped(tick, loopTicks);
    auto after = std::upper_bound(strokes.begin(), strokes.end(), t,
                                  [](double value, const VideoStroke& stroke) { return value < stroke.tick; });
    // Past the final stroke, the next one is the first stroke of the loop.
    const VideoStroke* next = after == strokes.end() ? &strokes.front() : &*after;
    if (ticksUntil) {
        // Zero here means the next stroke is at t itself, reached by wrapping, so it is counted as
        // a whole loop away.
        const double until = wrapped(next->tick - t, loopTicks);
        *ticksUntil = until == 0 ? loopTicks : until;
    }
    return next;
}

double StrokeMotion::liftAt(double tick) const {
    double since = 0;
    double until = 0;
    const VideoStroke* last = lastStroke(tick, &since);
    const VideoStroke* next = nextStroke(tick, &until);
    // Both lookups fail together, and only when there are no strokes.
    if (!last)
        return restingLift;
    const double gap = since + until;
    // until is never zero, so gap is positive and u runs from 0 at the last stroke towards 1 at
    // the next.
    const double u = since / gap;
    const double end = heightsOf(last->kind).end;
    const double start = heightsOf(next->kind).start;
    // Rebound: eases out from 0 up to the end height of the last stroke's kind.
    if (u < reboundEnd) {
        const double v = u / reboundEnd;
        return end * (1 - (1 - v) * (1 - v));
    }
    // Between reboundEnd and fallStart, the height moves smoothly from that end height to the
    // start height of the next stroke's kind.
    if (u < fallStart)
        return end + (start - end) * smoothStep((u - reboundEnd) / (fallStart - reboundEnd));
    // Fall: eases in from the start height down to 0 at the next stroke. The three phases meet at
    // equal heights at each boundary.
    const double v = (u - fallStart) / (1 - fallStart);
    return start * (1 - v * v);
}

} // namespace quintavo
