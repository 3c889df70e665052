// The builder's reading, flattening and writing on a small font made here,
// with every result played through FluidSynth where sound is the question.
#include "SoundFontBuilder.h"

#include "SoundFontParser.h"
#include "SoundFontWriter.h"
#include "SynthRenderer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace quintavo {
namespace {

// Packs the low key into the low byte and the high key into the high byte: range(36, 40) is
// 0x2824. The unsigned cast keeps the bit pattern intact.
qint16 range(int low, int high) {
    return static_cast<qint16>(static_cast<quint16>(low | high << 8));
}

// A tone of `frequency` Hz lasting `seconds`, fading out so that it ends in silence.
void appendTone(SoundFont& font, const std::string& name, double frequency, double seconds) {
    constexpr quint32 rate = 44100;
    // Truncates the frame count, so 0.4 s gives 17640 frames.
    const auto frames = static_cast<quint32>(seconds * rate);
    // sampleData holds 16-bit points, so its byte count halved is the index of this tone's first
    // point.
    const auto start = static_cast<quint32>(font.sampleData.size() / 2);
    for (quint32 i = 0; i < frames; ++i) {
        const double fade = 1.0 - static_cast<double>(i) / frames;
        // The peak of 20000 stays well under the 16-bit limit of 32767, and the linear fade brings
        // the last frames near zero.
        const auto value = static_cast<qint16>(
            std::lround(20000.0 * fade * std::sin(2.0 * std::numbers::pi * frequency * i / rate)));
        font.sampleData.append(static_cast<char>(value & 0xFF));
        font.sampleData.append(static_cast<char>((value >> 8) & 0xFF));
    }
    // Every sample is followed by 46 zero points, as SoundFont 2 requires.
    // CopiesEachUsedSampleOnceAsMono counts these same 46.
    font.sampleData.append(QByteArray(46 * 2, '\0'));
    // start and start + frames are point offsets into sampleData, running from this tone's first
    // point to one past its last.
    font.samples.push_back(
        SampleHeader{name, start, start + frames, start, start + frames, rate, 60, 0, 0, sampleType::mono});
}

// Two presets over three samples, one of which no recipe uses:
//  - "Kit" (bank 128, program 0): a global preset zone adding attenuation,
//    then the two-layer instrument "Layers" on keys 30-50 with its own preset
//    attenuation instead, and the instrument "Tone" on keys 60-72;
//  - "Lead" (bank 0, program 3): "Tone" on every key.
// "Tone" has a global zone with attenuation; "Layers" plays a soft sample
// below velocity 64 and a brighter one from 64, on keys 36-40 only.
SoundFont fixtureFont() {
    SoundFont font;
    font.info = {{"isng", "EMU8000"}, {"INAM", "Fixture"}};
    appendTone(font, "Tone C4", 261.63, 0.4);
    appendTone(font, "Tone C5", 523.25, 0.3);
    // The samples take IDs 0, 1 and 2 in the order they are appended. No zone names ID 2, which is
    // how the builder is tested for dropping unused samples.
    appendTone(font, "Unused", 1000.0, 0.1);
    font.instruments = {
        Instrument{"Tone",
                   {Zone{{{generator::initialAttenuation, 30}}, {}},
                    Zone{{{generator::keyRange, range(0, 127)}, {generator::sampleID, 0}}, {}}}},
        Instrument{"Layers",
                   {Zone{{{generator::keyRange, range(36, 40)},
                          {generator::velRange, range(0, 63)},
                          {generator::initialAttenuation, 100},
                          {generator::sampleID, 0}},
                         {}},
                    Zone{{{generator::keyRange, range(36, 40)},
                          {generator::velRange, range(64, 127)},
                          {generator::sampleID, 1}},
                         {}}}},
    };
    // Kit's zones (bags) are written before Lead's, an order the bag-index damage in
    // ParserRejectsBrokenFiles depends on.
    Preset kit{"Kit", 0, 128, 0, 0, 0, {}};
    // The zone for keys 30-50 points at Layers, which answers only keys 36-40. Key 30 therefore
    // plays nothing, which NamesThePieceItCannotBuild relies on.
    kit.zones = {
        Zone{{{generator::initialAttenuation, 20}}, {}},
        Zone{{{generator::keyRange, range(30, 50)},
              {generator::initialAttenuation, 50},
              {generator::instrument, 1}},
             {}},
        Zone{{{generator::keyRange, range(60, 72)}, {generator::instrument, 0}}, {}},
    };
    // Lead has no keyRange, so it answers every key.
    Preset lead{"Lead", 3, 0, 0, 0, 0, {Zone{{{generator::instrument, 0}}, {}}}};
    font.presets = {kit, lead};
    return font;
}

Piece piece(int lowKey, int highKey, quint16 bank, quint16 program, int sourceKey,
            const std::string& description) {
    // Fields not set here, such as extraAttenuation, keep their defaults.
    Piece result;
    result.lowKey = lowKey;
    result.highKey = highKey;
    result.source = SourceSound{bank, program, sourceKey};
    result.description = description;
    return result;
}

// Kit key 38 (both layers) where it was, kit key 40 moved up to 45, the
// tone's key 67 moved down to 10, and the lead's keys 72-74 moved to 60-62.
SoundFontRecipe fixtureRecipe() {
    // Lead's keys 72-74 land on 60-62, a shift of -12, so key 62 must sound like source key 74.
    return SoundFontRecipe{
        {{"isng", "EMU8000"}, {"INAM", "Built"}},
        {PresetRecipe{
            "Built",
            0,
            0,
            {piece(38, 38, 128, 0, 38, "layers in place"), piece(45, 45, 128, 0, 40, "layers moved up"),
             piece(10, 10, 128, 0, 67, "tone moved down"), piece(60, 62, 0, 3, 72, "lead range")}}},
        {}};
}

TEST(SoundFontFormat, ParsingWhatTheWriterWroteGivesTheSameFont) {
    const SoundFont font = fixtureFont();
    const QByteArray bytes = serializeSoundFont(font);
    // The round trip only holds if the writer keeps every field, order and byte that SoundFont's
    // equality compares.
    EXPECT_EQ(parseSoundFont(bytes), font);
}

TEST(SoundFontFormat, ParserRejectsBrokenFiles) {
    const QByteArray valid = serializeSoundFont(fixtureFont());
    // indexOf finds the first occurrence of the four characters, and +8 skips the chunk id and its
    // size field.
    const auto at = [&](const char* id) { return valid.indexOf(id) + 8; }; // a chunk's data
    const auto setU16 = [](QByteArray& bytes, qsizetype offset, int value) {
        bytes[offset] = static_cast<char>(value & 0xFF);
        bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"not RIFF", [](QByteArray& b) { b[0] = 'X'; }, "not a RIFF file"},
        {"another form", [](QByteArray& b) { b.replace(8, 4, "WAVE"); }, "not 'sfbk'"},
        {"cut short", [](QByteArray& b) { b.truncate(b.size() / 2); }, "does not match the file size"},
        {"chunk overrunning its list", [&](QByteArray& b) { setU16(b, at("INAM") - 4, 0x7FFF); },
         "runs past the end"},
        {"missing table", [&](QByteArray& b) { b[at("igen") - 8] = 'x'; }, "no 'igen' chunk"},
        {"version 3", [&](QByteArray& b) { setU16(b, at("ifil"), 3); }, "is not 2"},
        {"bags running backwards", [&](QByteArray& b) { setU16(b, at("phdr") + 2 * 38 + 24, 1); },
         "run backwards"},
        {"bag beyond the table", [&](QByteArray& b) { setU16(b, at("phdr") + 2 * 38 + 24, 999); },
         "out of range"},
    };
    for (const Case& c : cases) {
        QByteArray damaged = valid;
        c.damage(damaged);
        // A case passes only if a SoundFontError is thrown whose text contains the expected
        // fragment. Any other exception escapes and fails the test.
        try {
            parseSoundFont(damaged);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SoundFontError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

class SoundFontBuild : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        source = fixtureFont();
        // Every test in this fixture starts from a freshly built font, written next to its source
        // so that FluidSynth can load both files.
        built = buildSoundFont(source, fixtureRecipe());
        ASSERT_TRUE(write(QStringLiteral("source.sf2"), source));
        ASSERT_TRUE(write(QStringLiteral("built.sf2"), built));
    }

    bool write(const QString& name, const SoundFont& font) {
        QFile file(directory.filePath(name));
        const QByteArray bytes = serializeSoundFont(font);
        // Reports failure on either a failed open or a short write.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir directory;
    SoundFont source;
    SoundFont built;
};

TEST_F(SoundFontBuild, PiecesSoundLikeTheirSourceOnTheirNewKeys) {
    struct Case {
        int key;
        quint16 sourceBank;
        quint16 sourceProgram;
        int sourceKey;
    };
    const Case cases[] = {
        {38, 128, 0, 38}, {45, 128, 0, 40}, {10, 128, 0, 67}, {60, 0, 3, 72}, {62, 0, 3, 74}};
    // Presets are chosen by bank and program below, so loading assigns none.
    SynthRenderer original;
    SynthRenderer rebuilt;
    const int originalId = original.load(directory.filePath(QStringLiteral("source.sf2")), false);
    const int rebuiltId = rebuilt.load(directory.filePath(QStringLiteral("built.sf2")), false);
    ASSERT_GE(originalId, 0);
    ASSERT_GE(rebuiltId, 0);
    for (const Case& c : cases) {
        // Velocities 40 and 100 fall on either side of Layers' split at 64, so keys 38 and 45 are
        // checked with both layers.
        for (int velocity : {40, 100}) {
            original.select(0, originalId, c.sourceBank, c.sourceProgram);
            original.noteOn(0, c.sourceKey, velocity);
            const RenderedAudio expected = original.render(0.3);
            original.silence();
            rebuilt.select(0, rebuiltId, 0, 0);
            rebuilt.noteOn(0, c.key, velocity);
            const RenderedAudio actual = rebuilt.render(0.3);
            rebuilt.silence();
            // This guard keeps silence compared with silence from counting as a match.
            ASSERT_GT(expected.peak(), 0.01) << "source key " << c.sourceKey;
            // The difference must stay under 0.1 % of the source's RMS over the whole 0.3 s.
            EXPECT_LT(actual.minus(expected).rms(0.0, 0.3), 0.001 * expected.rms(0.0, 0.3))
                << "key " << c.key << " from source key " << c.sourceKey << " at velocity " << velocity;
        }
    }
}

TEST_F(SoundFontBuild, KeysNoPieceCoversHaveNoZone) {
    ASSERT_EQ(built.instruments.size(), 1u);
    std::vector<bool> covered(128, false);
    for (const Zone& zone : built.instruments.front().zones) {
        // The check assumes every zone of the built instrument starts with its keyRange generator.
        ASSERT_EQ(zone.generators.front().type, generator::keyRange);
        const auto keys = static_cast<quint16>(zone.generators.front().amount);
        // Unpacks the range the same way range() packs it: the low byte is the low key and the
        // high byte the high key.
        for (int key = keys & 0xFF; key <= keys >> 8; ++key)
            covered[static_cast<std::size_t>(key)] = true;
    }
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(covered[static_cast<std::size_t>(key)],
                  key == 10 || key == 38 || key == 45 || (key >= 60 && key <= 62))
            << "key " << key;
}

TEST_F(SoundFontBuild, CopiesEachUsedSampleOnceAsMono) {
    // Unused is dropped. Tone C4 is kept once, even though Tone, Layers' soft layer and Lead all
    // play it.
    ASSERT_EQ(built.samples.size(), 2u);
    EXPECT_EQ(built.samples[0].name, "Tone C4");
    EXPECT_EQ(built.samples[1].name, "Tone C5");
    qsizetype points = 0;
    for (const SampleHeader& sample : built.samples) {
        EXPECT_EQ(sample.type, sampleType::mono);
        // Tone C4 counts 17640 + 46 points and Tone C5 13230 + 46, and each point is two bytes.
        points += static_cast<qsizetype>(sample.end - sample.start) + 46;
    }
    EXPECT_EQ(built.sampleData.size(), points * 2);
}

TEST(SoundFontBuilder, NamesThePieceItCannotBuild) {
    const SoundFont source = fixtureFont();
    Piece tooLoud = piece(38, 38, 128, 0, 38, "too loud");
    // -1000 is far more than the attenuation key 38 carries in the source, so the built result
    // would fall below 0.
    tooLoud.extraAttenuation = -1000;
    struct Case {
        std::vector<Piece> pieces;
        const char* message;
    };
    const Case cases[] = {
        {{piece(38, 38, 1, 1, 38, "missing preset")}, "piece 'missing preset': the source has no preset 1:1"},
        {{piece(30, 30, 128, 0, 30, "unplayed key")},
         "piece 'unplayed key': the source plays nothing on key 30"},
        {{piece(36, 38, 128, 0, 36, "first"), piece(38, 38, 128, 0, 38, "second")},
         "key 38 of 'Built' is already played by 'first'"},
        {{piece(127, 127, 0, 3, 0, "root too high")}, "moved root key 187 is outside 0-127"},
        {{tooLoud}, "attenuation below 0"},
    };
    for (const Case& c : cases) {
        try {
            // Each case builds a single "Built" preset with an empty info list and checks only
            // that the error text contains the expected fragment.
            buildSoundFont(source, SoundFontRecipe{{}, {PresetRecipe{"Built", 0, 0, c.pieces}}, {}});
            ADD_FAILURE() << c.message << ": built";
        } catch (const SoundFontError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace quintavo
