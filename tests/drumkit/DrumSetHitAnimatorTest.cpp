/*
 * Drives DrumSetHitAnimator through a fake environment. The tests move its clock by hand, and it
 * records the scheduled clears, redraws and log lines. The tests then check the lit pieces, each
 * limb's blink time, the first snare and bass drum notes the animator keeps, and the log. Each
 * showHit reads the clock and may set flags, ask for a redraw and queue one clear task; the tests
 * run those tasks themselves, through runTasks or by calling one directly. The expected blink
 * times fit a candidate of min(0.8 × gap, gap − 0.02), taken only when below the current time. The
 * hands ignore a candidate not above 0.04, while the right foot holds it at no less than 0.02.
 */
#include "drumkit/DrumSetHitAnimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quintavo {
namespace {

// Stands in for the wall clock, the main queue, the redraw and the console.
class FakeEnvironment {
public:
    // One runAfter request as recorded: the delay is kept exactly as given and is never counted
    // down against now.
    struct Task {
        double delay;
        std::function<void()> run;
    };

    // Each callback captures this, so the fake must outlive any animator built from it; the
    // fixture declares environment before animator, so it is built first and destroyed last.
    DrumSetHitAnimator::Environment make() {
        return DrumSetHitAnimator::Environment{
            .wallClockSeconds = [this] { return now; },
            .runAfter = [this](double delay, std::function<void()> task) { tasks.push_back({delay, task}); },
            .requestRedraw = [this] { ++redraws; },
            .log = [this](const QString& line) { lines.push_back(line); },
        };
    }

    // Runs the pending tasks in the order they are due.
    void runTasks() {
        // Takes the list out first, so tasks queued while these run land in a fresh list and wait
        // for the next call; clear puts the moved-from vector into a known empty state.
        std::vector<Task> due = std::move(tasks);
        tasks.clear();
        // A stable sort keeps the queuing order among equal delays, e.g. three 0.1 clears run
        // first-queued first; the clock does not advance while they run.
        std::stable_sort(due.begin(), due.end(), [](const Task& a, const Task& b) { return a.delay < b.delay; });
        for (Task& task : due)
            task.run();
    }

    // Only differences between readings matter to the expectations; every hit moves it forward and
    // nothing moves it back.
    double now = 5000.0;
    std::vector<Task> tasks;
    // Counts requestRedraw calls, so a test can check that a dropped event asked for none.
    int redraws = 0;
    QStringList lines;
};

// Shares one animator and one fake clock across the hits of a test; table-driven tests build their
// own pair per case, so no case sees another's timing.
class DrumSetHitAnimatorTest : public ::testing::Test {
protected:
    // One event, `secondsLater` after the previous one.
    void hit(Limb limb, int note, double secondsLater = 1.0, const QString& pattern = QStringLiteral("Rock 1")) {
        // Advancing before the call makes secondsLater the gap the animator measures; the default
        // 1 s gives a candidate of 0.8, never below the 0.1 start, so only a short gap changes a
        // blink time.
        environment.now += secondsLater;
        animator.showHit(limb, note, pattern);
    }

