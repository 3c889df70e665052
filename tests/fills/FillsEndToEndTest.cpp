#include "FillsTestSupport.h"

#include "catalogue/DataStore.h"
#include "fills/FillViewController.h"
#include "fills/FillsOnRequest.h"
#include "lesson/LessonViewController.h"
#include "lesson/PlaybackProgressView.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/ProgressStore.h"
#include "sound/AudioPlayback.h"

#include "EventLoopWait.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quintavo {
namespace {

// Runs the event loop until the condition holds; false if it never does
// within the bound (a bound for a broken build, not a timing expectation).
bool runUntil(const std::function<bool()>& condition, int boundMilliseconds = 60'000) {
    return test::waitUntil(condition, boundMilliseconds);
}

bool isShown(double completion) {
    return completion >= 0.0 && completion <= 1.0;
}

// The real program's road: the lesson screen in a window opens the fills
// player as a sheet, and the fills player plays through FluidSynth (its file
// driver).
class FillsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QUINTAVO_AUDIO_DRIVER", "file");
        qputenv("QUINTAVO_AUDIO_FILE", "/dev/null");
        store.registerDefaultSettings();
        services.engine = &engine;
        services.store = &store;
        ASSERT_FALSE(groove.identifier.isEmpty());
        lesson = new LessonViewController(services);
        openFillsOnRequest(*lesson, services);
        lesson->pattern = groove;
        window = std::make_unique<NavigationStack>(lesson);
        window->resize(1280, 800);
        window->show();
        QApplication::processEvents();

        lesson->openFills();
        ASSERT_TRUE(runUntil([&] {
            fills = qobject_cast<FillViewController*>(lesson->presentedScreen());
            return fills != nullptr && fills->isVisible() && fills->currentPageMarker() != nullptr;
        }));
    }

    QTemporaryDir settingsFolder;
    KeyValueStore settings{settingsFolder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    AudioPlayback engine;
    PracticeServices services;
    const Pattern& groove = shippedPatternWithFills(1);
    LessonViewController* lesson = nullptr;
    std::unique_ptr<NavigationStack> window;
    FillViewController* fills = nullptr;
};

// During the fill bar the marker runs over the fill's page while the
// groove's marker is hidden.
TEST_F(FillsEndToEnd, FillPageMarkerRunsDuringTheFillBar) {
    EXPECT_EQ(fills->userTempo(), groove.tempo);

    fills->playButtonAction();
    ASSERT_TRUE(engine.isPlaying());
    double firstFillPosition = -1.0;
    ASSERT_TRUE(runUntil([&] {
        const double page = fills->currentPageMarker()->barCycleCompletion();
        const double main = fills->mainPlaybackProgressView->barCycleCompletion();
        return isShown(page) && !isShown(main) && (firstFillPosition = page) >= 0.0;
    })) << "the fill page's marker never showed";
    ASSERT_TRUE(runUntil([&] {
        const double page = fills->currentPageMarker()->barCycleCompletion();
        return isShown(page) && page != firstFillPosition;
    })) << "the fill page's marker did not move";

    // Closing the lesson stops the fills player too.
    window->hide();
    QApplication::processEvents();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FALSE(fills->isPlaybackTimerRunning());
}

// A drummer who switches to another program and back, by the lesson's
// window, finds Space playing the fills player in front of it, never the
// lesson behind it.
TEST_F(FillsEndToEnd, SpaceAfterComingBackToTheWindowPlaysTheFills) {
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &elsewhere; }));

    window->activateWindow();
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == fills->window(); }));
    QWindow* focused = QGuiApplication::focusWindow();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return engine.isPlaying(); }));
    EXPECT_TRUE(fills->isPlaybackTimerRunning());
    EXPECT_FALSE(lesson->isPositionTimerRunning());
}

} // namespace
} // namespace quintavo
