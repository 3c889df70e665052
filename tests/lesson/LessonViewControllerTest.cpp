/*
 * Tests the lesson screen through a fixture that pairs a real settings file with a fake engine and
 * a clock that moves only when the test moves it, so every timer and playback step happens at a
 * known moment. A typical test builds a LessonFixture, presses play, then moves the engine's
 * position and the clock together at 60 ticks a second. It then reads labels, button states,
 * widget visibility, the engine's counters and the progress marker. Table-driven tests build a
 * fresh fixture for each case, so settings written in one case never reach the next.
 */
#include "FakeEngine.h"
#include "LessonFixtures.h"
#include "ManualClock.h"
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "lesson/TempoField.h"
#include "lesson/LessonViewController.h"
#include "lesson/NoAudioOutputNotice.h"
#include "practice/LessonCommandRules.h"
#include "practice/PatternFile.h"
#include "lesson/PlaybackProgressView.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/Hud.h"
#include "progress/ProgressStore.h"
#include "sound/MidiGenerator.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

// The screen with a real settings file, a fake engine and a clock the test moves.
struct LessonFixture {
    // The folder is declared first because members are built in declaration order: the settings
    // file's path, and through it the store and the screen, depend on it.
    QTemporaryDir folder;
    KeyValueStore settings{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    ManualClock clock;
    FakeEngine engine;
    std::unique_ptr<LessonViewController> lesson;

    // Defaults are registered before the count-in choice is written. The pattern is set before
    // setupUI, the same call the tests make again to stand for the next lesson.
    explicit LessonFixture(const Pattern& pattern, bool countIn = true) {
        store.registerDefaultSettings();
        store.setIsCountInEnabled(countIn);
        // The engine supplies the service set, and the settings pointer is then replaced with the
        // fixture's real settings file.
        PracticeServices services = engine.services(&clock, &store);
        services.settings = &settings;
        lesson = std::make_unique<LessonViewController>(services);
        lesson->pattern = pattern;
        lesson->setupUI();
    }

    // Play pressed, and the start that follows 0.01 s later.
    void pressPlay() {
        lesson->play();
        // Moving 0.02 s covers the start that comes 0.01 s after the press.
        clock.advance(0.02);
    }
    // Playback position moves on, its notes are heard; ticks follow at 60 Hz.
    void playFor(double seconds) {
        // The tick count truncates: 1.0 s gives 60 ticks, 0.05 s gives 3 and 30.5 s gives 1830.
        const int ticks = static_cast<int>(seconds * 60);
        const qint64 from = engine.position;
        for (int i = 1; i <= ticks; ++i) {
            // Each position is computed from the starting position rather than by adding a step,
            // so the integer division's rounding never adds up: tick 1 is at +16 ms and tick 60 is
            // at exactly +1000 ms.
            engine.advanceTo(from + i * 1000 / 60);
            clock.advance(1.0 / 60);
        }
    }
    QAction* command(LessonCommand which) const { return lesson->command(which); }
    // The screen's window children are searched for the first Hud. An empty string means no HUD is
    // shown.
    QString hudText() const {
        for (QObject* child : lesson->window()->children())
            if (auto* hud = qobject_cast<Hud*>(child))
                return hud->text();
        return {};
    }
    // A negative value means the marker is hidden, and the tests read zero or more as shown.
    double marker() const { return lesson->playbackProgressView->barCycleCompletion(); }
};

TEST(LessonScreen, TempoLabelAndKeyCommandSteps) {
    struct Case {
        qint64 start;
        int ups;
        int downs;
        const char* label;
    };
    // Cases cover both bounds. Starting at 299, three steps up stop at 300, and starting at 31,
    // five steps down stop at 30. Starting at 99 or 100 shows the step across the
    // two-to-three-digit boundary in both directions.
    const std::vector<Case> cases{{80, 0, 0, "80"}, {99, 1, 0, "100"}, {100, 0, 1, "99"},
                                  {299, 3, 0, "300"}, {31, 0, 5, "30"}};
    for (const Case& c : cases) {
        Pattern p = lessonPattern("Rock", "4/4");
        p.tempo = c.start;
        LessonFixture s(p);
        for (int i = 0; i < c.ups; ++i)
            s.command(LessonCommand::incrementTempo)->trigger();
        for (int i = 0; i < c.downs; ++i)
            s.command(LessonCommand::decrementTempo)->trigger();
        EXPECT_EQ(s.lesson->tempoLabel->text(), QString::fromLatin1(c.label)) << c.start;
    }
}

TEST(LessonScreen, PlayerKeyCommandsHaveTheirKeys) {
    LessonFixture s(lessonPattern("Rock", "4/4"));
    const std::vector<std::pair<LessonCommand, QKeySequence>> expected{
        {LessonCommand::playStop, QKeySequence(Qt::Key_Space)},
        {LessonCommand::incrementTempo, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {LessonCommand::decrementTempo, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {LessonCommand::muteLeftHand, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {LessonCommand::muteLeftFoot, QKeySequence(Qt::CTRL | Qt::Key_2)},
        {LessonCommand::muteRightFoot, QKeySequence(Qt::CTRL | Qt::Key_3)},
        {LessonCommand::muteRightHand, QKeySequence(Qt::CTRL | Qt::Key_4)},
        {LessonCommand::muteBass, QKeySequence(Qt::CTRL | Qt::Key_5)},
        {LessonCommand::muteMetronome, QKeySequence(Qt::CTRL | Qt::Key_6)},
    };
    // The integer value of the command is reported on a failed lookup, because a missing action
    // has no text to print.
    for (const auto& [which, keys] : expected) {
        QAction* a = s.command(which);
        ASSERT_NE(a, nullptr) << static_cast<int>(which);
        EXPECT_EQ(a->shortcut(), keys) << a->text().toStdString();
    }
    // Each key acts on the screen: Ctrl+1 mutes the left hand.
    s.command(LessonCommand::muteLeftHand)->trigger();
    // Index 0 of the mute array is the left hand, so one trigger of that command sets it before
    // any time passes.
    EXPECT_TRUE(s.lesson->muteArray()[0]);
    s.clock.advance(0.02);
    EXPECT_FALSE(s.lesson->leftHandButton->isChecked()); // lit while it sounds
    // Play/stop triggered through its action reaches the engine exactly once after the delayed
    // start.
    s.command(LessonCommand::playStop)->trigger();
    s.clock.advance(0.02);
    EXPECT_EQ(s.engine.plays, 1);
}

TEST(LessonScreen, CountInHidesTheMarkerAndDelaysThePracticeAids) {
    struct Case {
        bool countIn;
        double playedSeconds; // at tempo 90 in 4/4 the count-in bar lasts 2.664 s
        bool markerShown;
        bool aidsRunning;
    };
    // The count-in cases sit on either side of that bar length: 1.0 and 2.5 s are inside it and
    // 3.0 s is past it. With count-in off, three ticks are enough for everything to be running.
    const std::vector<Case> cases{{true, 1.0, false, false}, {true, 2.5, false, false}, {true, 3.0, true, true},
                                  {false, 0.05, true, true}};
    for (const Case& c : cases) {
        LessonFixture s(lessonPattern("Rock", "4/4"), c.countIn);
        // The trainer is given a step of 5, and its running state is then expected to change
        // together with the marker's.
        s.store.setPracticeTempoIncrement(5);
        s.pressPlay();
        s.playFor(c.playedSeconds);
        // The marker, the practice timer, the tempo trainer and the timer label are all expected
        // to switch on at the same moment.
        EXPECT_EQ(s.marker() >= 0, c.markerShown) << c.countIn << " " << c.playedSeconds;
        EXPECT_EQ(s.lesson->isPracticeTimerRunning(), c.aidsRunning) << c.countIn << " " << c.playedSeconds;
        EXPECT_EQ(s.lesson->isTempoTrainerRunning(), c.aidsRunning) << c.countIn << " " << c.playedSeconds;
        EXPECT_EQ(s.lesson->practiceTimerLabel->isVisibleTo(s.lesson.get()), c.aidsRunning);
    }
}

TEST(LessonScreen, MutesSurviveARestartAndTheNextLesson) {
    LessonFixture s(lessonPattern("Rock", "4/4"));
    s.store.setIsBassLineMuted(false);
    s.lesson->setupUI();
    // With the bass left unmuted, only the fifth entry is set after setupUI.
    EXPECT_EQ(s.lesson->muteArray(), (ChannelFlags{false, false, false, false, true, false}));
    s.lesson->toggleMetronome();
    s.lesson->toggleBass();
    // Nothing plays yet: the mutes go with the next play's channel flags.
    EXPECT_TRUE(s.engine.mutes.empty());
    s.pressPlay();
    s.lesson->play(); // stop
    // The flags checked are those the engine got at this second play, so the toggles made before
    // the first play have carried through a stop and a restart.
    s.pressPlay();
    EXPECT_EQ(s.engine.lastFlags, (ChannelFlags{true, true, true, true, true, false}));
    s.lesson->stopPlayback();
    s.lesson->setupUI(); // the next lesson
    // After setupUI for the next lesson, the last two entries are the reverse of the first
    // setupUI. The bass mute has also reached the store.
    EXPECT_EQ(s.lesson->muteArray(), (ChannelFlags{false, false, false, false, false, true}));
    EXPECT_TRUE(s.store.isBassLineMuted());
    // The buttons are read only after the clock moves, as in the key-command test, where the
    // button shows the mute only after 0.02 s.
    s.clock.advance(0.1);
    EXPECT_TRUE(s.lesson->metronomeButton->isChecked());
    EXPECT_FALSE(s.lesson->bassButton->isChecked());
}

TEST(LessonScreen, RudimentsHideFeetAndBassAndPlayInFour) {
    struct Case {
        const char* genre;
        qint64 bassLoopBars;
        bool feetShown;
        bool bassShown;
        qint64 beats;
    };
    // Rudiments in 3/4 hide the feet and bass and generate four beats. Rock in 3/4 keeps three
    // beats, and it shows the bass button only when the pattern has a bass loop length other than
    // zero.
    const std::vector<Case> cases{{"Rudiments", 4, false, false, 4}, {"Rock", 4, true, true, 3}, {"Rock", 0, true, false, 3}};
    for (const Case& c : cases) {
        Pattern p = lessonPattern(c.genre, "3/4");
        p.midi.bassLoopBars = c.bassLoopBars;
        LessonFixture s(p);
        EXPECT_EQ(s.lesson->leftFootButton->isVisibleTo(s.lesson.get()), c.feetShown) << c.genre;
        EXPECT_EQ(s.lesson->rightFootButton->isVisibleTo(s.lesson.get()), c.feetShown) << c.genre;
        EXPECT_EQ(s.lesson->bassButton->isVisibleTo(s.lesson.get()), c.bassShown) << c.genre;
        s.pressPlay();
        // The engine's file must match, byte for byte, what MidiGenerator produces for the same
        // pattern at tempo 90.
        EXPECT_EQ(s.engine.lastFile, MidiGenerator::generate(p.midi, true, c.beats, 90, std::nullopt, 2)) << c.genre;
    }
}

TEST(LessonScreen, TechniqueNeverStartsAudio) {
    Pattern p = lessonPattern("Technique", "4/4");
    // An empty MIDI makes this pattern one with nothing to play.
    p.midi = MIDI{};
    p.info = QStringLiteral("Hold the stick loosely.=Let it bounce.");
    LessonFixture s(p);
    EXPECT_FALSE(s.lesson->playerToolbar->isVisibleTo(s.lesson.get()));
    // The '=' in the info text becomes a blank line between paragraphs.
    EXPECT_EQ(s.lesson->descriptionTextView->toPlainText(), QStringLiteral("Hold the stick loosely.\n\nLet it bounce."));
    // Both the direct call and the key command are tried, and even a full second later neither has
    // written a file, started the engine or started the position timer.
    s.lesson->play();
    s.command(LessonCommand::playStop)->trigger();
    s.clock.advance(1.0);
    EXPECT_EQ(s.engine.writes, 0);
    EXPECT_EQ(s.engine.plays, 0);
    EXPECT_FALSE(s.lesson->isPositionTimerRunning());
}

TEST(LessonScreen, StopReturnsToTheTempoFromBeforeTheTrainer) {
    struct Case {
        int handStepsAt95;
        const char* labelAfterStop;
    };
    // With no hand steps the tempo goes back to 80. With one step at 95 the hand-set 96 is kept.
    for (const Case& c : std::vector<Case>{{0, "80"}, {1, "96"}}) {
        Pattern p = lessonPattern("Rock", "4/4");
        p.tempo = 80;
        LessonFixture s(p, false);
        s.store.setPracticeTempoIncrement(5);
        s.store.setPracticeTempoInterval(10);
        s.pressPlay();
        // With an interval of 10 and a step of 5, the trainer fires at 10, 20 and 30 s, and 30.5 s
        // stops just past the third step: 80 → 85 → 90 → 95.
        s.playFor(30.5);
        ASSERT_EQ(s.lesson->tempoLabel->text(), QStringLiteral("95"));
        EXPECT_EQ(s.engine.tempos, (std::vector<int>{85, 90, 95}));
        for (int i = 0; i < c.handStepsAt95; ++i)
            s.command(LessonCommand::incrementTempo)->trigger();
        s.lesson->play(); // stop
        EXPECT_EQ(s.lesson->tempoLabel->text(), QString::fromLatin1(c.labelAfterStop));
        // The stashed tempo is cleared by stop in both cases, so a later stop cannot restore a
        // stale value.
        EXPECT_FALSE(s.lesson->userTempoStash());
    }
}

TEST(LessonScreen, TwentyMinutePracticeStopsAtZeroAfter1200Steps) {
    LessonFixture s(lessonPattern("Rock", "4/4"), false);
    // Twenty minutes is 1200 one-second steps.
    s.store.setPracticeTimer(20);
    s.pressPlay();
    s.playFor(0.05); // the first tick starts the timer and shows 20:00
    EXPECT_EQ(s.lesson->practiceTimerLabel->text(), QStringLiteral("20:00"));
    EXPECT_TRUE(s.lesson->practiceTimerProgressView->isVisibleTo(s.lesson.get()));
    // Only the clock moves here, and the engine's position does not, so the countdown follows the
    // clock alone: 1199 s later it shows one second left while the engine still plays.
    s.clock.advance(1199.0);
    EXPECT_EQ(s.lesson->practiceTimerLabel->text(), QStringLiteral("00:01"));
    EXPECT_TRUE(s.engine.playing);
    s.clock.advance(1.0);
    EXPECT_FALSE(s.engine.playing);
    EXPECT_FALSE(s.lesson->isPracticeTimerRunning());
    EXPECT_FALSE(s.lesson->practiceTimerLabel->isVisibleTo(s.lesson.get()));
    EXPECT_EQ(s.lesson->playButtonSymbol(), QStringLiteral("play.fill"));
}

TEST(LessonScreen, WhenNoSoundCanBeHadTheScreenStaysIdleAndSaysSo) {
    struct Case {
        const char* name;
        bool failWrite;
        bool failPlay;
        int plays;
        const char* hud;
        std::optional<AudioOutputProblem> problem;
        bool offered;
    };
    // The third field names another driver to try. Only a problem that has one leads to the offer,
    // as the cases' last column shows.
    const AudioOutputProblem noServer{QStringLiteral("jack"), QStringLiteral("no JACK server is running"),
                                      QStringLiteral("pulseaudio")};
    const AudioOutputProblem nothingElse{QStringLiteral("alsa"), QStringLiteral("no sound card"), std::nullopt};
    // A failed write never reaches play, so plays stays 0. A failed play still counts one attempt.
    // The HUD text adds "driver: reason" only when a problem is reported.
    const std::vector<Case> cases{
        {"song file not written", true, false, 0, "Couldn't write the music file", std::nullopt, false},
        {"no audio output", false, true, 1, "No audio output", std::nullopt, false},
        {"a driver that cannot open", false, true, 1, "No audio output: jack: no JACK server is running", noServer,
         true},
        {"no other driver opens", false, true, 1, "No audio output: alsa: no sound card", nothingElse, false}};
    // A driver forced by the environment is not the user's to change.
    const QByteArray forcedDriver = qgetenv("QUINTAVO_AUDIO_DRIVER");
    // The variable is cleared for the cases and restored at the end only if it held something
    // before.
    qunsetenv("QUINTAVO_AUDIO_DRIVER");
    for (const Case& c : cases) {
        LessonFixture s(lessonPattern("Rock", "4/4"));
        // A timer and a trainer step are set so that, had the aids started, their views would
        // show; the test expects them hidden.
        s.store.setPracticeTimer(5);
        s.store.setPracticeTempoIncrement(5);
        s.engine.failWrite = c.failWrite;
        s.engine.failPlay = c.failPlay;
        s.engine.problem = c.problem;
        s.pressPlay();
        s.clock.advance(1.0);
        EXPECT_EQ(s.engine.plays, c.plays) << c.name;
        EXPECT_EQ(s.lesson->playButtonSymbol(), QStringLiteral("play.fill")) << c.name;
        EXPECT_FALSE(s.lesson->isPositionTimerRunning()) << c.name;
        EXPECT_FALSE(s.lesson->isPracticeTimerRunning()) << c.name;
        EXPECT_FALSE(s.lesson->practiceTimerProgressView->isVisibleTo(s.lesson.get())) << c.name;
        EXPECT_FALSE(s.lesson->practiceTempoProgressView->isVisibleTo(s.lesson.get())) << c.name;
        EXPECT_EQ(s.hudText(), QString::fromUtf8(c.hud)) << c.name;
        // The offer waits until the HUD has been read.
        EXPECT_EQ(s.lesson->presentedScreen(), nullptr) << c.name;
        // The offer appears only after audioOutputOfferDelaySeconds, and only as the screen named
        // nextAudioOutputAlert.
        s.clock.advance(audioOutputOfferDelaySeconds);
        Screen* offer = s.lesson->presentedScreen();
        EXPECT_EQ(offer != nullptr && offer->objectName() == QLatin1String("nextAudioOutputAlert"), c.offered)
            << c.name;
        // The offer is dismissed so the retry below starts with no screen presented.
        if (offer != nullptr)
            s.lesson->dismiss(false);
        // The next press tries again.
        s.engine.failWrite = s.engine.failPlay = false;
        s.pressPlay();
        EXPECT_TRUE(s.lesson->isPositionTimerRunning()) << c.name;
    }
    if (!forcedDriver.isEmpty())
        qputenv("QUINTAVO_AUDIO_DRIVER", forcedDriver);
}

TEST(LessonScreen, OutputGoingAwayWhilePlayingStopsAndSaysSo) {
    LessonFixture s(lessonPattern("Rock", "4/4"), false);
    s.pressPlay();
    s.playFor(1.0);
    ASSERT_TRUE(s.lesson->isPositionTimerRunning());
    // A current session must exist for its loss to be reported.
    ASSERT_NE(s.engine.current(), nullptr);
    // Losing the output stops the timer and the engine at once, with no clock step, and the HUD
    // shows the driver and reason.
    s.engine.loseOutput({QStringLiteral("jack"), QStringLiteral("the JACK server went away"), std::nullopt, true});
    EXPECT_FALSE(s.lesson->isPositionTimerRunning());
    EXPECT_FALSE(s.engine.playing);
    EXPECT_EQ(s.lesson->playButtonSymbol(), QStringLiteral("play.fill"));
    EXPECT_EQ(s.hudText(), QStringLiteral("No audio output: jack: the JACK server went away"));
}

TEST(LessonScreen, EndOfTheFileStopsWithinOneTick) {
    LessonFixture s(lessonPattern("Rock", "4/4"), false);
    s.pressPlay();
    s.playFor(1.0);
    ASSERT_TRUE(s.lesson->isPositionTimerRunning());
    // The position is put at the file's end directly, and one 1/60 s tick is enough to stop and
    // hide the marker.
    s.engine.position = s.engine.length;
    s.clock.advance(1.0 / 60);
    EXPECT_FALSE(s.lesson->isPositionTimerRunning());
    EXPECT_FALSE(s.engine.playing);
    EXPECT_LT(s.marker(), 0);
}

TEST(LessonScreen, TheMarkerIsWhereTheSoundIsAtEveryFrame) {
    // 4/4 at 90: one pass of the groove lasts 8/3 s. The marker follows the
    // time since the pass's bar marker was heard, not a count of ticks, so
    // it neither lags within the bar nor jumps back at the bar line.
    const double pass = 4 * 60.0 / 90;
    for (const double seconds : {0.5, 1.0, 2.0, 2.5}) {
        SCOPED_TRACE(seconds);
        LessonFixture s(lessonPattern("Rock", "4/4"), false);
        s.pressPlay();
        // The clock time at this point is the reference against which every later frame is
        // measured.
        s.engine.advanceTo(0); // the first pass's marker is heard now
        const double markerHeard = s.clock.now();
        double lastFrame = markerHeard;
        // Each positionChanged records the clock time of the frame that last moved the marker.
        QObject::connect(&s.lesson->player(), &PracticePlayer::positionChanged, s.lesson.get(),
                         [&](const MarkerPlaces&) { lastFrame = s.clock.now(); });
        s.playFor(seconds);
        // The marker must equal the elapsed time since the marker was heard divided by the pass,
        // to 1e-9, not a value rounded to ticks.
        EXPECT_NEAR(s.marker(), (lastFrame - markerHeard) / pass, 1e-9);
        // The last frame falls within about one tick of the end of play.
        EXPECT_GT(lastFrame - markerHeard, seconds - 0.02);
    }
    // Past the bar line the next pass begins at 0 again.
    LessonFixture s(lessonPattern("Rock", "4/4"), false);
    s.pressPlay();
    // About 3.167 s in, the marker must lie in [0, 0.55 / pass), which is about [0, 0.206): a
    // fresh pass that began at the bar line, with 0.05 s to spare.
    s.playFor(pass + 0.5);
    EXPECT_GE(s.marker(), 0.0);
    EXPECT_LT(s.marker(), 0.55 / pass);
}

TEST(LessonScreen, HitsGoToTheKitAndStopClearsIt) {
    LessonFixture s(lessonPattern("Rock", "4/4"), false);
    s.pressPlay();
    // The hi-hat pedal is shown closed from the first beat, until stop.
    EXPECT_TRUE(s.lesson->drumSetView->animator().flags().hiHatFoot);
    s.playFor(1.0);
    EXPECT_FALSE(s.lesson->drumSetView->animator().flags().snareRight);
    // The snare flag stays off through a second of ticks and goes on only when the engine reports
    // this hit.
    s.engine.hit(Limb::rightHand, 38);
    EXPECT_TRUE(s.lesson->drumSetView->animator().flags().snareRight);
    s.lesson->stopPlayback();
    EXPECT_FALSE(s.lesson->drumSetView->animator().flags().hiHatFoot);
}

} // namespace
} // namespace quintavo
