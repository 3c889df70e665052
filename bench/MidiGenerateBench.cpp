#include "catalogue/HexLane.h"
#include "sound/MidiGenerator.h"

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

} // namespace

BENCHMARK_MAIN();
