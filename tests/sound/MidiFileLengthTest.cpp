/*
 * Tests MidiFileLength::read, which reports a file's longest track in ticks, its ticks per quarter
 * and its microseconds per quarter, and the conversion of ticks to milliseconds. Files made by
 * MidiGenerator from shared fixture lanes are checked against a separate test reader and against
 * the tick total FluidSynth's player reaches once it has loaded them. Files built by hand with
 * header() and track() cover forms other writers produce, and malformed bytes must be refused with
 * an error text.
 */
#include "sound/MidiFileLength.h"

#include "SoundTestSupport.h"
#include "StandardMidiFileReader.h"
#include "sound/MidiGenerator.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace quintavo {
namespace {

using test::Hit;
using test::lane;

// Lanes for all four limbs and a one-bar bass; the right-hand lane carries raw bytes ahead of its
// hits, so it does not open with a hit.
MIDI fixtureLanes() {
    MIDI midi;
    midi.leftHand = lane({{480, {0, 38}}, {1440, {0, 38}}});
    midi.leftFoot = lane({{0, {1, 24, 1}}, {960, {1, 44}}});
    midi.rightFoot = lane({{0, {2, 36}}, {960, {2, 36}}});
    midi.rightHand = QByteArray::fromHex("00c303") + lane({{0, {3, 42}}, {240, {3, 42}}, {480, {3, 42}}});
    midi.bass = lane({{0, {5, 40}}});
    midi.bassLoopBars = 1;
    midi.crash = QByteArray::fromHex("3940");
    return midi;
}

struct GeneratedCase {
    const char* name;
    bool countIn;
    qint64 beats;
    qint64 tempo;
    bool withFill;
    qint64 loopCode;
};

// Together these cover count-in on and off, 3 and 4 beats, tempos from 30 to 1200, a fill, and
// loop codes 0, 2 and 3.
const std::vector<GeneratedCase> generatedCases{
    {"lesson at 100", true, 4, 100, false, 2},      {"lesson at 30 without count-in", false, 4, 30, false, 2},
    {"lesson at 300 in 3", true, 3, 300, false, 2}, {"fills, 4 bars", true, 4, 120, true, 3},
    {"single cycle", true, 4, 1200, false, 0},
};

QByteArray generated(const GeneratedCase& c) {
    const MIDI midi = fixtureLanes();
    // A fill, when asked for, reuses the same lanes.
    return MidiGenerator::generate(midi, c.countIn, c.beats, c.tempo,
                                   c.withFill ? std::optional<MIDI>(midi) : std::nullopt, c.loopCode);
}

// Checked against a separate reading of the format.
TEST(MidiFileLength, ReadsLongestTrackAndTempoOfGeneratedFiles) {
    for (const GeneratedCase& c : generatedCases) {
        const QByteArray bytes = generated(c);
        const auto file = test::readStandardMidiFile(bytes, nullptr);
        ASSERT_TRUE(file) << c.name;
        qint64 longest = 0;
        for (const test::MidiTrack& track : file->tracks)
            longest = std::max(longest, track.lengthInTicks);
        QString error;
        const std::optional<MidiFileLength> length = MidiFileLength::read(bytes, &error);
        ASSERT_TRUE(length) << c.name << ": " << qPrintable(error);
        EXPECT_EQ(length->longestTrackTicks, longest) << c.name;
        EXPECT_EQ(length->ticksPerQuarter, 480) << c.name;
        // Integer division: tempo 100 gives 600'000, tempo 30 gives 2'000'000, tempo 1200 gives
        // 50'000.
        EXPECT_EQ(length->microsecondsPerQuarter, 60'000'000 / c.tempo) << c.name;
    }
}

// The engine's length has to be the one FluidSynth itself arrives at once it
// has loaded the file, or the screens would stop early or late.
TEST(MidiFileLength, AgreesWithFluidSynthsOwnCount) {
    // The settings outlive every synth made from them in the loop and are released by the deleter
    // on any exit from the test.
    std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(),
                                                                            delete_fluid_settings);
    // No sound font is needed to count ticks; spare the log its complaints.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    for (const GeneratedCase& c : generatedCases) {
        const QByteArray bytes = generated(c);
        fluid_synth_t* synth = new_fluid_synth(settings.get());
        fluid_player_t* player = new_fluid_player(synth);
        ASSERT_EQ(fluid_player_add_mem(player, bytes.constData(), static_cast<size_t>(bytes.size())),
                  FLUID_OK);
        ASSERT_EQ(fluid_player_play(player), FLUID_OK);
        // The player loads the file on its first callback inside rendering.
        std::vector<float> block(2 * 64);
        // Renders 64 frames into one interleaved buffer, left samples from offset 0 and right from
        // offset 1, each stepping by 2, which is why the block holds 2 × 64 floats.
        fluid_synth_write_float(synth, 64, block.data(), 0, 2, block.data(), 1, 2);
        const int fluidTicks = fluid_player_get_total_ticks(player);
        delete_fluid_player(player);
        delete_fluid_synth(synth);
        const std::optional<MidiFileLength> length = MidiFileLength::read(bytes);
        ASSERT_TRUE(length) << c.name;
        // A count above zero shows the render above made the player load the file.
        EXPECT_GT(fluidTicks, 0) << c.name;
        EXPECT_EQ(length->longestTrackTicks, fluidTicks) << c.name;
    }
    fluid_set_log_function(FLUID_WARN, fluid_default_log_function, nullptr);
}

