#include "FakeEngine.h"
#include "LessonFixtures.h"
#include "ManualClock.h"
#include "catalogue/DataStore.h"
#include "input/SilentBarDrift.h"
#include "platform/KeyValueStore.h"
#include "practice/ClickSettings.h"
#include "practice/PatternFile.h"
#include "practice/PracticeForm.h"
#include "practice/PracticePlayer.h"
#include "progress/ProgressStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace quintavo {
namespace {

// A player over a real settings file, the fake engine and a clock the test
// moves, with the click settings handed to it.
struct ClickFixture {
    QTemporaryDir folder;
    KeyValueStore settings{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    ClickSettings click{settings};
    ManualClock clock;
    FakeEngine engine;
    Pattern pattern = lessonPattern("Rock", "4/4");

    ClickFixture() {
        store.registerDefaultSettings();
        click.registerDefaults();
        store.setIsCountInEnabled(false);
    }
    std::unique_ptr<PracticePlayer> makePlayer() {
        const PracticeServices services = engine.services(&clock, &store);
        auto player = std::make_unique<PracticePlayer>(PracticePlayer::Dependencies{
            services.engine, services.clock, services.store, services.writeSong, nullptr, &settings});
        player->setForm(std::make_unique<LessonForm>(pattern));
        player->resetTempo(90);
        return player;
    }
};

ClickOptions shaped() {
    ClickOptions options;
    options.accent = true;
    options.subdivision = ClickOptions::Subdivision::eighths;
    options.sound = ClickOptions::Sound::cowbell;
    options.levelPercent = 60;
    options.gapOnBars = 2;
    options.gapOffBars = 1;
    options.bandSilentInGaps = true;
    options.randomMutePercent = 20;
    options.randomMuteUnit = ClickOptions::MuteUnit::bars;
    options.randomMuteSeed = 42;
    return options;
}

TEST(ClickSettings, ThePlayerBuildsItsFileFromTheStoredOptions) {
    ClickFixture f;
    auto player = f.makePlayer();
    ASSERT_TRUE(player->start());
    EXPECT_EQ(f.engine.lastFile, PatternFile::lesson(f.pattern, false, 90)) << "the defaults play the plain click";
    player->stop();
    ASSERT_FALSE(f.click.setOptions(shaped()));
    EXPECT_EQ(f.click.options(), shaped());
    ASSERT_TRUE(player->start());
    EXPECT_EQ(f.engine.lastFile, PatternFile::lesson(f.pattern, false, 90, shaped()));
}

TEST(ClickSettings, RefusedOptionsSayWhyAndStoreNothing) {
    ClickFixture f;
    ASSERT_FALSE(f.click.setOptions(shaped()));
    ClickOptions noGap = shaped();
    noGap.gapOffBars = 0;
    EXPECT_EQ(f.click.setOptions(noGap).value_or(QString()),
              QStringLiteral("A gap needs at least one bar with the click and one without."));
    EXPECT_EQ(f.click.options(), shaped());
    EXPECT_TRUE(f.click.setTrainerStepBars(65));
    EXPECT_EQ(f.click.trainerStepBars(), 0);
}

// What a newer version may have stored: each unreadable value gives way to
// its default, the readable ones stay.
TEST(ClickSettings, ValuesThisVersionCannotPlayFallBackToTheDefaults) {
    ClickFixture f;
    f.settings.setBool(QStringLiteral("clickAccent"), true);
    f.settings.setValue(QStringLiteral("clickSound"), QStringLiteral("spoken-french"));
    f.settings.setValue(QStringLiteral("clickSubdivision"), QStringLiteral("quintuplets"));
    f.settings.setInteger(QStringLiteral("clickLevel"), 500);
    f.settings.setInteger(QStringLiteral("clickGapOnBars"), 2);
    f.settings.setInteger(QStringLiteral("clickGapOffBars"), 0);
    f.settings.setInteger(QStringLiteral("clickRandomMutePercent"), 100);
    f.settings.setInteger(QStringLiteral("practiceTempoIntervalBars"), -3);
    ClickOptions expected;
    expected.accent = true;
    EXPECT_EQ(f.click.options(), expected);
    EXPECT_EQ(f.click.trainerStepBars(), 0);
}

// Stepping by bars counts the bars heard after the count-in: at 90 a 4/4 bar
// lasts 2667 ms, so a step every two bars comes at 5333 ms; at 95 the next
// two bars last 5053 ms more.
TEST(ClickSettings, TheTrainerStepsEveryNBarsHeard) {
    ClickFixture f;
    f.store.setPracticeTempoIncrement(5);
    f.store.setPracticeTempoInterval(1);
    ASSERT_FALSE(f.click.setTrainerStepBars(2));
    auto player = f.makePlayer();
    player->toggle();
    f.clock.advance(PracticePlayer::startDelaySeconds);
    ASSERT_TRUE(player->isPlaying());
    const auto playTo = [&](qint64 until) {
        for (qint64 ms = f.engine.position + 100; ms <= until; ms += 100) {
            f.engine.advanceTo(ms);
            f.clock.advance(0.1);
        }
    };
    struct Step {
        qint64 milliseconds;
        qint64 tempo;
    };
    for (const Step& step : {Step{5000, 90}, Step{5700, 95}, Step{10000, 95}, Step{10700, 100}}) {
        playTo(step.milliseconds);
        EXPECT_EQ(player->userTempo(), step.tempo) << "at " << step.milliseconds << " ms";
    }
    EXPECT_TRUE(player->isTempoTrainerRunning());
    player->stop();
    EXPECT_FALSE(player->isTempoTrainerRunning());
}

// The summary of a take with a 1-on/1-off gap: the drummer rushes when the
// click is gone. Bars are numbered from 1 after the count-in, so bars 2 and 4
// are the silent ones; a bar without hits counts for neither.
TEST(SilentBarDrift, SaysHowFarTheDrummerDriftedWithoutTheClick) {
    ClickOptions gap;
    gap.gapOnBars = 1;
    gap.gapOffBars = 1;
    ScoreSummary summary;
    const auto bar = [](int number, int hits, double meanOffset) {
        ScoreSummary::Bar b;
        b.number = number;
        b.counts.hit = hits;
        b.counts.meanOffsetMs = meanOffset;
        return b;
    };
    summary.bars = {bar(1, 4, 2.0), bar(2, 4, -10.0), bar(3, 4, 4.0), bar(4, 2, -22.0), bar(5, 0, 90.0)};
    const SilentBarDrift drift = silentBarDrift(summary, ClickPlan(gap, 4, QStringLiteral("4/4")));
    EXPECT_EQ(drift.silentBars, 2);
    EXPECT_EQ(drift.clickedBars, 2);
    EXPECT_DOUBLE_EQ(drift.silentMeanOffsetMs, -14.0);
    EXPECT_DOUBLE_EQ(drift.clickedMeanOffsetMs, 3.0);
    EXPECT_TRUE(drift.text().startsWith(QStringLiteral("In the silent bars "))) << drift.text().toStdString();
    EXPECT_FALSE(silentBarDrift(summary, ClickPlan(ClickOptions{}, 4, QString())).hasSilentBars());
    EXPECT_TRUE(silentBarDrift(summary, ClickPlan(ClickOptions{}, 4, QString())).text().isEmpty());
}

} // namespace
} // namespace quintavo
