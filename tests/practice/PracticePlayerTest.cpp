/*
 * Tests PracticePlayer against a FakeEngine, a ManualClock the test advances and a ProgressStore
 * backed by a real settings file in a temporary folder. Players made from one fixture share the
 * engine, so starting one ends another's session. The tests cover sharing the engine, losing the
 * audio output, reporting why a play failed, listeners that are destroyed, the count-in state and
 * the position-marker setting. Advancing the clock lets the player's timers observe what the
 * engine did.
 */
#include "FakeEngine.h"
#include "LessonFixtures.h"
#include "ManualClock.h"
#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "practice/PracticeForm.h"
#include "practice/PracticePlayer.h"
#include "progress/ProgressStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quintavo {
namespace {

// Players over one fake engine, with a real settings file and a clock the
// test moves.
struct PlayerFixture {
    // Members are built in declaration order: the folder must exist before the settings file
    // inside it, and the store needs the settings.
    QTemporaryDir folder;
    KeyValueStore settings{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    ManualClock clock;
    FakeEngine engine;

    PlayerFixture() {
        store.registerDefaultSettings();
        // Count-in starts off so a player plays at once; a test that wants it sets it on before
        // makePlayer.
        store.setIsCountInEnabled(false);
    }
    std::unique_ptr<PracticePlayer> makePlayer() {
        const PracticeServices services = engine.services(&clock, &store);
        auto player = std::make_unique<PracticePlayer>(
            PracticePlayer::Dependencies{services.engine, services.clock, services.store, services.writeSong, nullptr,
                                         services.settings});
        // Every player gets the same one-bar "Rock" 4/4 lesson at 90.
        player->setForm(std::make_unique<LessonForm>(lessonPattern("Rock", "4/4")));
        player->resetTempo(90);
        return player;
    }
};

TEST(PracticePlayer, ASecondPlayerTakesTheEngineAndOnlyItHearsItsNotes) {
    PlayerFixture f;
    auto lesson = f.makePlayer();
    auto fills = f.makePlayer();
    std::vector<PracticeSession> finished;
    int lessonHits = 0;
    int fillsHits = 0;
    QObject::connect(lesson.get(), &PracticePlayer::hitHeard, [&lessonHits] { ++lessonHits; });
    QObject::connect(fills.get(), &PracticePlayer::hitHeard, [&fillsHits] { ++fillsHits; });
    QObject::connect(lesson.get(), &PracticePlayer::sessionFinished,
                     [&finished](const PracticeSession& session) { finished.push_back(session); });

    // Only the lesson player hears this hit; its counter is checked before the second player
    // starts.
    ASSERT_TRUE(lesson->start());
    f.engine.hit(Limb::rightHand, 38);
    EXPECT_EQ(lessonHits, 1);
    ASSERT_TRUE(fills->start());
    // The lesson's session ended with the fills player's play: the lesson
    // goes idle at once and keeps its record.
    EXPECT_EQ(lesson->state(), PracticePlayer::State::idle);
    EXPECT_EQ(finished.size(), 1u);
    f.engine.hit(Limb::rightHand, 38);
    f.engine.hit(Limb::leftFoot, 44);
    EXPECT_EQ(lessonHits, 1);
    EXPECT_EQ(fillsHits, 2);
}

// loseOutput is given a driver, a reason and the next driver to try. The message joins the driver
// and the reason after "No audio output: ", and the problem reaches listeners with its nextDriver.
TEST(PracticePlayer, ALostOutputEndsThatSessionOnlyAndSaysWhy) {
    PlayerFixture f;
    auto player = f.makePlayer();
    std::vector<QString> said;
    std::optional<AudioOutputProblem> problem;
    QObject::connect(player.get(), &PracticePlayer::noSound,
                     [&](const QString& text, const std::optional<AudioOutputProblem>& given) {
                         said.push_back(text);
                         problem = given;
                     });
    ASSERT_TRUE(player->start());
    f.engine.loseOutput({QStringLiteral("jack"), QStringLiteral("the JACK server went away"),
                         QStringLiteral("pulseaudio"), true});
    EXPECT_EQ(player->state(), PracticePlayer::State::idle);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.front(), QStringLiteral("No audio output: jack: the JACK server went away"));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->nextDriver, QStringLiteral("pulseaudio"));
    // The next play starts a new session as if nothing happened.
    EXPECT_TRUE(player->start());
    EXPECT_TRUE(f.engine.playing);
}

