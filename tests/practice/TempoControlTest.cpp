/*
 * Tests TempoControl driven by a ManualClock, a callback that says whether a direction's button is
 * still held, and a callback that records each reported tempo. The tempo stays within 30 to 300.
 * The tests cover press-and-hold repeat, key and button steps, a quick second press, setting the
 * tempo outright, the trainer's stash and the label text.
 */
#include "ManualClock.h"
#include "practice/TempoControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

using Direction = TempoControl::Direction;
using Sender = TempoControl::Sender;

// clock and the two held flags are declared before tempo so they exist when it is constructed with
// them; the callbacks read the flags at each repeat tick.
struct TempoFixture {
    ManualClock clock;
    bool upHeld = false;
    bool downHeld = false;
    std::vector<qint64> reported;
    TempoControl tempo{{&clock, [this](Direction d) { return d == Direction::up ? upHeld : downHeld; },
                        [this](qint64 t) { reported.push_back(t); }}};

    // Holding marks the button held, presses it, lets the time pass, then releases and adds a
    // second so the repeat can see the release and stop.
    void hold(Direction d, double seconds) {
        (d == Direction::up ? upHeld : downHeld) = true;
        tempo.buttonPressed(d);
        clock.advance(seconds);
        (d == Direction::up ? upHeld : downHeld) = false;
        clock.advance(1.0); // the repeat notices the release at its next tick
    }
};

TEST(TempoControl, PressAndHoldStepsOnceThenSlowlyThenFasterWithinTheLimits) {
    struct Case {
        const char* name;
        qint64 start;
        Direction direction;
        double heldSeconds;
        qint64 lowest; // the tempo after release lies in [lowest, highest]
        qint64 highest;
    };
    // A press steps once at once. Holds up to 0.49 s add nothing more. After that, repeats move a
    // few beats in the first second, then speed up, and they stop at the limits.
    const std::vector<Case> cases{
        {"short press", 100, Direction::up, 0.3, 101, 101},
        {"just under the hold delay", 100, Direction::up, 0.49, 101, 101},
        // A second of repeat moves the tempo by a few beats, not fifty...
        {"held 1.5 s", 100, Direction::up, 1.5, 105, 110},
        {"held down 1.5 s", 100, Direction::down, 1.5, 90, 95},
        // ...and a longer hold speeds up to cover the range in seconds.
        {"held 5 s", 100, Direction::up, 5.0, 175, 195},
        {"held from 290 stops at 300", 290, Direction::up, 3.0, 300, 300},
        {"held from 40 stops at 30", 40, Direction::down, 3.0, 30, 30},
        {"press at the limit does nothing", 300, Direction::up, 1.0, 300, 300},
    };
    for (const Case& c : cases) {
        TempoFixture f;
        f.tempo.reset(c.start);
        f.hold(c.direction, c.heldSeconds);
        // After release the repeat has ended and its timer is gone from the clock.
        EXPECT_GE(f.tempo.userTempo(), c.lowest) << c.name;
        EXPECT_LE(f.tempo.userTempo(), c.highest) << c.name;
        EXPECT_FALSE(f.tempo.isRepeating()) << c.name;
        EXPECT_EQ(f.clock.activeTimers(), 0U) << c.name;
    }
}

// A key command steps whether or not a button is held, and each step is reported. A button step
// with no held button changes nothing.
TEST(TempoControl, KeyCommandStepsWithoutAHeldButtonAndAButtonSenderDoesNot) {
    TempoFixture f;
    f.tempo.reset(100);
    f.tempo.step(Direction::up, Sender::keyCommand);
    f.tempo.step(Direction::up, Sender::keyCommand);
    f.tempo.step(Direction::down, Sender::button); // not held: ends a repeat only
    EXPECT_EQ(f.tempo.userTempo(), 102);
    EXPECT_EQ(f.reported, (std::vector<qint64>{101, 102}));
}

