#pragma once

#include "catalogue/Pattern.h"

#include <QtGlobal>

namespace quintavo {

// The arithmetic of the lesson screen's 60 Hz position tick: when the file
// has ended, when the count-in bar is still running, and where the bar marker
// stands inside the pattern's cycle. The position inside the cycle advances
// by one tick's whole milliseconds per tick and restarts at every bar marker
// event, so the marker follows the notes even when ticks come late.
class PositionTracker {
public:
    static constexpr double frameRate = 60.0;
    // 1/60 s in whole milliseconds: 16.
    static constexpr qint64 tickMilliseconds = static_cast<qint64>(1000.0 / frameRate);

    struct Tick {
        enum class Outcome { finished, countingIn, advanced };
        Outcome outcome = Outcome::finished;
        // With advanced: the marker's place in the cycle, 0 up to below 1.
        double barCycleCompletion = -1.0;
    };

    // countInBeats: beats of the count-in bar (4 for rudiments);
    // beatsPerBar and bars: the pattern's own, which set the cycle.
    PositionTracker(qint64 countInBeats, qint64 beatsPerBar, qint64 bars);
    static PositionTracker forLesson(const Pattern& pattern);

    // One tick with the engine's position and length and the tempo in use.
    Tick tick(qint64 positionMilliseconds, qint64 lengthMilliseconds, qint64 tempo, bool countInEnabled);

    // The bar marker note was heard: a new pass of the pattern begins.
    void barMarker() { positionIndicatorMilliseconds = 0; }
    void reset() { positionIndicatorMilliseconds = 0; }
    qint64 milliseconds() const { return positionIndicatorMilliseconds; }

    // Milliseconds of one beat, and of one pass of the pattern, at a tempo.
    static qint64 millisecondsPerBeat(qint64 tempo);
    qint64 cycleMilliseconds(qint64 tempo) const;

private:
    qint64 countInBeats;
    qint64 beatsPerBar;
    qint64 bars;
    qint64 positionIndicatorMilliseconds = 0;
};

} // namespace quintavo
