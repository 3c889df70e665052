#include "FakeEngine.h"
#include "FillsTestSupport.h"
#include "ManualClock.h"

#include "fills/FillViewController.h"
#include "fills/FillsDisplay.h"
#include "fills/PageControl.h"
#include "practice/PatternFile.h"
#include "lesson/PlaybackProgressView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace quintavo {
namespace {

constexpr double tick = 1.0 / 60.0;

class FillViewControllerTest : public testing::Test {
protected:
    void open(const Pattern& pattern, qint64 tempo) {
        screen = std::make_unique<FillViewController>(
            FillViewController::Dependencies{&engine, &clock, progress.store.get()});
        screen->pattern = pattern;
        screen->setUserTempo(tempo);
        screen->resize(900, 600);
        screen->show();
        QApplication::processEvents();
    }

    QAction* command(const char* action) const {
        for (QAction* candidate : screen->keyCommands())
            if (candidate->objectName() == QLatin1StringView(action))
                return candidate;
        return nullptr;
    }

    // Places the playback at a position (as heard) and lets one tick run.
    void playAt(qint64 milliseconds) {
        engine.position = milliseconds;
        clock.advance(tick);
    }

    double grooveMarker() const { return screen->mainPlaybackProgressView->barCycleCompletion(); }
    double pageMarker() const { return screen->currentPageMarker()->barCycleCompletion(); }