// A play that fails for another reason than the output says that reason: a
// missing sound font is not "No audio output".
TEST(PracticePlayer, AFailedPlaySaysWhatFailed) {
    // Each case uses a fresh fixture so a failed engine does not carry over. The expected text is
    // the engine's failure line without its leading mark, and only the last case also sets an
    // output problem.
    const struct {
        const char* line;
        bool outputProblem;
        const char* said;
    } cases[] = {
        {"❌ The sound font quintavo.sf2 is missing from /opt/q", false,
         "The sound font quintavo.sf2 is missing from /opt/q"},
        {"❌ Couldn't load the sound font /opt/q/quintavo.sf2", false,
         "Couldn't load the sound font /opt/q/quintavo.sf2"},
        {"❌ No audio output: alsa: no card", true, "No audio output: alsa: no card"},
    };
    for (const auto& c : cases) {
        PlayerFixture f;
        auto player = f.makePlayer();
        f.engine.failPlay = true;
        f.engine.failLine = QString::fromUtf8(c.line);
        if (c.outputProblem)
            f.engine.problem = AudioOutputProblem{QStringLiteral("alsa"), QStringLiteral("no card"), std::nullopt, false};
        std::vector<QString> said;
        QObject::connect(player.get(), &PracticePlayer::noSound,
                         [&](const QString& text, const std::optional<AudioOutputProblem>&) { said.push_back(text); });
        EXPECT_FALSE(player->start());
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said.front(), QString::fromUtf8(c.said));
    }
}

// Connecting with a context object lets Qt drop the connection when that object is deleted, so
// later hits and timer ticks reach no one.
TEST(PracticePlayer, AListenerDestroyedWhilePlayingIsNeverCalledAgain) {
    PlayerFixture f;
    auto player = f.makePlayer();
    int calls = 0;
    auto* listener = new QObject;
    QObject::connect(player.get(), &PracticePlayer::hitHeard, listener, [&calls] { ++calls; });
    ASSERT_TRUE(player->start());
    f.engine.hit(Limb::rightHand, 38);
    delete listener;
    f.engine.hit(Limb::rightHand, 38);
    f.clock.advance(1.0);
    EXPECT_EQ(calls, 1);
    // The same holds one level down, for a session's own listeners.
    auto* sessionListener = new QObject;
    // session() gives the player's PlaybackSession, whose own signals follow the same rule.
    QObject::connect(player->session(), &PlaybackSession::hitHeard, sessionListener, [&calls] { ++calls; });
    delete sessionListener;
    f.engine.hit(Limb::rightHand, 38);
    EXPECT_EQ(calls, 1);
}

// At 90 a 4/4 bar lasts 4 × 60 ÷ 90 = 2.666 s, so the first pass's marker is at 2666 ms. Ten
// milliseconds before it, the player is still counting in. Without a count-in, the marker is at 0,
// yet the states still go countingIn then playing.
TEST(PracticePlayer, CountingInLastsUntilTheFirstPassIsHeard) {
    struct Case {
        bool countIn;
        qint64 firstMarkerMilliseconds; // at 90 the count-in bar lasts 2666 ms
    };
    for (const Case& c : {Case{true, 2666}, Case{false, 0}}) {
        SCOPED_TRACE(c.countIn);
        PlayerFixture f;
        f.store.setIsCountInEnabled(c.countIn);
        auto player = f.makePlayer();
        std::vector<PracticePlayer::State> states;
        QObject::connect(player.get(), &PracticePlayer::stateChanged,
                         [&states](PracticePlayer::State state) { states.push_back(state); });
        ASSERT_TRUE(player->start());
        if (c.firstMarkerMilliseconds > 0) {
            f.engine.advanceTo(c.firstMarkerMilliseconds - 10);
            f.clock.advance(0.1);
            EXPECT_EQ(player->state(), PracticePlayer::State::countingIn);
        }
        f.engine.advanceTo(c.firstMarkerMilliseconds);
        f.clock.advance(0.1);
        EXPECT_EQ(player->state(), PracticePlayer::State::playing);
        EXPECT_EQ(states, (std::vector{PracticePlayer::State::countingIn, PracticePlayer::State::playing}));
    }
}

// The tick keeps its own copy of the marker setting: a change made while a
// pattern plays (the settings screen, another window) reaches it at once.
TEST(PracticePlayer, TheMarkerFollowsItsSettingWhilePlaying) {
    // positionChanged fires only while the marker setting is on, and the setting is changed
    // between steps without restarting play.
    PlayerFixture f;
    auto player = f.makePlayer();
    int steps = 0;
    QObject::connect(player.get(), &PracticePlayer::positionChanged, [&steps] { ++steps; });
    ASSERT_TRUE(player->start());
    for (const bool shown : {true, false, true}) {
        SCOPED_TRACE(shown);
        f.store.setShowPositionMarker(shown);
        steps = 0;
        f.engine.advance(100);
        f.clock.advance(0.1);
        EXPECT_EQ(steps > 0, shown);
    }
}

} // namespace
} // namespace quintavo