QByteArray header(quint16 tracks, quint16 division) {
    // A fixed prefix, then the track count and the division, each as two big-endian bytes:
    // division 480 = 0x01E0 appends 0x01 then 0xE0.
    QByteArray bytes = QByteArray::fromHex("4d546864000000060001");
    bytes.append(static_cast<char>(tracks >> 8)).append(static_cast<char>(tracks & 0xFF));
    bytes.append(static_cast<char>(division >> 8)).append(static_cast<char>(division & 0xFF));
    return bytes;
}

QByteArray track(const QByteArray& events) {
    QByteArray bytes = QByteArray::fromHex("4d54726b");
    const auto size = static_cast<quint32>(events.size());
    // Four-byte big-endian length of the events, so 17 bytes of events give 00 00 00 11.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((size >> shift) & 0xFF));
    return bytes + events;
}

// Files other programs write: running status, system exclusive, tempo in a
// later track, no tempo at all, chunks of other kinds.
TEST(MidiFileLength, ReadsTheFormsOtherWritersUse) {
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 ticks;
        qint64 microsecondsPerQuarter;
        qint64 division;
    };
    // Each case gives the longest track's ticks, the expected microseconds per quarter, and the
    // division passed to header(), which read must hand back unchanged.
    const std::vector<Case> cases{
        {"running status", header(1, 96) + track(QByteArray::fromHex("00903c40603c00603e40603e0000ff2f00")),
         288, 500'000, 96},
        {"system exclusive and an unknown meta event",
         header(1, 480) + track(QByteArray::fromHex("00f0057e7f09017f8360ff7f03010203836090250000ff2f00")),
         960, 500'000, 480},
        {"tempo in the second track, no end of track in the first",
         header(2, 480) + track(QByteArray::fromHex("8f00902500")) +
             track(QByteArray::fromHex("00ff51030f424000ff2f00")),
         1920, 1'000'000, 480},
        {"first tempo wins",
         header(1, 480) + track(QByteArray::fromHex("00ff51030f42408360ff510307a12000ff2f00")), 480,
         1'000'000, 480},
        {"a foreign chunk is skipped",
         header(1, 480) + QByteArray::fromHex("58595a5a00000002abcd") +
             track(QByteArray::fromHex("8360ff2f00")),
         480, 500'000, 480},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<MidiFileLength> length = MidiFileLength::read(c.bytes, &error);
        ASSERT_TRUE(length) << c.name << ": " << qPrintable(error);
        EXPECT_EQ(length->longestTrackTicks, c.ticks) << c.name;
        EXPECT_EQ(length->microsecondsPerQuarter, c.microsecondsPerQuarter) << c.name;
        EXPECT_EQ(length->ticksPerQuarter, c.division) << c.name;
    }
}

TEST(MidiFileLength, RejectsBytesThatAreNoMidiFile) {
    // Cut-down copies of this valid file: its first 10 bytes are less than a full header, and
    // without its last 5 bytes the final track is shorter than its stated length.
    const QByteArray good = MidiGenerator::generate(fixtureLanes(), true, 4, 100, std::nullopt, 0);
    // A division with the top bit set, as 0xE728, selects SMPTE timing in the Standard MIDI File
    // format rather than ticks per quarter, and read refuses it.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"empty", QByteArray()},
        {"a WAV file", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"short header", good.left(10)},
        {"track cut short", good.left(good.size() - 5)},
        {"SMPTE time", header(1, 0xE728) + track(QByteArray::fromHex("00ff2f00"))},
        {"data byte without a status", header(1, 480) + track(QByteArray::fromHex("003c4000ff2f00"))},
        {"delta time longer than four bytes",
         header(1, 480) + track(QByteArray::fromHex("ffffffff7f902500"))},
        {"meta event longer than its track", header(1, 480) + track(QByteArray::fromHex("00ff0320616263"))},
    };
    for (const auto& [name, bytes] : cases) {
        QString error;
        EXPECT_FALSE(MidiFileLength::read(bytes, &error)) << name;
        // A refusal must also explain itself: the error text may not stay empty.
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

TEST(MidiFileLength, MillisecondsAreCutNotRounded) {
    // Default-constructed; milliseconds() takes the ticks and the tempo as arguments.
    MidiFileLength length;
    const std::vector<std::tuple<qint64, qint64, qint64>> cases{
        // ticks, microseconds per quarter, expected milliseconds
        {480, 500'000, 500},
        {1, 500'000, 1},       // 1.0416… ms
        {479, 1'000'000, 997}, // 997.9 ms
        {3, 600'000 / 3, 1},   // 1.25 ms at 300 beats per minute
        {1'728'000, 600'000, 2'160'000},
    };
    // The expectations work out with 480 ticks per quarter, cut rather than rounded: 479 ×
    // 1'000'000 / 480 = 997'916 µs gives 997 ms, and 1'728'000 × 600'000 / 480 = 2'160'000'000 µs,
    // a product that needs 64 bits, gives 2'160'000 ms.
    for (const auto& [ticks, tempo, expected] : cases)
        EXPECT_EQ(length.milliseconds(ticks, tempo), expected) << ticks << " ticks at " << tempo;
}

} // namespace
} // namespace quintavo
