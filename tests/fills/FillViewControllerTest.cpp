/*
 * Tests the fills player screen against a FakeEngine and a ManualClock, so sound and time move
 * only when a test moves them. The fixture builds a fresh FillViewController from the engine's
 * services, gives it a shipped pattern and a tempo, shows it and lets its events run. playUntil
 * then steps the engine and the clock together one frame at a time. The tests check the setup
 * chosen from the groove's bar count, the file and channel flags that reach the engine on play,
 * how the progress markers follow the groove and then the fill, mutes, tempo limits, failed
 * playback, key commands, and that a missing notation picture ends the program.
 */
#include "FakeEngine.h"
#include "FillsTestSupport.h"
#include "ManualClock.h"

#include "fills/FillViewController.h"
#include "fills/FillsDisplay.h"
#include "fills/PageControl.h"
#include "lesson/TempoField.h"
#include "lesson/PlayerCommands.h"
#include "practice/PatternFile.h"
#include "lesson/PlaybackProgressView.h"
#include "lesson/PracticeClickView.h"
#include "practice/ClickSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quintavo {
namespace {

// One frame at 60 frames a second, in seconds; playUntil adds it to both the sound position and
// the clock.
constexpr double tick = 1.0 / 60.0;

class FillViewControllerTest : public testing::Test {
protected:
    // Each call replaces the screen with a new one, so a test can reopen it with a settings store;
    // with none, the screen gets no practice popup. The pattern and tempo are set before show() so
    // the first layout already sees them, and processEvents lets showing and layout finish before
    // any assertion.
    void open(const Pattern& pattern, qint64 tempo, KeyValueStore* settings = nullptr) {
        PracticeServices services = engine.services(&clock, progress.store.get());
        services.settings = settings;
        screen = std::make_unique<FillViewController>(services);
        screen->pattern = pattern;
        screen->setUserTempo(tempo);
        screen->resize(900, 600);
        screen->show();
        QApplication::processEvents();
    }

    QAction* command(LessonCommand which) const { return screen->command(which); }

    // Playback runs on to a position, its notes heard as it passes them and
    // a frame drawn every tick.
    void playUntil(qint64 milliseconds) {
        while (engine.position < milliseconds) {
            played += tick;
            // `played` is kept across calls and only the engine position is clamped, so later
            // calls stay on the same frame grid; from 0, reaching 1000 ms takes about 60 ticks of
            // 16.7 ms each. The engine moves before the clock, so the frame drawn on the clock
            // tick sees the new position.
            engine.advanceTo(std::min<qint64>(std::llround(played * 1000), milliseconds));
            clock.advance(tick);
        }
    }

    // A negative completion means the marker is hidden; the tests use that to tell which marker is
    // showing.
    double grooveMarker() const { return screen->mainPlaybackProgressView->barCycleCompletion(); }
    double pageMarker() const { return screen->currentPageMarker()->barCycleCompletion(); }

