/*
 * Works out each lesson-screen tick from the engine's position, with the cycle length taken from
 * the tempo, the beats per bar and the bar count.
 */
#include "PositionTracker.h"

#include "PatternFile.h"

#include <algorithm>

namespace quintavo {

PositionTracker::PositionTracker(qint64 countInBeats, qint64 beatsPerBar, qint64 bars)
    : countInBeats(countInBeats), beatsPerBar(beatsPerBar), bars(bars) {}

PositionTracker PositionTracker::forLesson(const Pattern& pattern) {
    return {PatternFile::lessonBeats(pattern), pattern.beatsPerBar(), pattern.bars};
}

qint64 PositionTracker::millisecondsPerBeat(qint64 tempo) {
    // A tempo below 1 never reaches the screen; it must not divide by zero.
    return 60000 / std::max<qint64>(tempo, 1);
}

qint64 PositionTracker::cycleMilliseconds(qint64 tempo) const {
    // The result is at least 1, so the modulo in tick never divides by zero.
    return std::max<qint64>(millisecondsPerBeat(tempo) * beatsPerBar * bars, 1);
}

PositionTracker::Tick PositionTracker::tick(qint64 position, qint64 length, qint64 tempo, bool countInEnabled) {
    // The end of the file is checked before the count-in, and neither case moves the marker. At
    // 500 ms per beat, four count-in beats hold positions below 2000.
    if (position >= length)
        return {Tick::Outcome::finished, -1.0};
    if (countInEnabled && position < millisecondsPerBeat(tempo) * countInBeats)
        return {Tick::Outcome::countingIn, -1.0};
    positionIndicatorMilliseconds += tickMilliseconds;
    const qint64 cycle = cycleMilliseconds(tempo);
    // In 4/4 at 120 bpm, one bar makes a cycle of 2000 ms, so ten ticks give 160/2000 = 0.08.
    return {Tick::Outcome::advanced,
            static_cast<double>(positionIndicatorMilliseconds % cycle) / static_cast<double>(cycle)};
}

} // namespace quintavo
