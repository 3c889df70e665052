#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "lesson/LessonViewController.h"
#include "lesson/PlaybackProgressView.h"
#include "practice/LessonClock.h"
#include "practice/PracticeForm.h"
#include "practice/PracticePlayer.h"
#include "platform/KeyValueStore.h"
#include "progress/ProgressStore.h"
#include "sound/AudioPlayback.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace quintavo {
namespace {

// Runs the event loop until the condition holds; the timeout only ends a
// test that would otherwise hang.
bool runUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 20000) {
    return test::waitUntil(condition, timeoutMilliseconds);
}

// The lesson screen shown at the program's size over a real engine with
// FluidSynth's file driver and a settings file of its own.
class LessonWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("QUINTAVO_AUDIO_DRIVER", "file");
        qputenv("QUINTAVO_AUDIO_FILE", "/dev/null");
        qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
        store.registerDefaultSettings();
        store.setIsCountInEnabled(false);
        services.engine = &engine;
        services.store = &store;
        lesson = std::make_unique<LessonViewController>(services);
        lesson->resize(1280, 800);
        lesson->show();
        ASSERT_TRUE(runUntil([&] { return lesson->isVisible(); }));
    }

    QTemporaryDir folder;
    KeyValueStore settings{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    AudioPlayback engine;
    PracticeServices services;
    std::unique_ptr<LessonViewController> lesson;
};

// The whole road on the real window: the play button writes the file, the
// real engine plays it through FluidSynth's file driver, the hits light the
// kit and the marker runs over the notation.
TEST_F(LessonWindow, PlayingAGrooveLightsTheKitAndMovesTheMarker) {
    LessonViewController& lesson = *this->lesson;
    ASSERT_FALSE(lesson.pattern.midi.rightHand.isEmpty()) << "the first pattern is a groove";

    lesson.playButton->click();
    std::set<double> markerPlaces;
    bool kitLit = false;
    const bool seen = runUntil([&] {
        const DrumSetFlags& flags = lesson.drumSetView->animator().flags();
        DrumSetFlags onlyPedal;
        onlyPedal.hiHatFoot = flags.hiHatFoot;
        kitLit = kitLit || flags != onlyPedal;
        const double marker = lesson.playbackProgressView->barCycleCompletion();
        if (marker >= 0 && marker < 1)
            markerPlaces.insert(marker);
        return kitLit && markerPlaces.size() >= 10;
    });
    EXPECT_TRUE(seen) << "kit lit: " << kitLit << ", marker places: " << markerPlaces.size();
    EXPECT_EQ(lesson.playButtonSymbol(), QStringLiteral("stop.fill"));
    EXPECT_TRUE(engine.isPlaying());

    lesson.playButton->click();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(lesson.playButtonSymbol(), QStringLiteral("play.fill"));
    EXPECT_LT(lesson.playbackProgressView->barCycleCompletion(), 0);
}

// Another player on the same engine (the fills player over the lesson, the
// settings' test sound) plays in a session of its own: the lesson's kit
// stays dark, and when that session ends nothing is left lit.
TEST_F(LessonWindow, AnotherSessionNeverLightsTheLessonsKit) {
    LessonViewController& lesson = *this->lesson;

    // The lesson played once and stopped: its listeners are still alive.
    lesson.playButton->click();
    ASSERT_TRUE(runUntil([&] { return engine.isPlaying(); }));
    lesson.playButton->click();

    EventLoopClock clock;
    PracticePlayer other(PracticePlayer::Dependencies{&engine, &clock, &store, {}, nullptr, nullptr});
    other.setForm(std::make_unique<LessonForm>(lesson.pattern));
    int otherHits = 0;
    QObject::connect(&other, &PracticePlayer::hitHeard, &other, [&otherHits] { ++otherHits; });
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(runUntil([&] { return otherHits >= 8; }));
    EXPECT_EQ(lesson.drumSetView->animator().flags(), DrumSetFlags{}) << "the lesson's kit stays dark";
    EXPECT_EQ(lesson.playButtonSymbol(), QStringLiteral("play.fill"));
    other.stop();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(lesson.drumSetView->animator().flags(), DrumSetFlags{});
}

} // namespace
} // namespace quintavo
