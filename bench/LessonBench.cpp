// The lesson screen's costs: one frame of the practice player and its views, the time from
// pressing play to the first hit (FluidSynth's file driver takes the first
// non-silent period at the moment it renders it, so the first limb event on
// the main thread marks it), and the screen's CPU and memory while a pattern
// plays for 30 s. Runs on the offscreen platform with the file driver into
// /dev/null and the repository's resources.
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "practice/LessonClock.h"
#include "practice/PracticePlayer.h"
#include "practice/PracticeServices.h"
#include "lesson/LessonViewController.h"
#include "platform/KeyValueStore.h"
#include "progress/ProgressStore.h"
#include "sound/AudioPlayback.h"
#include "sound/PlaybackEngine.h"

#include "SilentSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>

namespace quintavo {
namespace {

// Time stands still; the benchmark runs the start by hand.
class StillClock : public LessonClock {
public:
    double now() const override { return 100.0; }
    TimerId runAfter(double, std::function<void()> task) override {
        tasks[next] = std::move(task);
        return next++;
    }
    TimerId repeat(double period, std::function<void()> task) override {
        if (period < 0.1)
            frameTasks[next] = std::move(task);
        return next++;
    }
    void cancel(TimerId timer) override {
        tasks.erase(timer);
        frameTasks.erase(timer);
    }
    // One frame: what repeats at the display's rate runs once.
    void frame() {
        for (auto& [id, task] : frameTasks)
            task();
    }
    void runPending() {
        auto pending = std::move(tasks);
        tasks.clear();
        for (auto& [id, task] : pending)
            task();
    }

private:
    std::map<TimerId, std::function<void()>> tasks;
    std::map<TimerId, std::function<void()>> frameTasks;
    TimerId next = 1;
};

class SilentEngine final : public PlaybackEngine {
public:
    Result<std::shared_ptr<PlaybackSession>, PlayFailure> play(const QString&, const ChannelFlags&,
                                                                 const AudioDriverSelection*) override {
        auto made = std::make_shared<SilentSession>();
        session = made.get();
        return std::shared_ptr<PlaybackSession>(std::move(made));
    }
    EngineState state() const override { return EngineState::playing; }
    SilentSession* session = nullptr;
};

PracticeServices servicesOf(PlaybackEngine& engine, LessonClock* clock, ProgressStore& store) {
    PracticeServices services;
    services.engine = &engine;
    services.clock = clock;
    services.store = &store;
    services.writeSong = [](const QByteArray&) { return std::optional<QString>(QStringLiteral("song.mid")); };
    return services;
}

// The screen at the program's window size, shown and laid out.
void showLesson(LessonViewController& lesson) {
    lesson.resize(1280, 800);
    lesson.show();
    QApplication::processEvents();
}

struct Settings {
    QTemporaryDir folder;
    KeyValueStore store{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore progress{store, DataStore::shared()};
    Settings() {
        progress.registerDefaultSettings();
        progress.setIsCountInEnabled(false);
        progress.setPracticeTimer(20);
        progress.setPracticeTempoIncrement(5);
    }
};

void BM_PositionTick(benchmark::State& state) {
    Settings settings;
    StillClock clock;
    SilentEngine engine;
    LessonViewController lesson(servicesOf(engine, &clock, settings.progress));
    showLesson(lesson);
    lesson.play();
    clock.runPending();
    // The first pass is heard half a bar ago: every frame moves the marker.
    engine.session->hear(Limb::leftFoot, 24, clock.steadyNanoseconds() - 1'000'000'000);
    int ticks = 0;
    for (auto _ : state) {
        clock.frame();
        // The marker's redraw happens in the event loop, outside the tick.
        if (++ticks % 64 == 0) {
            state.PauseTiming();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    lesson.stopPlayback();
}
BENCHMARK(BM_PositionTick);

bool runUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

void BM_PlayPressToFirstHit(benchmark::State& state) {
    Settings settings;
    AudioPlayback engine;
    PracticeServices services = servicesOf(engine, nullptr, settings.progress);
    services.writeSong = {};
    LessonViewController lesson(services);
    showLesson(lesson);
    bool hit = false;
    QObject::connect(&lesson.player(), &PracticePlayer::hitHeard, [&hit] { hit = true; });
    QObject::connect(&lesson.player(), &PracticePlayer::barStarted, [&hit] { hit = true; });
    for (auto _ : state) {
        hit = false;
        QElapsedTimer clock;
        clock.start();
        lesson.play();
        const bool heard = runUntil([&] { return hit; }, 5000);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!heard)
            state.SkipWithError("no hit within 5 s");
        lesson.stopPlayback();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PlayPressToFirstHit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_PlayingForThirtySeconds(benchmark::State& state) {
    Settings settings;
    AudioPlayback engine;
    PracticeServices services = servicesOf(engine, nullptr, settings.progress);
    services.writeSong = {};
    LessonViewController lesson(services);
    showLesson(lesson);
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        lesson.play();
        runUntil([&] { return clock.elapsed() >= 30'000; }, 31'000);
        const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(wall);
        state.counters["cpu_percent_of_a_core"] = 100.0 * (cpuSeconds() - cpuBefore) / wall;
        lesson.stopPlayback();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["max_resident_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PlayingForThirtySeconds)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace quintavo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUINTAVO_AUDIO_DRIVER", "file");
    qputenv("QUINTAVO_AUDIO_FILE", "/dev/null");
    if (qEnvironmentVariableIsEmpty("QUINTAVO_RESOURCE_DIR"))
        qputenv("QUINTAVO_RESOURCE_DIR", QUINTAVO_SOURCE_DIR "/resources");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
