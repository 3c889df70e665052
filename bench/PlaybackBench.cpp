// The playback engine's costs: starting playback until sound runs, the
// playback callback per event (and proof that it never allocates), carrying
// an event from the audio thread to the main thread, and rendering a lesson
// file offline next to Debian's `fluidsynth -F` on the same file and font.
//
// Runs headless: FluidSynth's file driver into /dev/null, and the
// repository's resources unless QUINTAVO_RESOURCE_DIR names others.
#include "catalogue/Constants.h"
#include "catalogue/DataStore.h"
#include "sound/AudioPlayback.h"
#include "sound/LimbEventQueue.h"
#include "sound/MidiFileLength.h"
#include "sound/MidiGenerator.h"
#include "sound/OfflineRenderer.h"
#include "sound/PlaybackCallback.h"
#include "sound/PlaybackSession.h"

#include "SilentSession.h"
#include "sound/ShippedSoundFont.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

// Every allocation of the process goes through these, so that a stretch of
// code can be checked for allocating: glibc's own entry points do the work,
// and a per-thread switch decides what is counted.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace {

thread_local bool countingAllocations = false;
thread_local long allocationCount = 0;

void noteAllocation() {
    if (countingAllocations)
        ++allocationCount;
}

} // namespace

extern "C" void* malloc(size_t size) noexcept {
    noteAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept {
    noteAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size) noexcept {
    noteAllocation();
    return __libc_realloc(pointer, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** pointer, size_t alignment, size_t size) noexcept {
    noteAllocation();
    *pointer = __libc_memalign(alignment, size);
    return *pointer != nullptr ? 0 : ENOMEM;
}

namespace {

using namespace quintavo;
using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(share * static_cast<double>(values.size())))];
}

