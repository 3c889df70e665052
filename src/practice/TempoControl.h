#pragma once

#include "LessonClock.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace quintavo {

// The lesson screen's tempo: one step per press of a tempo button or key,
// press-and-hold repeat (after half a second, slowly at first and gently
// faster the longer the button is held, until it is let go or the limit is
// reached), a tempo typed or wheeled in, the tempo trainer's steps and the
// stash that stopping returns to.
class TempoControl {
public:
    enum class Direction { up, down };
    // Who asked for a step: a key command steps whether or not a button is
    // held; a button or the repeat only while the button is held.
    enum class Sender { keyCommand, button, repeat };

    static constexpr double holdDelaySeconds = 0.5;
    // The repeat's first interval, how much shorter each next one is, and
    // the shortest: about 7 steps a second at first, 25 after some three
    // seconds, so that a drummer can let go at the tempo they want.
    static constexpr double firstRepeatPeriodSeconds = 0.15;
    static constexpr double repeatPeriodFactor = 0.95;
    static constexpr double shortestRepeatPeriodSeconds = 0.04;
    static constexpr qint64 minimumPressAgeMilliseconds = 500;

    struct Environment {
        LessonClock* clock = nullptr;
        // Whether the button of that direction is held down now.
        std::function<bool(Direction)> isHeld;
        // The tempo changed (by hand or by the trainer): show it, send it to
        // the engine.
        std::function<void(qint64 tempo)> changed;
    };

    explicit TempoControl(Environment environment);
    ~TempoControl();
    TempoControl(const TempoControl&) = delete;
    TempoControl& operator=(const TempoControl&) = delete;

    // Who shows the buttons says how to tell that one is held down.
    void setHeldCheck(std::function<bool(Direction)> isHeld) { environment.isHeld = std::move(isHeld); }

    qint64 userTempo() const { return tempo; }
    std::optional<qint64> userTempoStash() const { return stash; }

    // A new pattern: its tempo, no stash, no repeat running. Reports nothing.
    void reset(qint64 patternTempo);

    void step(Direction direction, Sender sender);
    // A tempo chosen outright (typed in, or several steps of the mouse
    // wheel), kept within the limits; reported when it changes.
    void set(qint64 beatsPerMinute);
    // Touch-down on a tempo button.
    void buttonPressed(Direction direction);
    bool isRepeating() const { return repeatTicker != LessonClock::noTimer; }

    // Play with the trainer on: remember the tempo to return to.
    void stashForTrainer() { stash = tempo; }
    // One trainer step: up by the increment, never beyond the maximum.
    void trainerStep(qint64 increment);
    // Stop: back to the stashed tempo, if any (reported), and no stash.
    void restoreStash();

    // The tempo as the bar shows it: "70", "100".
    static QString labelText(qint64 tempo);
    // The repeat's interval after `steps` repeated steps.
    static double repeatPeriodAfter(int steps);

private:
    bool isHeld(Direction direction) const { return environment.isHeld && environment.isHeld(direction); }
    void setupRepeat(Direction direction);
    void repeatStep(Direction direction);
    void stopRepeat();

    Environment environment;
    qint64 tempo = 0;
    std::optional<qint64> stash;
    std::optional<double> lastTempoButtonPress;
    LessonClock::TimerId repeatTicker = LessonClock::noTimer;
    int repeatedSteps = 0;
    LessonClock::TimerId pendingRepeatStart = LessonClock::noTimer;
};

} // namespace quintavo
