// Playing along on a practice pad in front of a microphone. Goals: a stroke
// judged ≤ 15 ms median after its attack at 256-frame periods; the
// detector ≤ 5 % of a core while playing; a 30-minute take scored in
// ≤ 0.1 × its own length.
#include "EventLoopWait.h"
#include "JackDummyServer.h"
#include "TakeFixtures.h"
#include "TakePlayer.h"
#include "catalogue/DataStore.h"
#include "input/LiveScorer.h"
#include "listening/JackCapture.h"
#include "listening/TakeListening.h"
#include "practice/PatternFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>

namespace {

using namespace quintavo;

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

const test::BuiltTake& padTake(int sampleRate) {
    static test::BuiltTake take = [sampleRate] {
        test::TakeRecipe recipe = test::takeRecipes().front();
        recipe.sampleRate = sampleRate;
        return test::buildTake(recipe);
    }();
    return take;
}

// The detector alone, fed 256 frames at a time as JACK hands them over:
// CPU time of this thread per second of audio is its share of a core.
void DetectorShareOfACore(benchmark::State& state) {
    const test::BuiltTake& take = padTake(48000);
    OnsetDetector detector(OnsetDetector::Settings{});
    std::array<HeardOnset, 8> found{};
    double cpu = 0;
    double audio = 0;
    for (auto _ : state) {
        const double before = threadCpuSeconds();
        for (std::size_t at = 0; at + 256 <= take.samples.size(); at += 256)
            benchmark::DoNotOptimize(detector.process(take.samples.data() + at, 256, found.data(), 8));
        cpu += threadCpuSeconds() - before;
        audio += static_cast<double>(take.samples.size()) / 48000;
    }
    state.counters["coreShare"] = cpu / audio;
}
BENCHMARK(DetectorShareOfACore)->Unit(benchmark::kMillisecond);

// A 30-minute take (the pad take over and over, 16-bit mono at 44.1 kHz,
// written in blocks) listened to and judged as `score --performance-audio`
// does; the ratio of the time taken to the take's length, and the peak
// resident memory, are the counters.
void ScoreThirtyMinuteTake(benchmark::State& state) {
    const test::BuiltTake& take = padTake(44100);
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("long.wav")));
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.constData(), SFM_WRITE, &info);
    const qint64 frames = 30LL * 60 * 44100;
    for (qint64 written = 0; written < frames;)
        written += sf_writef_float(file, take.samples.data(),
                                   std::min<qint64>(static_cast<qint64>(take.samples.size()), frames - written));
    sf_close(file);

    const Pattern& pattern = test::firstPatternOf(QStringLiteral("Rudiments"));
    const auto practice = PracticeFileStrokes::read(PatternFile::lesson(pattern, false, 100),
                                                    PatternFile::lessonBeats(pattern), false);
    MicrophoneScoring scoring;
    scoring.mode = HearingMode::pad;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QString error;
        const auto heard = listenToTake(path, OnsetDetector::Settings{}, scoring.endNanoseconds(*practice), &error);
        const ScoreSummary summary = scoring.score(*practice, *heard);
        benchmark::DoNotOptimize(summary);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["strokesHeard"] = static_cast<double>(heard->onsets.size());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["ofRealTime"] = seconds / static_cast<double>(state.iterations()) / 1800.0;
    state.counters["peakResidentMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(ScoreThirtyMinuteTake)->Unit(benchmark::kMillisecond)->Iterations(1);

// The live path at 256-frame periods: the pad take played into the
// microphone's port by another client, each onset found on JACK's thread,
// handed over, and judged by the live scorer on the main thread. Per
// stroke: the judgement's time on the steady clock minus the stroke's stamp
// (when its attack was captured). Median and worst as counters.
void CaptureToJudgedStroke(benchmark::State& state) {
    test::JackDummyServer server(2, 256);
    if (!server.problem().isEmpty()) {
        state.SkipWithError(server.problem().toUtf8().constData());
        return;
    }
    const test::BuiltTake& take = padTake(test::JackDummyServer::sampleRate);
    const Pattern& pattern = test::firstPatternOf(QStringLiteral("Rudiments"));
    const auto practice = PracticeFileStrokes::read(PatternFile::lesson(pattern, false, 100),
                                                    PatternFile::lessonBeats(pattern), false);
    QString error;
    const auto capture = JackCapture::open(server.name(), QStringLiteral("quintavo-bench-microphone"),
                                           OnsetDetector::Settings{}, &error);
    std::vector<double> delays;
    for (auto _ : state) {
        LiveScorer scorer(*practice, LiveScorer::Settings{}, steadyNanoseconds(), 600'000);
        std::size_t heard = 0;
        capture->watch([&] {
            capture->collectWake();
            CapturedOnset onset;
            while (capture->pop(&onset)) {
                benchmark::DoNotOptimize(scorer.played(KitPiece::snare, onset.stampNanoseconds));
                delays.push_back(static_cast<double>(steadyNanoseconds() - onset.stampNanoseconds) / 1e6);
                ++heard;
            }
        });
        test::TakePlayer player(server.name(), take.samples);
        capture->listenTo(player.portName());
        player.start();
        test::waitUntil([&] { return player.finished() && heard >= take.plantedMs.size() * 97 / 100; }, 60'000);
    }
    std::sort(delays.begin(), delays.end());
    if (!delays.empty()) {
        state.counters["medianMs"] = delays[delays.size() / 2];
        state.counters["worstMs"] = delays.back();
    }
}
BENCHMARK(CaptureToJudgedStroke)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
