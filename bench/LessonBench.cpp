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

#include "EventLoopWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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
        const bool heard = test::waitUntil([&] { return hit; }, 5000);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!heard)
            state.SkipWithError("no hit within 5 s");
        lesson.stopPlayback();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PlayPressToFirstHit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// CPU seconds of this process (RUSAGE_SELF) or of its waited-for children.
double cpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The lesson screen over the real engine (the file driver into /dev/null),
// shown at the program's size.
struct PlayingLesson {
    Settings settings;
    AudioPlayback engine;
    LessonViewController lesson{[this] {
        PracticeServices services = servicesOf(engine, nullptr, settings.progress);
        services.writeSong = {};
        return services;
    }()};
    PlayingLesson() { showLesson(lesson); }
};

void BM_PlayingForThirtySeconds(benchmark::State& state) {
    PlayingLesson playing;
    LessonViewController& lesson = playing.lesson;
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        lesson.play();
        test::runEventLoopFor(30'000);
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

// The screen's CPU while the first pattern plays, as a multiple of
// `quintavo-cli play` playing the same pattern through the same driver (the
// file driver into /dev/null, which renders in real time). The two take
// turns, 20 s each, three times; the ratio of their totals is the figure.
// Goal: ≤ 1.5.
void BM_PlayingAgainstTheCommandLine(benchmark::State& state) {
    constexpr int seconds = 20;
    PlayingLesson playing;
    LessonViewController& lesson = playing.lesson;
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/quintavo-cli");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUINTAVO_SETTINGS_FILE"), playing.settings.folder.filePath(QStringLiteral("cli.json")));
    for (auto _ : state) {
        double screen = 0;
        double commandLine = 0;
        for (int turn = 0; turn < 3; ++turn) {
            QProcess play;
            play.setProcessEnvironment(environment);
            play.setStandardOutputFile(QProcess::nullDevice());
            play.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
            play.start(cli, {QStringLiteral("play"), lesson.pattern.identifier, QStringLiteral("--no-count-in"),
                             QStringLiteral("--minutes"), QString::number(seconds / 60.0)});
            if (!play.waitForFinished(seconds * 3000) || play.exitStatus() != QProcess::NormalExit ||
                play.exitCode() != 0) {
                const std::string why = QStringLiteral("quintavo-cli play failed (%1, exit code %2)")
                                            .arg(play.errorString())
                                            .arg(play.exitCode())
                                            .toStdString();
                state.SkipWithError(why.c_str());
                return;
            }
            commandLine += cpuSeconds(RUSAGE_CHILDREN) - childBefore;

            const double before = cpuSeconds();
            lesson.play();
            test::runEventLoopFor(seconds * 1000);
            lesson.stopPlayback();
            screen += cpuSeconds() - before;
        }
        state.SetIterationTime(screen);
        state.counters["screen_cpu_percent"] = 100.0 * screen / (3 * seconds);
        state.counters["cli_cpu_percent"] = 100.0 * commandLine / (3 * seconds);
        state.counters["ratio"] = screen / commandLine;
    }
}
BENCHMARK(BM_PlayingAgainstTheCommandLine)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Resident memory of the screen idle and while playing, without a kit input.
// Goals: ≤ 70 MB idle, ≤ 90 MB playing.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void BM_ResidentMemory(benchmark::State& state) {
    PlayingLesson playing;
    LessonViewController& lesson = playing.lesson;
    for (auto _ : state) {
        test::runEventLoopFor(1000);
        state.counters["idle_mb"] = residentMegabytes();
        lesson.play();
        test::runEventLoopFor(5000);
        state.counters["playing_mb"] = residentMegabytes();
        lesson.stopPlayback();
    }
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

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