// The second press restarts the hold delay. At 0.6 s after the first press but 0.3 s after the
// second, nothing repeats; 0.3 s later it does. The two presses each added one: 102.
TEST(TempoControl, QuickSecondPressDoesNotStartTheFirstPressesRepeat) {
    TempoFixture f;
    f.tempo.reset(100);
    f.upHeld = true;
    f.tempo.buttonPressed(Direction::up);
    f.clock.advance(0.3);
    f.tempo.buttonPressed(Direction::up); // let go and pressed again, still held
    f.clock.advance(0.3);                 // the first press's delay has passed
    EXPECT_FALSE(f.tempo.isRepeating());
    EXPECT_EQ(f.tempo.userTempo(), 102);
    f.clock.advance(0.3);
    EXPECT_TRUE(f.tempo.isRepeating());
}

// set clamps 12 to 30 and 999 to 300, and it moves the stash too, so restoring keeps the set
// value. Setting the current value reports nothing.
TEST(TempoControl, ATempoSetOutrightStaysWithinTheLimitsAndMovesTheStash) {
    struct Case {
        qint64 typed;
        qint64 shown;
    };
    for (const Case& c : std::vector<Case>{{72, 72}, {12, 30}, {999, 300}}) {
        TempoFixture f;
        f.tempo.reset(100);
        f.tempo.stashForTrainer();
        f.tempo.set(c.typed);
        EXPECT_EQ(f.tempo.userTempo(), c.shown) << c.typed;
        f.tempo.restoreStash();
        EXPECT_EQ(f.tempo.userTempo(), c.shown) << c.typed;
    }
    TempoFixture same;
    same.tempo.reset(100);
    same.tempo.set(100);
    EXPECT_TRUE(same.reported.empty());
}

// Three trainer steps of 5 take 80 to 95. A hand step made while training moves the stash with it,
// so stopping gives 96 instead of 80. Restoring reports the tempo and clears the stash.
TEST(TempoControl, StopReturnsToTheStashIncludingStepsMadeByHand) {
    struct Case {
        const char* name;
        int handStepsAtTheEnd;
        qint64 afterStop;
    };
    const std::vector<Case> cases{{"trainer only", 0, 80}, {"one + at 95", 1, 96}};
    for (const Case& c : cases) {
        TempoFixture f;
        f.tempo.reset(80);
        f.tempo.stashForTrainer();
        for (int i = 0; i < 3; ++i)
            f.tempo.trainerStep(5);
        ASSERT_EQ(f.tempo.userTempo(), 95) << c.name;
        for (int i = 0; i < c.handStepsAtTheEnd; ++i)
            f.tempo.step(Direction::up, Sender::keyCommand);
        f.tempo.restoreStash();
        EXPECT_EQ(f.tempo.userTempo(), c.afterStop) << c.name;
        EXPECT_EQ(f.reported.back(), c.afterStop) << c.name;
        EXPECT_FALSE(f.tempo.userTempoStash()) << c.name;
    }
}

// Starting at 290, steps of 5 give 295, then 300, then 300 again; restoring returns to 290.
TEST(TempoControl, TrainerNeverPassesTheMaximum) {
    TempoFixture f;
    f.tempo.reset(290);
    f.tempo.stashForTrainer();
    std::vector<qint64> steps;
    for (int i = 0; i < 3; ++i) {
        f.tempo.trainerStep(5);
        steps.push_back(f.tempo.userTempo());
    }
    EXPECT_EQ(steps, (std::vector<qint64>{295, 300, 300}));
    f.tempo.restoreStash();
    EXPECT_EQ(f.tempo.userTempo(), 290);
}

// Tempos below 100 show two digits with no padding.
TEST(TempoControl, LabelHasThreeDigits) {
    const std::vector<std::pair<qint64, const char*>> cases{{30, "30"}, {70, "70"}, {99, "99"}, {100, "100"}, {300, "300"}};
    for (const auto& [tempo, text] : cases)
        EXPECT_EQ(TempoControl::labelText(tempo), QString::fromLatin1(text)) << tempo;
}

} // namespace
} // namespace quintavo