    FakeEnvironment environment;
    DrumSetHitAnimator animator{environment.make()};
};

TEST_F(DrumSetHitAnimatorTest, FirstHitsKeepTheInitialBlinkTimes) {
    hit(Limb::rightHand, 42);
    hit(Limb::leftHand, 38);
    hit(Limb::rightFoot, 36);
    EXPECT_DOUBLE_EQ(animator.rightHandBlinkingTime(), 0.1);
    EXPECT_DOUBLE_EQ(animator.leftHandBlinkingTime(), 0.1);
    EXPECT_DOUBLE_EQ(animator.rightFootBlinkingTime(), 0.1);
    // One clear per hit, each with the unchanged 0.1, since 1 s gaps leave every limb's time
    // alone.
    ASSERT_EQ(environment.tasks.size(), 3u);
    for (const auto& task : environment.tasks)
        EXPECT_DOUBLE_EQ(task.delay, 0.1);
}

TEST_F(DrumSetHitAnimatorTest, BlinkTimeFollowsQuickEvents) {
    struct Case {
        Limb limb;
        int note;
        double gap;
        double blinkingTime;
    };
    // Each case makes two hits of one limb and note, gap apart; e.g. right hand with gap 0.11:
    // min(0.088, 0.09) = 0.088, above 0.04 and below 0.1, so it is taken.
    const std::vector<Case> cases{
        {Limb::rightHand, 42, 0.08, 0.06},   // min(0.064, 0.06)
        {Limb::rightHand, 42, 0.05, 0.1},    // 0.03 is not above 0.04
        {Limb::rightHand, 42, 0.059, 0.1},   // 0.039 is not above 0.04 either
        {Limb::rightHand, 42, 0.11, 0.088},  // 0.8 × 0.11
        {Limb::rightHand, 42, 0.13, 0.1},    // 0.104 is not below 0.1
        {Limb::leftHand, 42, 0.08, 0.06},    //
        {Limb::leftHand, 42, 0.05, 0.1},     //
        {Limb::rightFoot, 36, 0.05, 0.03},   // no 0.04 floor for the foot
        {Limb::rightFoot, 36, 0.04, 0.02},   // exactly one frame
        {Limb::rightFoot, 36, 0.03, 0.02},   // 0.01 is held at one frame
        {Limb::rightFoot, 36, 0.02, 0.02},   // 0 likewise
        {Limb::rightFoot, 36, 0.01, 0.02},   // a negative candidate likewise
        {Limb::rightFoot, 36, 0.0, 0.02},    // two kicks in one audio period
        {Limb::rightFoot, 37, 0.05, 0.03},   // the count-in click counts too
        {Limb::rightFoot, 99, 0.05, 0.03},   // and so does an unhandled note
    };
    for (const Case& c : cases) {
        // A fresh fake and animator per case, so no case starts from a time an earlier one
        // lowered.
        FakeEnvironment fake;
        DrumSetHitAnimator subject(fake.make());
        // The first hit comes 10 s after the start, too late to lower anything, so only the second
        // hit's gap counts.
        fake.now += 10;
        subject.showHit(c.limb, c.note, QStringLiteral("Rock 1"));
        fake.now += c.gap;
        subject.showHit(c.limb, c.note, QStringLiteral("Rock 1"));
        // The table holds no left foot, so the last branch is always the right foot.
        const double blinkingTime = c.limb == Limb::rightHand  ? subject.rightHandBlinkingTime()
                                    : c.limb == Limb::leftHand ? subject.leftHandBlinkingTime()
                                                               : subject.rightFootBlinkingTime();
        EXPECT_NEAR(blinkingTime, c.blinkingTime, 1e-9) << rawValue(c.limb).toStdString() << " " << c.note
                                                        << " after " << c.gap;
    }
}

TEST_F(DrumSetHitAnimatorTest, BassDrumStillLightsForAFrameAfterKicksInOneBatch) {
    hit(Limb::rightFoot, 36);
    // A zero gap gives the candidate min(0, −0.02), which is held at one frame of 0.02.
    hit(Limb::rightFoot, 36, 0.0);
    hit(Limb::rightFoot, 36, 0.0);
    EXPECT_NEAR(animator.rightFootBlinkingTime(), 0.02, 1e-9);
    // Drops the clears so far, so the next hit's task is the only one left to inspect.
    environment.tasks.clear();
    hit(Limb::rightFoot, 36, 0.5);
    EXPECT_TRUE(animator.flags().isBassDrumDown);
    ASSERT_EQ(environment.tasks.size(), 1u);
    // The new kick's clear uses the 0.02 left by the batch; the 0.5 s gap gives 0.4, which does
    // not raise it.
    EXPECT_NEAR(environment.tasks.back().delay, 0.02, 1e-9);
}

TEST_F(DrumSetHitAnimatorTest, BlinkTimeOnlyFallsUntilReset) {
    hit(Limb::rightHand, 42);
    // Gap 0.08 lowers the time to 0.06; the next gap of 0.1 gives min(0.08, 0.08), above 0.06, so
    // the time stays 0.06.
    hit(Limb::rightHand, 42, 0.08);
    hit(Limb::rightHand, 42, 0.1);
    EXPECT_NEAR(animator.rightHandBlinkingTime(), 0.06, 1e-9);
    // Reset returns the time to its starting 0.1.
    animator.resetDrumSet();
    EXPECT_DOUBLE_EQ(animator.rightHandBlinkingTime(), 0.1);
}

TEST_F(DrumSetHitAnimatorTest, RightHandUsesItsNewBlinkTimeAtOnceTheLeftHandFromTheNextHit) {
    hit(Limb::rightHand, 42);
    environment.tasks.clear();
    hit(Limb::rightHand, 42, 0.08);
    ASSERT_EQ(environment.tasks.size(), 1u);
    // The right hand's clear already uses the 0.06 that its own hit just computed.
    EXPECT_NEAR(environment.tasks.back().delay, 0.06, 1e-9);

    // One second after the right hand's hit; each limb measures gaps from its own previous hit.
    hit(Limb::leftHand, 42);
    hit(Limb::leftHand, 42, 0.08);
    // The left hand's clear still uses 0.1, though the time it stores is now 0.06.
    EXPECT_NEAR(environment.tasks.back().delay, 0.1, 1e-9);
    EXPECT_NEAR(animator.leftHandBlinkingTime(), 0.06, 1e-9);

    // The bass drum, like the left hand, blinks with the time from before the hit.
    hit(Limb::rightFoot, 36);
    // Gap 0.05 gives the foot min(0.04, 0.03) = 0.03, as it has no 0.04 floor, yet this clear
    // still takes 0.1.
    hit(Limb::rightFoot, 36, 0.05);
    EXPECT_NEAR(environment.tasks.back().delay, 0.1, 1e-9);
    EXPECT_NEAR(animator.rightFootBlinkingTime(), 0.03, 1e-9);
}

TEST_F(DrumSetHitAnimatorTest, NotesLightTheirPieces) {
    struct Case {
        Limb limb;
        int note;
        // Pointer to the one DrumSetFlags member the note should set, so expected is built by
        // switching on that member alone.
        bool DrumSetFlags::*piece;
    };
    const std::vector<Case> cases{
        {Limb::leftHand, 37, &DrumSetFlags::snareClick},       {Limb::leftHand, 38, &DrumSetFlags::snareLeft},
        {Limb::leftHand, 40, &DrumSetFlags::snareLeft},        {Limb::leftHand, 52, &DrumSetFlags::snareLeft},
        {Limb::leftHand, 60, &DrumSetFlags::snareLeft},        {Limb::leftHand, 39, &DrumSetFlags::snareLeftBrush},
        {Limb::leftHand, 41, &DrumSetFlags::snareLeftBrush},   {Limb::leftHand, 58, &DrumSetFlags::snareLeftBrush},
        {Limb::leftHand, 42, &DrumSetFlags::hiHatLeft},        {Limb::leftHand, 62, &DrumSetFlags::hiHatLeft},
        {Limb::leftHand, 43, &DrumSetFlags::floorTomLeft},     {Limb::leftHand, 47, &DrumSetFlags::floorTomLeft},
        {Limb::leftHand, 45, &DrumSetFlags::tomLeft},          {Limb::rightHand, 0, &DrumSetFlags::tomRight},
        {Limb::rightHand, 37, &DrumSetFlags::snareRightRim},   {Limb::rightHand, 38, &DrumSetFlags::snareRight},
        {Limb::rightHand, 40, &DrumSetFlags::snareRight},      {Limb::rightHand, 61, &DrumSetFlags::snareRight},
        {Limb::rightHand, 39, &DrumSetFlags::snareRightBrush}, {Limb::rightHand, 41, &DrumSetFlags::snareRightBrush},
        {Limb::rightHand, 58, &DrumSetFlags::snareRightBrush}, {Limb::rightHand, 42, &DrumSetFlags::hiHatRight},
        {Limb::rightHand, 62, &DrumSetFlags::hiHatRight},      {Limb::rightHand, 46, &DrumSetFlags::hiHatRight},
        {Limb::rightHand, 50, &DrumSetFlags::hiHatRight},      {Limb::rightHand, 43, &DrumSetFlags::floorTomRight},
        {Limb::rightHand, 47, &DrumSetFlags::floorTomRight},   {Limb::rightHand, 51, &DrumSetFlags::ride},
        {Limb::rightHand, 59, &DrumSetFlags::ride},            {Limb::rightHand, 53, &DrumSetFlags::rideBell},
        {Limb::rightFoot, 35, &DrumSetFlags::isBassDrumDown},  {Limb::rightFoot, 36, &DrumSetFlags::isBassDrumDown},
    };
    for (const Case& c : cases) {
        FakeEnvironment fake;
        DrumSetHitAnimator subject(fake.make());
        subject.showHit(c.limb, c.note, QStringLiteral("Rock 1"));
        DrumSetFlags expected;
        expected.*c.piece = true;
        const std::string label = rawValue(c.limb).toStdString() + " " + std::to_string(c.note);
        // Comparing whole flag sets checks that the note lit that piece and nothing else.
        EXPECT_EQ(subject.flags(), expected) << label;
        EXPECT_TRUE(fake.lines.isEmpty()) << label;
        // Every listed note queues exactly one clear, and running it brings every flag back to its
        // default.
        ASSERT_EQ(fake.tasks.size(), 1u) << label;
        fake.runTasks();
        EXPECT_EQ(subject.flags(), DrumSetFlags{}) << label;
    }
}

TEST_F(DrumSetHitAnimatorTest, UnlistedNotesWriteTheLimbsLine) {
    struct Case {
        Limb limb;
        int note;
        QString line;
    };
    const std::vector<Case> cases{
        {Limb::leftHand, 44, "❌ Unhandled Left Hand event 44"},
        {Limb::rightHand, 45, "❌ Unhandled Right Hand event 45"},
        {Limb::rightHand, 48, "❌ Unhandled Right Hand event 48"},
        {Limb::leftFoot, 24, "❌ Unhandled Left Foot event 24"},
        {Limb::leftFoot, 36, "❌ Unhandled Left Foot event 36"},
        {Limb::rightFoot, 38, "❌ Unhandled Right Foot event 38"},
    };
    for (const Case& c : cases) {
        FakeEnvironment fake;
        DrumSetHitAnimator subject(fake.make());
        subject.showHit(c.limb, c.note, QStringLiteral("Rock 1"));
        // Exactly one line per unlisted note, naming the limb; 36 on the left foot and 38 on the
        // right foot are unlisted there, though other limbs light pieces with them.
        EXPECT_EQ(fake.lines, QStringList{c.line});
        // An unhandled event lights nothing, asks for no redraw and queues no clear.
        EXPECT_EQ(subject.flags(), DrumSetFlags{}) << c.line.toStdString();
        EXPECT_EQ(fake.redraws, 0) << c.line.toStdString();
        EXPECT_TRUE(fake.tasks.empty()) << c.line.toStdString();
    }
}

TEST_F(DrumSetHitAnimatorTest, QuickUnhandledRightHandNoteStillShortensTheBlink) {
    hit(Limb::rightHand, 42);
    // Note 45 is only logged for the right hand, yet its 0.08 gap still lowers that hand's time to
    // 0.06.
    hit(Limb::rightHand, 45, 0.08);
    EXPECT_EQ(environment.lines, QStringList{"❌ Unhandled Right Hand event 45"});
    EXPECT_NEAR(animator.rightHandBlinkingTime(), 0.06, 1e-9);
}

TEST_F(DrumSetHitAnimatorTest, BarMarkerNoteOnTheHandsIsSilent) {
    hit(Limb::leftHand, 42);
    // Both hands are hit at the same moment, so the next gap for each is 0.08.
    hit(Limb::rightHand, 42, 0.0);
    const int redraws = environment.redraws;
    // Note 24 is neither logged nor drawn, on either hand.
    hit(Limb::leftHand, 24, 0.08);
    hit(Limb::rightHand, 24, 0.0);
    EXPECT_TRUE(environment.lines.isEmpty());
    EXPECT_EQ(environment.redraws, redraws);
    // Only the right hand's timing moves on it.
    EXPECT_NEAR(animator.rightHandBlinkingTime(), 0.06, 1e-9);
    // The left hand's gap was 0.08 too, yet its time stays 0.1.
    EXPECT_DOUBLE_EQ(animator.leftHandBlinkingTime(), 0.1);
}

// One run of left-hand snare notes under one pattern name, and whether the run's last note should
// show.
struct SnareCase {
    std::vector<int> notes;
    QString pattern;
    bool lastShown;
};

TEST_F(DrumSetHitAnimatorTest, SnareRuleJudgesGhostNotesByTheFirstSnareNote) {
    // After a first 38, a 52 is dropped under Rock 1 but shown under Funk 5 and Rosanna; names
    // must match exactly, so Funk 50 and rosanna drop it. A later 60, or a 37 before the 38, does
    // not change which note counts as first.
    const std::vector<SnareCase> cases{
        {{38, 52}, "Rock 1", false},        {{38, 52}, "Funk 5", true},      {{38, 52}, "Funk 50", false},
        {{38, 52}, "Rosanna", true},        {{38, 52}, "rosanna", false},    {{40, 52}, "Funk 5", false},
        {{40, 52}, "Cold Sweat", true},     {{40, 52}, "Two Princes", true}, {{40, 52}, "Soul Vaccination", true},
        {{52, 38}, "Rock 1", true},         {{52, 52}, "Rock 1", true},      {{60, 52}, "Rock 1", true},
        {{38, 40}, "Rock 1", true},         {{40, 38}, "Rock 1", true},      {{38, 60, 52}, "Rock 1", false},
        {{37, 38, 52}, "Rock 1", false},
    };
    for (const SnareCase& c : cases) {
        FakeEnvironment fake;
        DrumSetHitAnimator subject(fake.make());
        // Plays every note but the last, 1 s apart, so none of them lowers the blink time.
        for (size_t index = 0; index + 1 < c.notes.size(); ++index) {
            fake.now += 1;
            subject.showHit(Limb::leftHand, c.notes[index], c.pattern);
        }
        // Clears the lit pieces, so snareLeft afterwards reflects only the last note.
        fake.runTasks();
        const int redraws = fake.redraws;
        // A 0.08 gap, which would store 0.06 for the left hand if the note were taken.
        fake.now += 0.08;
        subject.showHit(Limb::leftHand, c.notes.back(), c.pattern);
        const std::string label = c.pattern.toStdString() + " last " + std::to_string(c.notes.back());
        EXPECT_EQ(subject.flags().snareLeft, c.lastShown) << label;
        if (!c.lastShown) {
            // A dropped event leaves no trace: no redraw, no task, no timing.
            EXPECT_EQ(fake.redraws, redraws) << label;
            EXPECT_TRUE(fake.tasks.empty()) << label;
            EXPECT_DOUBLE_EQ(subject.leftHandBlinkingTime(), 0.1) << label;
        }
    }
}

TEST_F(DrumSetHitAnimatorTest, ExceptionPatternsTakeEachSnareNoteAsTheirNewFirst) {
    // The exception pattern names, in this order.
    EXPECT_EQ(animator.exceptions(),
              (QStringList{"Rosanna", "Cold Sweat", "Two Princes", "Soul Vaccination"}));
    hit(Limb::leftHand, 38, 1, "Rosanna");
    hit(Limb::leftHand, 40, 1, "Rosanna");
    // Under an exception pattern the latest snare note, 40, takes the place of the first.
    EXPECT_EQ(animator.currentSnare(), 40);
    hit(Limb::leftHand, 38, 1, "Rock 1");
    // Back under Rock 1, a 38 does not take first place back from 40.
    EXPECT_EQ(animator.currentSnare(), 40);
}

TEST_F(DrumSetHitAnimatorTest, BassDrumLedBySoftNoteDropsTheLoudOne) {
    hit(Limb::rightFoot, 35);
    environment.runTasks();
    const int redraws = environment.redraws;
    // With 35 first, a 36 arriving 0.05 s later is dropped whole: no flag, redraw, clear or timing
    // change, though that gap would give the foot 0.03.
    hit(Limb::rightFoot, 36, 0.05);
    EXPECT_FALSE(animator.flags().isBassDrumDown);
    EXPECT_EQ(environment.redraws, redraws);
    EXPECT_TRUE(environment.tasks.empty());
    EXPECT_DOUBLE_EQ(animator.rightFootBlinkingTime(), 0.1);
    // The note that came first still lights the bass drum.
    hit(Limb::rightFoot, 35, 0.5);
    EXPECT_TRUE(animator.flags().isBassDrumDown);

    // In the other order, 35 still shows and 36 stays the current bass drum.
    FakeEnvironment fake;
    DrumSetHitAnimator loudFirst(fake.make());
    loudFirst.showHit(Limb::rightFoot, 36, "Rock 1");
    fake.runTasks();
    loudFirst.showHit(Limb::rightFoot, 35, "Rock 1");
    EXPECT_TRUE(loudFirst.flags().isBassDrumDown);
    EXPECT_EQ(loudFirst.currentBassDrum(), 36);
}

TEST_F(DrumSetHitAnimatorTest, OpenHiHatLiftsThePedalUntilTheFootClosesIt) {
    hit(Limb::leftFoot, 44);
    EXPECT_TRUE(animator.flags().hiHatFoot);
    // The pedal flag queues no clear; it stays down until a note lifts it or reset does.
    EXPECT_TRUE(environment.tasks.empty());
    const int redraws = environment.redraws;
    hit(Limb::rightHand, 46);
    // The open hi-hat asks for two redraws, lights the right hand's hi-hat and lifts the pedal.
    EXPECT_EQ(environment.redraws, redraws + 2);
    EXPECT_TRUE(animator.flags().hiHatRight);
    EXPECT_FALSE(animator.flags().hiHatFoot);
    ASSERT_EQ(environment.tasks.size(), 1u);
    environment.runTasks();
    // Running the hand's clear leaves the pedal up, so every flag is back to default.
    EXPECT_EQ(animator.flags(), DrumSetFlags{});
    // Note 37 on the left foot also puts the pedal down, and 46 on that foot lifts it.
    hit(Limb::leftFoot, 37);
    EXPECT_TRUE(animator.flags().hiHatFoot);
    hit(Limb::leftFoot, 46);
    EXPECT_FALSE(animator.flags().hiHatFoot);
}

TEST_F(DrumSetHitAnimatorTest, FirstClearEndsASecondQuickHitEarly) {
    hit(Limb::rightHand, 51);
    // A 0.03 gap gives min(0.024, 0.01), not above 0.04, so both clears keep 0.1 and are queued in
    // hit order.
    hit(Limb::rightHand, 51, 0.03);
    ASSERT_EQ(environment.tasks.size(), 2u);
    auto first = environment.tasks.front().run;
    environment.tasks.erase(environment.tasks.begin());
    // Running only the first hit's clear already turns the ride off; a clear is not tied to the
    // hit that queued it.
    first();
    EXPECT_FALSE(animator.flags().ride);
    // The second clear finds the ride already off.
    environment.runTasks();
    EXPECT_FALSE(animator.flags().ride);
}

TEST_F(DrumSetHitAnimatorTest, CountInShowsClickRimAndPedalButNoBassDrum) {
    for (int beat = 0; beat < 4; ++beat) {
        environment.now += 0.5;
        // Every limb gets note 37 at the same moment.
        for (Limb limb : allLimbs)
            animator.showHit(limb, 37, "Rock 1");
        // Designated initialisers leave every other flag false, so the right foot's 37 lights no
        // bass drum.
        const DrumSetFlags expected{.hiHatFoot = true, .snareRightRim = true, .snareClick = true};
        EXPECT_EQ(animator.flags(), expected);
        // Clears this beat's pieces, so the next beat starts from default flags.
        environment.runTasks();
    }
    EXPECT_TRUE(environment.lines.isEmpty());
}

TEST_F(DrumSetHitAnimatorTest, ResetRestoresTimesAndForgetsFirstNotesButLeavesHighlights) {
    hit(Limb::leftFoot, 37);
    hit(Limb::leftHand, 38);
    hit(Limb::rightFoot, 35);
    // The second kick, 0.05 s later, lowers the foot's time to 0.03.
    hit(Limb::rightFoot, 35, 0.05);
    hit(Limb::rightHand, 42);
    // The quick second hi-hat hit lowers the right hand's time to 0.06.
    hit(Limb::rightHand, 42, 0.08);
    const int redraws = environment.redraws;
    animator.resetDrumSet();
    // Reset asks for exactly one redraw.
    EXPECT_EQ(environment.redraws, redraws + 1);
    // Reset lifts the pedal but leaves the lit snare and hi-hat lit until their queued clears run.
    EXPECT_FALSE(animator.flags().hiHatFoot);
    EXPECT_TRUE(animator.flags().snareLeft);
    EXPECT_TRUE(animator.flags().hiHatRight);
    EXPECT_DOUBLE_EQ(animator.rightHandBlinkingTime(), 0.1);
    EXPECT_DOUBLE_EQ(animator.rightFootBlinkingTime(), 0.1);
    // Reset also forgets the first snare and bass drum notes.
    EXPECT_EQ(animator.currentSnare(), std::nullopt);
    EXPECT_EQ(animator.currentBassDrum(), std::nullopt);
    environment.runTasks();
    EXPECT_EQ(animator.flags(), DrumSetFlags{});
    // A new run judges its first snare and bass drum notes afresh.
    hit(Limb::leftHand, 52);
    hit(Limb::rightFoot, 36);
    // 52 and 36 are now the first notes, so both show and become current.
    EXPECT_TRUE(animator.flags().snareLeft);
    EXPECT_EQ(animator.currentSnare(), 52);
    EXPECT_EQ(animator.currentBassDrum(), 36);
}

} // namespace
} // namespace quintavo
