/*
 * Tests the small practice helpers. PracticeCountdown steps once a second, counting down from a
 * length in minutes or up when the length is zero. TempoTrainer gives progress toward its next
 * step, practiceBadgeSymbol names a badge, and MuteSwitches keeps the per-channel mute flags.
 */
#include "practice/MuteSwitches.h"
#include "practice/PracticeAids.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

// The 5000-step bound makes a countdown that never stops fail on the size check instead of looping
// forever.
TEST(PracticeCountdown, TwentyMinutesStopAtTheStepThatShowsZero) {
    PracticeCountdown countdown;
    countdown.start(20);
    std::vector<PracticeCountdown::Step> steps;
    do
        steps.push_back(countdown.step(20));
    while (!steps.back().stopPlayback && steps.size() < 5000);
    // The first step runs at once and shows the full length; 1200 one-second
    // steps later the time is up.
    ASSERT_EQ(steps.size(), 1201U);
    // The first of 1201 steps shows the full length at progress 0; the last, 1200 seconds on,
    // shows zero at progress 1 and stops playback.
    EXPECT_EQ(steps.front().label, QStringLiteral("20:00"));
    EXPECT_DOUBLE_EQ(*steps.front().progress, 0.0);
    EXPECT_EQ(steps[1].label, QStringLiteral("19:59"));
    EXPECT_EQ(steps.back().label, QStringLiteral("00:00"));
    EXPECT_DOUBLE_EQ(*steps.back().progress, 1.0);
}

// With no length, labels count up as minutes:seconds from the first step: step 61 is 61 seconds,
// so "01:01". Playback never stops and progress stays empty, even past an hour.
TEST(PracticeCountdown, WithoutALengthCountsUpAndNeverStops) {
    PracticeCountdown countdown;
    countdown.start(0);
    std::vector<QString> labels;
    for (int i = 0; i < 3700; ++i) {
        const auto step = countdown.step(0);
        EXPECT_FALSE(step.stopPlayback);
        EXPECT_FALSE(step.progress);
        labels.push_back(step.label);
    }
    EXPECT_EQ(labels[0], QStringLiteral("00:00"));
    EXPECT_EQ(labels[1], QStringLiteral("00:01"));
    EXPECT_EQ(labels[61], QStringLiteral("01:01"));
}

TEST(PracticeCountdown, LengthChangedWhilePlayingSwitchesDirectionAtTheNextStep) {
    PracticeCountdown countdown;
    countdown.start(0);
    for (int i = 0; i < 10; ++i)
        countdown.step(0);
    // The step that first sees a length still reads the count-up time; from then on progress is
    // given.
    const auto step = countdown.step(1); // ten seconds counted up, now a length of one minute
    EXPECT_EQ(step.label, QStringLiteral("00:10"));
    EXPECT_NEAR(*step.progress, 50.0 / 60.0, 1e-12);
}

// Progress is the time since start or since the last fire, divided by the interval. From 100 to
// 105 over 10 gives 0.5, and from 110 to 112.5 gives 0.25. An interval of zero gives 0.
TEST(TempoTrainer, ProgressIsTheShareOfTheIntervalSinceTheLastStep) {
    TempoTrainer trainer;
    trainer.start(100.0);
    EXPECT_DOUBLE_EQ(trainer.progress(105.0, 10), 0.5);
    trainer.fired(110.0);
    EXPECT_DOUBLE_EQ(trainer.progress(112.5, 10), 0.25);
    EXPECT_DOUBLE_EQ(trainer.progress(112.5, 0), 0.0);
}

// Zero and negative values give no symbol; others are padded to two digits.
TEST(PracticeBadge, SymbolNamesHaveTwoDigits) {
    const std::vector<std::pair<qint64, const char*>> cases{
        {0, nullptr}, {-1, nullptr}, {1, "01.circle.fill"}, {7, "07.circle.fill"}, {12, "12.circle.fill"}, {20, "20.circle.fill"}};
    for (const auto& [value, symbol] : cases) {
        const auto name = practiceBadgeSymbol(value);
        if (symbol == nullptr)
            EXPECT_FALSE(name) << value;
        else
            EXPECT_EQ(name, QString::fromLatin1(symbol)) << value;
    }
}

// toggle returns the channel's new muted flag. Channel 0 becomes muted (true), and the metronome,
// muted by reset, becomes unmuted (false) even though it is not among the enabled channels.
// Out-of-range channels 6 and -1 return false and change nothing, as the final array shows.
TEST(MuteSwitches, ResetMutesTheMetronomeAndKeepsTheBassAsStored) {
    for (const bool bassMuted : {false, true}) {
        MuteSwitches mutes;
        mutes.reset(bassMuted);
        EXPECT_EQ(mutes.muteArray(), (ChannelFlags{false, false, false, false, true, bassMuted}));
        EXPECT_EQ(mutes.enabledChannels(), (ChannelFlags{true, true, true, true, false, !bassMuted}));
        EXPECT_TRUE(mutes.toggle(0));
        EXPECT_FALSE(mutes.toggle(MuteSwitches::metronome));
        EXPECT_FALSE(mutes.toggle(6));
        EXPECT_FALSE(mutes.toggle(-1));
        EXPECT_EQ(mutes.muteArray(), (ChannelFlags{true, false, false, false, false, bassMuted}));
    }
}

} // namespace
} // namespace quintavo
