#include "catalogue/HexLane.h"
#include "sound/MidiGenerator.h"

#include <QElapsedTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

using quintavo::hexLaneBytes;
using quintavo::MIDI;
using quintavo::MidiGenerator;

// A one-bar 4/4 rock groove as the catalogue stores it: hi-hat eighths, snare
// on 2 and 4, kick on 1 and 3, and the bar marker (note 24) on the left foot.
MIDI rockGroove() {
    MIDI midi;
    midi.rightHand = hexLaneBytes(u"00 93 2A 50 81 70 93 2A 00  00 93 2A 40 81 70 93 2A 00"
                                  u"00 93 2A 50 81 70 93 2A 00  00 93 2A 40 81 70 93 2A 00"
                                  u"00 93 2A 50 81 70 93 2A 00  00 93 2A 40 81 70 93 2A 00"
                                  u"00 93 2A 50 81 70 93 2A 00  00 93 2A 40 81 70 93 2A 00");
    midi.leftHand = hexLaneBytes(u"83 60 90 26 64 83 60 90 26 00 83 60 90 26 64 83 60 90 26 00");
    midi.rightFoot = hexLaneBytes(u"00 92 24 64 87 40 92 24 00 00 92 24 64 87 40 92 24 00");
    midi.leftFoot = hexLaneBytes(u"00 91 18 01 8F 00 91 18 00");
    midi.crash = hexLaneBytes(u"39 40");
    return midi;
}

// What the lesson screen asks for on every press of play.
void generateLessonSong(benchmark::State& state) {
    const MIDI groove = rockGroove();
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray file = MidiGenerator::generate(groove, true, 4, 120, std::nullopt, 2);
        benchmark::DoNotOptimize(file.data());
        size = file.size();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["fileBytes"] = static_cast<double>(size);
}
BENCHMARK(generateLessonSong)->Unit(benchmark::kMicrosecond);

// The floor: copying as many bytes as the lesson file has.
void memcpyLessonSongSize(benchmark::State& state) {
    const auto size =
        static_cast<std::size_t>(MidiGenerator::generate(rockGroove(), true, 4, 120, std::nullopt, 2).size());
    const std::vector<char> source(size, 0x5A);
    std::vector<char> target(size);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(memcpyLessonSongSize)->Unit(benchmark::kMicrosecond);

// Every option of the click on at once: accents, sixteenths, a cowbell at a
// lower level, a 2-on/2-off gap with the band silent, and 30 % of the beats
// muted at random.
quintavo::MidiFileStyle everyClickOption() {
    quintavo::MidiFileStyle style;
    style.timeSignature = QStringLiteral("4/4");
    style.click.accent = true;
    style.click.subdivision = quintavo::ClickOptions::Subdivision::sixteenths;
    style.click.sound = quintavo::ClickOptions::Sound::cowbell;
    style.click.levelPercent = 60;
    style.click.gapOnBars = 2;
    style.click.gapOffBars = 2;
    style.click.bandSilentInGaps = true;
    style.click.randomMutePercent = 30;
    style.click.randomMuteSeed = 9;
    return style;
}

double medianOf(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The half-hour lesson file with every click option on, as a multiple of the
// plain file generated alternately in the same run (so that whatever else the
// machine does weighs on both alike); the ratio of their medians is the
// figure. Goal: ratio <= 2.
void shapedClickAgainstPlainFile(benchmark::State& state) {
    const MIDI groove = rockGroove();
    const quintavo::MidiFileStyle shaped = everyClickOption();
    const quintavo::MidiFileStyle plain{QStringLiteral("4/4"), 127, {}};
    constexpr int rounds = 41;
    for (auto _ : state) {
        std::vector<double> shapedTimes;
        std::vector<double> plainTimes;
        qint64 shapedSize = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            QByteArray file = MidiGenerator::generate(groove, true, 4, 120, std::nullopt, 2, plain);
            benchmark::DoNotOptimize(file.data());
            plainTimes.push_back(static_cast<double>(timer.nsecsElapsed()));
            timer.start();
            QByteArray shapedFile = MidiGenerator::generate(groove, true, 4, 120, std::nullopt, 2, shaped);
            benchmark::DoNotOptimize(shapedFile.data());
            shapedTimes.push_back(static_cast<double>(timer.nsecsElapsed()));
            shapedSize = shapedFile.size();
        }
        state.SetIterationTime(medianOf(shapedTimes) / 1e9);
        state.counters["shaped_us"] = medianOf(shapedTimes) / 1000;
        state.counters["plain_us"] = medianOf(plainTimes) / 1000;
        state.counters["ratio"] = medianOf(shapedTimes) / medianOf(plainTimes);
        state.counters["fileBytes"] = static_cast<double>(shapedSize);
    }
}
BENCHMARK(shapedClickAgainstPlainFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