    FakeEngine engine;
    ManualClock clock;
    TemporaryProgressStore progress;
    std::unique_ptr<FillViewController> screen;
};

TEST_F(FillViewControllerTest, SetUpFollowsTheGroovesLength) {
    struct Case {
        qint64 bars;
        int selected;
        bool oneBarOffered;
    };
    for (const Case& c : {Case{1, 1, true}, Case{2, 2, false}}) {
        const Pattern& pattern = shippedPatternWithFills(c.bars);
        ASSERT_FALSE(pattern.identifier.isEmpty()) << "no shipped " << c.bars << "-bar pattern with fills";
        SCOPED_TRACE(pattern.identifier.toStdString());
        open(pattern, 85);
        EXPECT_EQ(screen->selectedSegment(), c.selected);
        EXPECT_EQ(screen->barsSegmentedControl->findChild<QAbstractButton*>(QStringLiteral("barsSegment0"))->isEnabled(),
                  c.oneBarOffered);
        EXPECT_EQ(screen->title(), pattern.name() + QStringLiteral(" Fills"));
        EXPECT_EQ(screen->tempoLabel->text(), QStringLiteral("085"));
        EXPECT_EQ(screen->fillsPageControl->numberOfPages(), pattern.fills->size());
        EXPECT_TRUE(screen->metronomeButton->isChecked());
        EXPECT_FALSE(screen->lhButton->isChecked());
        EXPECT_FALSE(screen->practiceTimerLabel->isVisible());
        EXPECT_FALSE(screen->activityIndicator->isVisible());
        EXPECT_NE(screen->currentPageMarker(), nullptr);
    }
}

TEST_F(FillViewControllerTest, PlayingWritesTheChosenFillsCycleAndStopsAgain) {
    const Pattern& pattern = shippedPatternWithFills(1);
    open(pattern, 120);
    screen->playButtonAction(screen->playButton);

    ASSERT_EQ(engine.writes, 1);
    const PatternFile::FillsCycle cycle = FillsDisplay::cycleForSegment(pattern, 1);
    EXPECT_EQ(engine.lastFile, PatternFile::fills(pattern, pattern.fills->at(0), cycle, 120));
    ASSERT_EQ(engine.plays, 1);
    EXPECT_EQ(engine.lastFlags, (ChannelFlags{true, true, true, true, false, false}));
    EXPECT_EQ(screen->playButtonSymbol(), QStringLiteral("stop.fill"));
    EXPECT_TRUE(screen->isPlaybackTimerRunning());
    EXPECT_EQ(command("playButtonAction:")->text(), QStringLiteral("Stop"));

    screen->playButtonAction(screen->playButton);
    EXPECT_FALSE(engine.playing);
    EXPECT_FALSE(screen->isPlaybackTimerRunning());
    EXPECT_EQ(screen->playButtonSymbol(), QStringLiteral("play.fill"));
    EXPECT_EQ(command("playButtonAction:")->text(), QStringLiteral("Play"));
}

TEST_F(FillViewControllerTest, MarkersMoveOverTheGrooveThenTheFill) {
    open(shippedPatternWithFills(1), 120);
    screen->playButtonAction(nullptr);
    // 4/4 at 120: a 2000 ms count-in, then units of 2000 ms, the second the fill.
    playAt(1000);
    EXPECT_LT(grooveMarker(), 0);
    EXPECT_LT(pageMarker(), 0);
    playAt(2500);
    EXPECT_DOUBLE_EQ(grooveMarker(), 0.25);
    EXPECT_LT(pageMarker(), 0);
    playAt(5000);
    EXPECT_LT(grooveMarker(), 0);
    EXPECT_DOUBLE_EQ(pageMarker(), 0.5);
    progress.store->setShowPositionMarker(false);
    playAt(6500);
    EXPECT_DOUBLE_EQ(pageMarker(), 0.5);
    playAt(engine.length);
    EXPECT_FALSE(engine.playing);
    EXPECT_FALSE(screen->isPlaybackTimerRunning());
}

TEST_F(FillViewControllerTest, ChangingPageOrBarsStopsAndTheNextStartUsesTheChoice) {
    const Pattern& pattern = shippedPatternWithFills(1);
    open(pattern, 100);
    screen->playButtonAction(nullptr);
    screen->pageDidChange(0); // a scroll that stays on the page changes nothing
    EXPECT_TRUE(engine.playing);
    screen->pageDidChange(1);
    EXPECT_FALSE(engine.playing);
    EXPECT_EQ(screen->fillsPageControl->currentPage(), 1);

    screen->playButtonAction(nullptr);
    EXPECT_EQ(engine.lastFile,
              PatternFile::fills(pattern, pattern.fills->at(1), FillsDisplay::cycleForSegment(pattern, 1), 100));
    screen->barsSegmentedControl->findChild<QAbstractButton*>(QStringLiteral("barsSegment3"))->click();
    EXPECT_FALSE(engine.playing);
    screen->playButtonAction(nullptr);
    EXPECT_EQ(engine.lastFile,
              PatternFile::fills(pattern, pattern.fills->at(1), FillsDisplay::cycleForSegment(pattern, 3), 100));
}

TEST_F(FillViewControllerTest, MutesReachTheEngineAndTheButtonsFollowAMomentLater) {
    open(shippedPatternWithFills(1), 100);
    screen->playButtonAction(nullptr);
    command("toggleMetronome:")->trigger();
    command("toggleLeftHand:")->trigger();
    EXPECT_EQ(engine.mutes, (std::vector<std::pair<bool, int>>{{false, 4}, {true, 0}}));
    EXPECT_TRUE(screen->metronomeButton->isChecked());
    clock.advance(0.01);
    EXPECT_FALSE(screen->metronomeButton->isChecked());
    EXPECT_TRUE(screen->lhButton->isChecked());
    EXPECT_TRUE(command("toggleMetronome:")->isChecked());
    EXPECT_FALSE(command("toggleLeftHand:")->isChecked());

    screen->lfButton->click();
    EXPECT_EQ(engine.mutes.back(), (std::pair<bool, int>{true, 1}));
    clock.advance(0.01);
    EXPECT_TRUE(screen->lfButton->isChecked());
}

TEST_F(FillViewControllerTest, TempoKeysStepWithinTheLimits) {
    open(shippedPatternWithFills(1), 299);
    command("incrementTempo:")->trigger();
    command("incrementTempo:")->trigger();
    EXPECT_EQ(screen->userTempo(), 300);
    EXPECT_EQ(screen->tempoLabel->text(), QStringLiteral("300"));
    screen->setUserTempo(31);
    command("decrementTempo:")->trigger();
    command("decrementTempo:")->trigger();
    EXPECT_EQ(screen->userTempo(), 30);
    EXPECT_EQ(screen->tempoLabel->text(), QStringLiteral("030"));
}

TEST_F(FillViewControllerTest, NoSoundLeavesThePlayButtonUsable) {
    open(shippedPatternWithFills(1), 100);
    for (const bool writable : {false, true}) {
        engine.failWrite = !writable;
        engine.failPlay = true;
        screen->playButtonAction(nullptr);
        EXPECT_FALSE(screen->playButton->isHidden()) << writable;
        EXPECT_TRUE(screen->activityIndicator->isHidden()) << writable;
        EXPECT_FALSE(screen->isPlaybackTimerRunning()) << writable;
        EXPECT_EQ(screen->playButtonSymbol(), QStringLiteral("play.fill")) << writable;
    }
}

TEST_F(FillViewControllerTest, KeyCommandsHaveTheirTitlesAndKeys) {
    open(shippedPatternWithFills(1), 100);
    const std::vector<std::pair<QString, QKeySequence>> expected{
        {"Play", QKeySequence(Qt::Key_Space)},
        {"Increment Tempo", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"Decrement Tempo", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"Left Hand", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"Left Foot", QKeySequence(Qt::CTRL | Qt::Key_2)},
        {"Right Foot", QKeySequence(Qt::CTRL | Qt::Key_3)},
        {"Right Hand", QKeySequence(Qt::CTRL | Qt::Key_4)},
        {"Metronome", QKeySequence(Qt::CTRL | Qt::Key_6)},
    };
    const QList<QAction*> commands = screen->keyCommands();
    ASSERT_EQ(commands.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(commands[static_cast<qsizetype>(i)]->text(), expected[i].first);
        EXPECT_EQ(commands[static_cast<qsizetype>(i)]->shortcut(), expected[i].second);
        EXPECT_TRUE(screen->canPerformAction(commands[static_cast<qsizetype>(i)]->objectName().toLatin1()));
    }
    EXPECT_FALSE(screen->canPerformAction("toggleBass:"));
    EXPECT_FALSE(screen->canPerformAction("openFills"));
}

TEST(FillViewControllerDeathTest, MissingFillPictureStopsTheProgram) {
    Pattern pattern = shippedPatternWithFills(1);
    pattern.subGenreIdentifier = QStringLiteral("00No Such Style");
    FakeEngine engine;
    ManualClock clock;
    TemporaryProgressStore progress;
    EXPECT_EXIT(
        {
            FillViewController screen({&engine, &clock, progress.store.get()});
            screen.pattern = pattern;
            screen.setUserTempo(100);
            screen.resize(900, 600);
            screen.show();
            QApplication::processEvents();
        },
        testing::ExitedWithCode(1), "Couldn't load pattern notation image\\.");
}

} // namespace
} // namespace quintavo