    FakeEngine engine;
    ManualClock clock;
    TemporaryProgressStore progress;
    std::unique_ptr<FillViewController> screen;
    // Seconds of playback driven by playUntil so far in this test.
    double played = 0;
};

TEST_F(FillViewControllerTest, SetUpFollowsTheGroovesLength) {
    struct Case {
        qint64 bars;
        int selected;
        bool oneBarOffered;
    };
    // A one-bar groove opens on segment 1 with segment 0 enabled; a two-bar groove opens on
    // segment 2 with segment 0 disabled.
    for (const Case& c : {Case{1, 1, true}, Case{2, 2, false}}) {
        const Pattern& pattern = shippedPatternWithFills(c.bars);
        // shippedPatternWithFills returns an empty pattern when the catalogue has none that fits,
        // so this stops the case before it tests nothing.
        ASSERT_FALSE(pattern.identifier.isEmpty()) << "no shipped " << c.bars << "-bar pattern with fills";
        SCOPED_TRACE(pattern.identifier.toStdString());
        open(pattern, 85);
        EXPECT_EQ(screen->selectedSegment(), c.selected);
        EXPECT_EQ(screen->barsSegmentedControl->findChild<QAbstractButton*>(QStringLiteral("barsSegment0"))->isEnabled(),
                  c.oneBarOffered);
        EXPECT_EQ(screen->title(), pattern.name() + QStringLiteral(" Fills"));
        EXPECT_EQ(screen->tempoLabel->text(), QStringLiteral("85"));
        // One page for each fill of the pattern.
        EXPECT_EQ(screen->fillsPageControl->numberOfPages(), pattern.fills->size());
        // Lit while sounding: the click starts muted here, the limbs sound.
        EXPECT_FALSE(screen->metronomeButton->isChecked());
        EXPECT_TRUE(screen->lhButton->isChecked());
        EXPECT_FALSE(screen->practiceTimerLabel->isVisible());
        EXPECT_FALSE(screen->activityIndicator->isVisible());
        EXPECT_NE(screen->currentPageMarker(), nullptr);
    }
}

TEST_F(FillViewControllerTest, PlayingWritesTheChosenFillsCycleAndStopsAgain) {
    const Pattern& pattern = shippedPatternWithFills(1);
    open(pattern, 120);
    screen->playButtonAction();

    ASSERT_EQ(engine.writes, 1);
    // Segment 1 is what a one-bar groove opens on (see the first test), and page 0 picks the first
    // fill.
    const PatternFile::FillsCycle cycle = FillsDisplay::cycleForSegment(pattern, 1);
    EXPECT_EQ(engine.lastFile, PatternFile::fills(pattern, pattern.fills->at(0), cycle, 120));
    ASSERT_EQ(engine.plays, 1);
    EXPECT_EQ(engine.lastFlags, (ChannelFlags{true, true, true, true, false, false}));
    EXPECT_EQ(screen->playButtonSymbol(), QStringLiteral("stop.fill"));
    EXPECT_TRUE(screen->isPlaybackTimerRunning());
    EXPECT_EQ(command(LessonCommand::playStop)->text(), QStringLiteral("Stop"));

    // The same action toggles, so a second press stops playback and restores the Play symbol and
    // title.
    screen->playButtonAction();
    EXPECT_FALSE(engine.playing);
    EXPECT_FALSE(screen->isPlaybackTimerRunning());
    EXPECT_EQ(screen->playButtonSymbol(), QStringLiteral("play.fill"));
    EXPECT_EQ(command(LessonCommand::playStop)->text(), QStringLiteral("Play"));
}

// The fills player opens the lesson's "Practice" popup, and what it shapes
// is what the fills file plays; without a settings store there is no popup.
TEST_F(FillViewControllerTest, PracticePopupShapesTheFillsFile) {
    const Pattern& pattern = shippedPatternWithFills(1);
    open(pattern, 120);
    // Opened without a settings store, the popup button is hidden.
    EXPECT_FALSE(screen->practiceClickButton->isVisible());

    // Defaults are registered before the reopen so the popup has values to show and change.
    ClickSettings(*progress.settings).registerDefaults();
    open(pattern, 120, progress.settings.get());
    ASSERT_TRUE(screen->practiceClickButton->isVisible());
    screen->practiceClickButton->click();
    auto* popup = qobject_cast<PracticeClickView*>(screen->presentedScreen());
    ASSERT_NE(popup, nullptr);
    // Controls are found by their text and item data rather than by position, so reordering the
    // popup does not break the test.
    for (auto* box : popup->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Accent the first beat"))
            box->setChecked(true);
    for (auto* box : popup->findChildren<QComboBox*>())
        if (const int index = box->findData(QStringLiteral("woodblock")); index >= 0)
            box->setCurrentIndex(index);

    screen->playButtonAction();
    ClickOptions shaped;
    shaped.accent = true;
    shaped.sound = ClickOptions::Sound::woodblock;
    const PatternFile::FillsCycle cycle = FillsDisplay::cycleForSegment(pattern, 1);
    EXPECT_EQ(engine.lastFile, PatternFile::fills(pattern, pattern.fills->at(0), cycle, 120, shaped));
    // Guards the check above: if the popup's choices equalled the defaults, the shaped file would
    // match the plain one and the previous expectation would prove nothing.
    EXPECT_NE(engine.lastFile, PatternFile::fills(pattern, pattern.fills->at(0), cycle, 120));
}

TEST_F(FillViewControllerTest, MarkersMoveOverTheGrooveThenTheFill) {
    open(shippedPatternWithFills(1), 120);
    screen->playButtonAction();
    // 4/4 at 120: a 2000 ms count-in, then units of 2000 ms, the second the
    // fill. Each marker is where the sound is, within a frame.
    const double frame = tick * 1000 / 2000;
    playUntil(1000);
    EXPECT_LT(grooveMarker(), 0);
    EXPECT_LT(pageMarker(), 0);
    // 2500 ms is 500 ms into the first groove unit after the 2000 ms count-in, so 500 / 2000 =
    // 0.25.
    playUntil(2500);
    EXPECT_NEAR(grooveMarker(), 0.25, frame);
    EXPECT_LT(pageMarker(), 0);
    // 5000 ms is 1000 ms into the fill unit (2000 count-in + 2000 groove), so 0.5, while the
    // groove's marker hides.
    playUntil(5000);
    EXPECT_LT(grooveMarker(), 0);
    EXPECT_NEAR(pageMarker(), 0.5, frame);
    const double held = pageMarker();
    // With the position marker turned off, the page marker keeps its last value rather than moving
    // on.
    progress.store->setShowPositionMarker(false);
    playUntil(5500);
    EXPECT_DOUBLE_EQ(pageMarker(), held);
    // A jump to the end followed by one frame is enough for the screen to notice playback ended
    // and stop its timer.
    engine.advanceTo(engine.length);
    clock.advance(tick);
    EXPECT_FALSE(engine.playing);
    EXPECT_FALSE(screen->isPlaybackTimerRunning());
}

TEST_F(FillViewControllerTest, ChangingPageOrBarsStopsAndTheNextStartUsesTheChoice) {
    const Pattern& pattern = shippedPatternWithFills(1);
    open(pattern, 100);
    screen->playButtonAction();
    screen->pageDidChange(0); // a scroll that stays on the page changes nothing
    EXPECT_TRUE(engine.playing);
    // A real page change stops playback and the page control follows it.
    screen->pageDidChange(1);
    EXPECT_FALSE(engine.playing);
    EXPECT_EQ(screen->fillsPageControl->currentPage(), 1);

    screen->playButtonAction();
    EXPECT_EQ(engine.lastFile,
              PatternFile::fills(pattern, pattern.fills->at(1), FillsDisplay::cycleForSegment(pattern, 1), 100));
    // Choosing another bars segment also stops playback; the next start writes the cycle for
    // segment 3 over the same second fill.
    screen->barsSegmentedControl->findChild<QAbstractButton*>(QStringLiteral("barsSegment3"))->click();
    EXPECT_FALSE(engine.playing);
    screen->playButtonAction();
    EXPECT_EQ(engine.lastFile,
              PatternFile::fills(pattern, pattern.fills->at(1), FillsDisplay::cycleForSegment(pattern, 3), 100));
}

TEST_F(FillViewControllerTest, MutesReachTheEngineAndTheButtonsFollowAMomentLater) {
    open(shippedPatternWithFills(1), 100);
    screen->playButtonAction();
    command(LessonCommand::muteMetronome)->trigger();
    command(LessonCommand::muteLeftHand)->trigger();
    // The click starts muted, so its command unmutes (false), and the left hand starts sounding,
    // so its command mutes (true); the numbers are the engine channels the screen uses.
    EXPECT_EQ(engine.mutes, (std::vector<std::pair<bool, int>>{{false, 4}, {true, 0}}));
    // The buttons do not follow at once; they update after the clock moves on.
    EXPECT_FALSE(screen->metronomeButton->isChecked());
    clock.advance(0.01);
    // Button and menu entry alike are lit (checked) while their channel sounds.
    EXPECT_TRUE(screen->metronomeButton->isChecked());
    EXPECT_FALSE(screen->lhButton->isChecked());
    EXPECT_TRUE(command(LessonCommand::muteMetronome)->isChecked());
    EXPECT_FALSE(command(LessonCommand::muteLeftHand)->isChecked());

    screen->lfButton->click();
    // The left foot button reaches the engine as channel 1.
    EXPECT_EQ(engine.mutes.back(), (std::pair<bool, int>{true, 1}));
    clock.advance(0.01);
    EXPECT_FALSE(screen->lfButton->isChecked());
}

TEST_F(FillViewControllerTest, TempoKeysStepWithinTheLimits) {
    open(shippedPatternWithFills(1), 299);
    // 299 + 1 = 300, and the second step stays at 300; likewise 31 - 1 = 30 and then stays at 30.
    command(LessonCommand::incrementTempo)->trigger();
    command(LessonCommand::incrementTempo)->trigger();
    EXPECT_EQ(screen->userTempo(), 300);
    EXPECT_EQ(screen->tempoLabel->text(), QStringLiteral("300"));
    screen->setUserTempo(31);
    command(LessonCommand::decrementTempo)->trigger();
    command(LessonCommand::decrementTempo)->trigger();
    EXPECT_EQ(screen->userTempo(), 30);
    EXPECT_EQ(screen->tempoLabel->text(), QStringLiteral("30"));
}

TEST_F(FillViewControllerTest, NoSoundLeavesThePlayButtonUsable) {
    open(shippedPatternWithFills(1), 100);
    // Covers a failed write and, with the write allowed, a failed play; either way the screen must
    // return to a playable state.
    for (const bool writable : {false, true}) {
        engine.failWrite = !writable;
        engine.failPlay = true;
        screen->playButtonAction();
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
    // The order of the key commands is checked as well as their titles and keys.
    const QList<QAction*> commands = screen->keyCommands();
    ASSERT_EQ(commands.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(commands[static_cast<qsizetype>(i)]->text(), expected[i].first);
        EXPECT_EQ(commands[static_cast<qsizetype>(i)]->shortcut(), expected[i].second);
        EXPECT_TRUE(commands[static_cast<qsizetype>(i)]->isEnabled());
    }
    // The fills player offers no bass mute and no fills command, which is why Ctrl+5 has no entry.
    EXPECT_FALSE(screen->commands().has(LessonCommand::muteBass));
    EXPECT_FALSE(screen->commands().has(LessonCommand::showFills));
}

// The death test builds its own engine, clock and store rather than using the fixture, and the
// statement runs in a child process whose exit code and message are checked.
TEST(FillViewControllerDeathTest, MissingFillPictureStopsTheProgram) {
    Pattern pattern = shippedPatternWithFills(1);
    // A sub-genre name with no shipped picture makes the fill picture lookup fail when the screen
    // is shown.
    pattern.subGenreIdentifier = QStringLiteral("00No Such Style");
    FakeEngine engine;
    ManualClock clock;
    TemporaryProgressStore progress;
    EXPECT_EXIT(
        {
            FillViewController screen(engine.services(&clock, progress.store.get()));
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
