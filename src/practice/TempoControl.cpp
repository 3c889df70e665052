/*
 * Keeps the lesson screen's tempo and runs press-and-hold on LessonClock timers. buttonPressed
 * steps once and schedules setupRepeat after the hold delay. If the button is still held and that
 * press is the newest, setupRepeat starts a chain of repeatStep timers with shrinking periods.
 * step ends the chain once the button is let go. Every change reached by hand or by set is also
 * copied into the stash while one exists, so restoreStash returns to it.
 */
#include "TempoControl.h"

#include "catalogue/Constants.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

TempoControl::TempoControl(Environment environment) : environment(std::move(environment)) {}

TempoControl::~TempoControl() {
    stopRepeat();
    // The timer callbacks capture this, so both pending timers must be cancelled before the object
    // goes.
    environment.clock->cancel(pendingRepeatStart);
}

void TempoControl::reset(qint64 patternTempo) {
    stopRepeat();
    tempo = patternTempo;
    stash.reset();
}

void TempoControl::step(Direction direction, Sender sender) {
    // A released button ends the repeat at its next tick.
    if (sender != Sender::keyCommand && !isHeld(direction)) {
        stopRepeat();
        return;
    }
    const qint64 limit = direction == Direction::up ? K::maximumTempo : K::minimumTempo;
    if (tempo == limit)
        return;
    tempo += direction == Direction::up ? 1 : -1;
    // While the trainer runs, a step by hand moves the tempo stopping returns to.
    if (stash)
        stash = tempo;
    environment.changed(tempo);
}

void TempoControl::buttonPressed(Direction direction) {
    // At the limit a press neither steps nor schedules a repeat.
    const qint64 limit = direction == Direction::up ? K::maximumTempo : K::minimumTempo;
    if (tempo == limit)
        return;
    step(direction, Sender::button);
    lastTempoButtonPress = environment.clock->now();
    // Only the newest press keeps a pending repeat start.
    environment.clock->cancel(pendingRepeatStart);
    pendingRepeatStart = environment.clock->runAfter(holdDelaySeconds, [this, direction] {
        pendingRepeatStart = LessonClock::noTimer;
        setupRepeat(direction);
    });
}

void TempoControl::setupRepeat(Direction direction) {
    if (!isHeld(direction) || !lastTempoButtonPress)
        return;
    // A newer press has its own repeat start coming.
    const auto age = std::llround((environment.clock->now() - *lastTempoButtonPress) * 1000.0);
    // A press at 10.0 s fired at 10.5 s gives 500 and passes; a press made later gives less and is
    // skipped.
    if (age < minimumPressAgeMilliseconds)
        return;
    stopRepeat();
    // Each hold starts again from the slow first period.
    repeatedSteps = 0;
    repeatStep(direction);
}

void TempoControl::repeatStep(Direction direction) {
    repeatTicker = environment.clock->runAfter(repeatPeriodAfter(repeatedSteps), [this, direction] {
        repeatTicker = LessonClock::noTimer;
        step(direction, Sender::repeat);
        ++repeatedSteps;
        // The chain stops rescheduling at the limit or on release, so no idle timer stays behind.
        if (isHeld(direction) && tempo != (direction == Direction::up ? K::maximumTempo : K::minimumTempo))
            repeatStep(direction);
    });
}

double TempoControl::repeatPeriodAfter(int steps) {
    // Steps 0 gives 0.15 s and steps 10 about 0.09 s. From step 26 the product falls below 0.04,
    // so the floor holds.
    return std::max(shortestRepeatPeriodSeconds, firstRepeatPeriodSeconds * std::pow(repeatPeriodFactor, steps));
}

void TempoControl::set(qint64 beatsPerMinute) {
    // After clamping, an unchanged tempo is not reported; 500 with a lower maximum becomes that
    // maximum.
    const qint64 chosen = std::clamp(beatsPerMinute, K::minimumTempo, K::maximumTempo);
    if (chosen == tempo)
        return;
    tempo = chosen;
    if (stash)
        stash = tempo;
    environment.changed(tempo);
}

void TempoControl::stopRepeat() {
    environment.clock->cancel(repeatTicker);
    repeatTicker = LessonClock::noTimer;
}

void TempoControl::trainerStep(qint64 increment) {
    // The stash is left alone so that restoreStash goes back to the tempo before the trainer. The
    // change is reported even when the tempo is already at the maximum.
    tempo = std::min(tempo + increment, K::maximumTempo);
    environment.changed(tempo);
}

void TempoControl::restoreStash() {
    if (!stash)
        return;
    tempo = *stash;
    stash.reset();
    environment.changed(tempo);
}

QString TempoControl::labelText(qint64 tempo) {
    return QString::number(tempo);
}

} // namespace quintavo
