#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "lesson/LessonViewController.h"
#include "lesson/PlaybackProgressView.h"
#include "platform/KeyValueStore.h"
#include "progress/ProgressStore.h"
#include "sound/AudioPlayback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

namespace quintavo {
namespace {

// Runs the event loop until the condition holds; the timeout only ends a
// test that would otherwise hang.
bool runUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// The whole road on the real window: the play button writes the file, the
// real engine plays it through FluidSynth's file driver, the hits light the
// kit and the marker runs over the notation.
TEST(LessonWindow, PlayingAGrooveLightsTheKitAndMovesTheMarker) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qputenv("QUINTAVO_AUDIO_DRIVER", "file");
    qputenv("QUINTAVO_AUDIO_FILE", "/dev/null");
    qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
    KeyValueStore settings(folder.filePath(QStringLiteral("settings.json")));
    ProgressStore store(settings, DataStore::shared());
    store.registerDefaultSettings();
    store.setIsCountInEnabled(false);

    LessonViewController lesson({nullptr, nullptr, &store});
    lesson.resize(1280, 800);
    lesson.show();
    ASSERT_TRUE(runUntil([&] { return lesson.isVisible(); }));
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
    EXPECT_TRUE(AudioPlayback::shared().isPlaying());

    lesson.playButton->click();
    EXPECT_FALSE(AudioPlayback::shared().isPlaying());
    EXPECT_EQ(lesson.playButtonSymbol(), QStringLiteral("play.fill"));
    EXPECT_LT(lesson.playbackProgressView->barCycleCompletion(), 0);
}

} // namespace
} // namespace quintavo
