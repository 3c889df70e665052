#include "StrokeMotion.h"

#include <gtest/gtest.h>

namespace quintavo {
namespace {

VideoStroke stroke(int tick, StrokeKind kind) {
    VideoStroke s;
    s.tick = tick;
    s.kind = kind;
    s.velocity = 90;
    return s;
}

constexpr int loop = 1920;

TEST(StrokeMotion, TheStickMeetsTheHeadOnTheStrokesFrameAndNotBefore) {
    const StrokeMotion motion({stroke(0, StrokeKind::down), stroke(480, StrokeKind::tap), stroke(960, StrokeKind::tap),
                               stroke(1440, StrokeKind::up)},
                              loop);
    const double frame = 16; // ticks per frame at 60 beats a minute
    for (const int tick : {0, 480, 960, 1440}) {
        EXPECT_DOUBLE_EQ(motion.liftAt(tick), 0) << tick;
        EXPECT_GT(motion.liftAt(tick - frame), 0) << tick;
        EXPECT_GT(motion.liftAt(tick + frame), 0) << tick;
    }
    // Before the first stroke the stick is still coming down from the last
    // one, round the loop.
    EXPECT_DOUBLE_EQ(motion.liftAt(loop), 0);
    EXPECT_DOUBLE_EQ(motion.liftAt(-frame), motion.liftAt(loop - frame));
}

TEST(StrokeMotion, EachStrokeEndsWhereItsTypeSays) {
    // Halfway between two strokes the stick has reached the end height of the
    // first and is on its way to the start height of the next.
    struct Case {
        StrokeKind first;
        StrokeKind next;
        double endHeight;
    };
    const Case cases[] = {
        {StrokeKind::full, StrokeKind::full, 1.0},
        {StrokeKind::down, StrokeKind::tap, heightsOf(StrokeKind::tap).start},
        {StrokeKind::up, StrokeKind::down, 1.0},
        {StrokeKind::tap, StrokeKind::tap, heightsOf(StrokeKind::tap).end},
    };
    for (const Case& c : cases) {
        const StrokeMotion motion({stroke(0, c.first), stroke(960, c.next)}, loop);
        const double reboundTop = StrokeMotion::reboundEnd * 960;
        EXPECT_NEAR(motion.liftAt(reboundTop), heightsOf(c.first).end, 1e-9) << static_cast<int>(c.first);
        EXPECT_NEAR(motion.liftAt(StrokeMotion::fallStart * 960), heightsOf(c.next).start, 1e-9);
        EXPECT_NEAR(heightsOf(c.first).end, c.endHeight, 1e-9);
    }
    // A down stroke stops low, an up stroke lifts high: the two heights the
    // lesson is about.
    EXPECT_LT(heightsOf(StrokeKind::down).end, heightsOf(StrokeKind::down).start);
    EXPECT_GT(heightsOf(StrokeKind::up).end, heightsOf(StrokeKind::up).start);
}

TEST(StrokeMotion, FindsTheLastAndNextStrokeRoundTheLoop) {
    const StrokeMotion motion({stroke(240, StrokeKind::tap), stroke(1200, StrokeKind::tap)}, loop);
    double since = 0;
    double until = 0;
    EXPECT_EQ(motion.lastStroke(100, &since)->tick, 1200);
    EXPECT_DOUBLE_EQ(since, loop - 1200 + 100);
    EXPECT_EQ(motion.nextStroke(100, &until)->tick, 240);
    EXPECT_DOUBLE_EQ(until, 140);
    EXPECT_EQ(motion.nextStroke(1300, &until)->tick, 240);
    EXPECT_DOUBLE_EQ(until, loop - 1300 + 240);
    EXPECT_EQ(motion.lastStroke(240, &since)->tick, 240);
    EXPECT_DOUBLE_EQ(since, 0);

    const StrokeMotion idle({}, loop);
    EXPECT_EQ(idle.lastStroke(0), nullptr);
    EXPECT_DOUBLE_EQ(idle.liftAt(500), StrokeMotion::restingLift);
}

} // namespace
} // namespace quintavo
