/*
 * Tests PositionTracker, which turns the engine's position, the file length, the tempo and the
 * count-in setting into a tick outcome. It also keeps its own running milliseconds, which give the
 * bar-cycle fraction and restart at each bar marker. The cycle length comes from the pattern's
 * bars, its time signature and its genre.
 */
#include "LessonFixtures.h"
#include "practice/PositionTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

using Outcome = PositionTracker::Tick::Outcome;

TEST(PositionTracker, TickEndsAtTheFileEndAndWaitsOutTheCountIn) {
    struct Case {
        const char* name;
        Pattern pattern;
        qint64 position;
        qint64 length;
        bool countIn;
        Outcome outcome;
    };
    // Tempo 120: 500 ms a beat.
    const std::vector<Case> cases{
        {"at the end", lessonPattern("Rock", "4/4"), 9000, 9000, true, Outcome::finished},
        {"past the end", lessonPattern("Rock", "4/4"), 9001, 9000, false, Outcome::finished},
        {"nothing loaded", lessonPattern("Rock", "4/4"), 0, 0, false, Outcome::finished},
        {"inside the count-in bar", lessonPattern("Rock", "4/4"), 1999, 9000, true, Outcome::countingIn},
        {"count-in bar over", lessonPattern("Rock", "4/4"), 2000, 9000, true, Outcome::advanced},
        {"count-in off", lessonPattern("Rock", "4/4"), 0, 9000, false, Outcome::advanced},
        {"three-four count-in is three beats", lessonPattern("Rock", "3/4"), 1500, 9000, true, Outcome::advanced},
        {"rudiments count in four", lessonPattern("Rudiments", "3/4"), 1500, 9000, true, Outcome::countingIn},
    };
    for (const Case& c : cases) {
        PositionTracker tracker = PositionTracker::forLesson(c.pattern);
        EXPECT_EQ(tracker.tick(c.position, c.length, 120, c.countIn).outcome, c.outcome) << c.name;
    }
}

TEST(PositionTracker, MarkerRunsThroughOneCycleAndRestartsAtTheBarMarker) {
    // 4/4 at 120 over two bars: a 4000 ms cycle.
    PositionTracker tracker = PositionTracker::forLesson(lessonPattern("Rock", "4/4", 2));
    // Two bars of 4/4 at 500 ms a beat: 8 × 500 = 4000.
    EXPECT_EQ(tracker.cycleMilliseconds(120), 4000);
    double completion = -1;
    // The position is held fixed, so the time comes from the tick count alone: 125 ticks of 16 ms
    // make 2000 ms, half the cycle.
    for (int i = 0; i < 125; ++i)
        completion = tracker.tick(5000, 90000, 120, false).barCycleCompletion;
    EXPECT_EQ(tracker.milliseconds(), 125 * 16);
    EXPECT_DOUBLE_EQ(completion, 2000.0 / 4000.0);
    // After the marker the count restarts, and one tick gives 16 / 4000.
    tracker.barMarker();
    EXPECT_DOUBLE_EQ(tracker.tick(5000, 90000, 120, false).barCycleCompletion, 16.0 / 4000.0);
    // Late marker events never let the fraction reach 1.
    for (int i = 0; i < 250; ++i)
        completion = tracker.tick(5000, 90000, 120, false).barCycleCompletion;
    EXPECT_GE(completion, 0.0);
    EXPECT_LT(completion, 1.0);
}

TEST(PositionTracker, RudimentsCycleUsesTheTimeSignaturesBeats) {
    PositionTracker tracker = PositionTracker::forLesson(lessonPattern("Rudiments", "3/4"));
    // Three beats of 1000 ms at tempo 60 make 3000: the cycle uses the signature's three beats
    // even though a rudiment counts in four.
    EXPECT_EQ(tracker.cycleMilliseconds(60), 3000);
}

} // namespace
} // namespace quintavo