// The engine's console lines would drown the report; they go to /dev/null
// while an engine benchmark runs.
class QuietStdout {
public:
    QuietStdout() : saved(::dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved;
};

// The first groove of the shipped catalogue with lanes for all four limbs.
const Pattern* realPattern() {
    for (const SubGenre& subGenre : DataStore::shared().genres.first().subGenres)
        for (const Pattern& pattern : subGenre.patterns)
            if (!pattern.midi.leftHand.isEmpty() && !pattern.midi.leftFoot.isEmpty() &&
                !pattern.midi.rightFoot.isEmpty() && !pattern.midi.rightHand.isEmpty())
                return &pattern;
    return nullptr;
}

// The half-hour file the lesson screen plays for that groove.
QByteArray lessonSong() {
    const Pattern* pattern = realPattern();
    if (pattern == nullptr)
        return {};
    const qint64 tempo = std::clamp(pattern->tempo, K::minimumTempo, K::maximumTempo);
    return MidiGenerator::generate(pattern->midi, true, pattern->beatsPerBar(), tempo, std::nullopt, 2);
}

QTemporaryDir& scratch() {
    static QTemporaryDir directory;
    return directory;
}

QString writeScratch(const QString& name, const QByteArray& bytes) {
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Press of play to sound: play() builds the synthesizer, loads the shipped
// font, adds the file and starts the driver; its return is when the driver
// runs. The first hit on the main thread also waits for the first audio
// block and the trip through the event queue.
void playUntilTheDriverRuns(benchmark::State& state) {
    const QString song = writeScratch(QStringLiteral("song.mid"), lessonSong());
    AudioPlayback engine;
    bool hit = false;
    std::vector<double> playReturns;
    std::vector<double> firstHits;
    QuietStdout quiet;
    for (auto _ : state) {
        hit = false;
        const Clock::time_point start = Clock::now();
        auto played = engine.play(song, {true, true, true, true, true, true});
        const Clock::time_point returned = Clock::now();
        if (!played) {
            state.SkipWithError("play failed: no sound font or no audio output");
            break;
        }
        QObject::connect(played->get(), &PlaybackSession::hitHeard, [&hit] { hit = true; });
        test::waitUntil([&hit] { return hit; }, 2000);
        const Clock::time_point firstHit = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(returned - start).count());
        playReturns.push_back(milliseconds(returned - start));
        firstHits.push_back(milliseconds(firstHit - start));
        (*played)->stop();
    }
    state.counters["playReturnMedianMs"] = median(playReturns);
    state.counters["firstHitMedianMs"] = median(firstHits);
}
BENCHMARK(playUntilTheDriverRuns)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A synthesizer with the shipped font and a mix of events as the files hold
// them: note-ons and their releases on the four limb channels, the bar
// marker, the metronome, the bass, the crash and a program change.
class EventMix {
public:
    EventMix() : settings(new_fluid_settings()), synth(new_fluid_synth(settings)) {
        const std::optional<QString> font = ShippedSoundFont::path();
        loaded =
            font && ShippedSoundFont::loadInto(synth, ShippedSoundFont::fileNameBytes(*font)) != FLUID_FAILED;
        struct Raw {
            int type, channel, key, velocity;
        };
        const std::vector<Raw> mix{
            {0x90, 0, 38, 100}, {0x90, 0, 38, 0}, {0x90, 1, 24, 1},  {0x90, 1, 44, 80},
            {0x90, 2, 36, 110}, {0x90, 2, 36, 0}, {0x90, 3, 42, 90}, {0x90, 3, 42, 0},
            {0x90, 4, 37, 70},  {0x90, 4, 37, 0}, {0x90, 5, 40, 90}, {0x90, 5, 40, 0},
            {0x90, 9, 57, 64},  {0xC0, 3, 3, 0},  {0x90, 1, 44, 0},  {0x90, 1, 24, 0},
        };
        for (const Raw& raw : mix) {
            fluid_midi_event_t* event = new_fluid_midi_event();
            fluid_midi_event_set_type(event, raw.type);
            fluid_midi_event_set_channel(event, raw.channel);
            fluid_midi_event_set_key(event, raw.key);
            fluid_midi_event_set_velocity(event, raw.velocity);
            events.push_back(event);
        }
    }
    ~EventMix() {
        for (fluid_midi_event_t* event : events)
            delete_fluid_midi_event(event);
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    EventMix(const EventMix&) = delete;
    EventMix& operator=(const EventMix&) = delete;

    // The events through the handler, timed, with the allocations counted;
    // then (untimed) 46 ms of audio, so that voices end as they do in
    // playback instead of piling up to the polyphony limit.
    template <typename Handler>
    void run(benchmark::State& state, Handler handle, const std::function<void()>& afterBlock) {
        constexpr int frames = 2048;
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        long allocations = 0;
        double timedSeconds = 0;
        std::int64_t handled = 0;
        for (auto _ : state) {
            countingAllocations = true;
            allocationCount = 0;
            const Clock::time_point start = Clock::now();
            for (fluid_midi_event_t* event : events)
                benchmark::DoNotOptimize(handle(event));
            const Clock::time_point end = Clock::now();
            countingAllocations = false;
            allocations += allocationCount;
            handled += static_cast<std::int64_t>(events.size());
            const double seconds = std::chrono::duration<double>(end - start).count();
            timedSeconds += seconds;
            state.SetIterationTime(seconds);
            fluid_synth_write_float(synth, frames, left.data(), 0, 1, right.data(), 0, 1);
            if (afterBlock)
                afterBlock();
        }
        state.SetItemsProcessed(handled);
        state.counters["nsPerEvent"] = handled > 0 ? timedSeconds * 1e9 / static_cast<double>(handled) : 0;
        state.counters["allocations"] = static_cast<double>(allocations);
    }

    fluid_settings_t* settings;
    fluid_synth_t* synth;
    bool loaded = false;
    std::vector<fluid_midi_event_t*> events;
};

// The playback callback itself; "allocations" counts every malloc in it,
// FluidSynth's included, over all the timed calls.
void playbackCallbackPerEvent(benchmark::State& state) {
    EventMix mix;
    if (!mix.loaded) {
        state.SkipWithError("the shipped sound font is missing");
        return;
    }
    ChannelSwitches switches;
    switches.set(2, false); // one muted limb, as in practice
    LimbEventQueue queue;
    PlaybackContext context{mix.synth, &switches, &queue};
    mix.run(
        state, [&](fluid_midi_event_t* event) { return handlePlaybackEvent(&context, event); },
        [&] { queue.deliverPending(); });
}
BENCHMARK(playbackCallbackPerEvent)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same events straight into the synthesizer, as FluidSynth's player does
// without a callback: the part of the cost that is FluidSynth's own.
void synthesizerAlonePerEvent(benchmark::State& state) {
    EventMix mix;
    if (!mix.loaded) {
        state.SkipWithError("the shipped sound font is missing");
        return;
    }
    mix.run(state, [&](fluid_midi_event_t* event) { return fluid_synth_handle_midi_event(mix.synth, event); },
            {});
}
BENCHMARK(synthesizerAlonePerEvent)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Our own share of the callback: the ring push and the coalesced wake-up,
// drained once per 16 events as a main thread would.
void queuePostPerEvent(benchmark::State& state) {
    LimbEventQueue queue;
    long allocations = 0;
    for (auto _ : state) {
        countingAllocations = true;
        allocationCount = 0;
        for (int n = 0; n < 16; ++n)
            queue.post({PlaybackEvent::Kind::limbNote, 3, 42, static_cast<quint8>(n)});
        countingAllocations = false;
        allocations += allocationCount;
        state.PauseTiming();
        queue.deliverPending();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 16);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(queuePostPerEvent);

// A session hands each heard hit to its listeners (kit, marker, scorer,
// journal): what routing through a session adds per event, against a lone
// direct call. Goal: at most 5 µs per event with four listeners.
void sessionRoutesAnEventToListeners(benchmark::State& state) {
    SilentSession session;
    std::vector<std::unique_ptr<QObject>> listeners;
    qint64 heard = 0;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<QObject>());
        QObject::connect(&session, &PlaybackSession::hitHeard, listeners.back().get(),
                         [&heard](Limb, int note, qint64 at) { heard += note + at; });
    }
    qint64 at = 0;
    for (auto _ : state)
        session.hear(Limb::rightHand, 38, ++at);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(sessionRoutesAnEventToListeners)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// From the audio thread's post to the main thread's listener: another thread
// posts an event every millisecond while the main thread sleeps in its event
// loop, as the lesson screen does between its 60 Hz ticks.
void eventReachesTheMainThread(benchmark::State& state) {
    constexpr int count = 2000;
    std::vector<Clock::time_point> posted(count);
    std::vector<double> latencies;
    latencies.reserve(count);
    for (auto _ : state) {
        LimbEventQueue queue;
        latencies.clear();
        queue.setSink([&](const PlaybackEvent& event) {
            const int sequence = event.key | (event.velocity << 7);
            latencies.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - posted[sequence]).count());
        });
        queue.watch();
        std::thread audio([&] {
            for (int n = 0; n < count; ++n) {
                posted[static_cast<size_t>(n)] = Clock::now();
                queue.post({PlaybackEvent::Kind::limbNote, 0, static_cast<quint8>(n & 0x7F),
                            static_cast<quint8>(n >> 7)});
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        QEventLoop loop;
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, &loop, [&] {
            if (latencies.size() == static_cast<size_t>(count))
                loop.quit();
        });
        done.start(50);
        loop.exec();
        audio.join();
    }
    state.counters["medianMicroseconds"] = median(latencies);
    state.counters["p99Microseconds"] = percentile(latencies, 0.99);
    state.counters["maxMicroseconds"] = percentile(latencies, 1.0);
}
BENCHMARK(eventReachesTheMainThread)->Iterations(1)->Unit(benchmark::kMillisecond);

double lessonSeconds(const QByteArray& song) {
    const std::optional<MidiFileLength> length = MidiFileLength::read(song);
    return length ? static_cast<double>(
                        length->milliseconds(length->longestTrackTicks, length->microsecondsPerQuarter)) /
                        1000.0
                  : 0.0;
}

// Our offline renderer on the half-hour lesson file, into a 16-bit WAV.
void renderLessonOffline(benchmark::State& state) {
    const QByteArray song = lessonSong();
    const QString midi = writeScratch(QStringLiteral("lesson.mid"), song);
    const QString wav = scratch().filePath(QStringLiteral("ours.wav"));
    double wallSeconds = 0;
    for (auto _ : state) {
        OfflineRenderer renderer;
        QString error;
        const Clock::time_point start = Clock::now();
        if (!renderer.render(midi, wav, {}, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["audioSeconds"] = lessonSeconds(song);
    state.counters["timesRealTime"] = wallSeconds > 0 ? lessonSeconds(song) / wallSeconds : 0;
}
BENCHMARK(renderLessonOffline)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Debian's command on the same file and font: fluidsynth -F renders as fast
// as it can with its defaults.
void renderLessonWithFluidsynthCommand(benchmark::State& state) {
    const QByteArray song = lessonSong();
    const QString midi = writeScratch(QStringLiteral("lesson.mid"), song);
    const QString wav = scratch().filePath(QStringLiteral("theirs.wav"));
    const std::optional<QString> font = ShippedSoundFont::path();
    double wallSeconds = 0;
    for (auto _ : state) {
        QProcess fluidsynth;
        const Clock::time_point start = Clock::now();
        fluidsynth.start(QStringLiteral("fluidsynth"),
                         {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-q"),
                          QStringLiteral("-F"), wav, font.value_or(QString()), midi});
        if (!font || !fluidsynth.waitForStarted() || !fluidsynth.waitForFinished(-1) ||
            fluidsynth.exitCode() != 0) {
            state.SkipWithError("fluidsynth -F failed (is the fluidsynth package installed?)");
            break;
        }
        wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["audioSeconds"] = lessonSeconds(song);
    state.counters["timesRealTime"] = wallSeconds > 0 ? lessonSeconds(song) / wallSeconds : 0;
}
BENCHMARK(renderLessonWithFluidsynthCommand)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QUINTAVO_RESOURCE_DIR"))
        qputenv("QUINTAVO_RESOURCE_DIR", QUINTAVO_SOURCE_DIR "/resources");
    qputenv("QUINTAVO_AUDIO_DRIVER", "file");
    qputenv("QUINTAVO_AUDIO_FILE", "/dev/null");
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
