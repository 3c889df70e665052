/*
 * Checks that exportMidi turns a pattern and a request into the same bytes the players build, by
 * comparing its output with MidiGenerator::generate or PatternFile for the same inputs. It also
 * checks that a request out of range gives no file and a message. pattern() builds every groove
 * from the same lanes at tempo 90, so only genre, time signature, bar count and fill count vary
 * between cases.
 */
#include "MidiExport.h"

#include "practice/PatternFile.h"
#include "sound/MidiGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

// Fixed lane bytes shared by every pattern; each test compares an export with generator output
// built from these same lanes, so no expectation depends on what they play.
MIDI oneBarLanes() {
    MIDI midi;
    midi.leftHand = QByteArray::fromHex("8f00902600");
    midi.leftFoot = QByteArray::fromHex("009118018f00911800");
    midi.rightFoot = QByteArray::fromHex("8f00922400");
    midi.rightHand = QByteArray::fromHex("00c3038f00932a00");
    midi.crash = QByteArray::fromHex("3940");
    return midi;
}

Pattern pattern(const char* genreName, const char* timeSignature, int fillCount = 0) {
    Pattern p;
    p.identifier = QStringLiteral("01Groove");
    p.genreName = QString::fromLatin1(genreName);
    p.subGenreIdentifier = QStringLiteral("00Style");
    p.tempo = 90;
    p.timeSignature = QString::fromLatin1(timeSignature);
    p.midi = oneBarLanes();
    // Without a count the fills stay unset, which every fills request must reject.
    if (fillCount > 0)
        p.fills = QList<MIDI>(fillCount, oneBarLanes());
    return p;
}

// The tempo meta event's three bytes sit at a fixed place in the file.
qint64 microsecondsPerBeat(const QByteArray& file) {
    // Finds the first tempo marker; the three bytes after its four form one big-endian number, and
    // -1 when it is absent matches no expected tempo.
    const qsizetype at = file.indexOf(QByteArray::fromHex("00ff5103"));
    if (at < 0)
        return -1;
    // Each byte goes through unsigned char first, so one at 0x80 or above is not sign-extended
    // into a negative value.
    const auto byte = [&](qsizetype i) { return static_cast<qint64>(static_cast<unsigned char>(file[at + 4 + i])); };
    return byte(0) << 16 | byte(1) << 8 | byte(2);
}

TEST(MidiExport, PlaysAsTheLessonScreenDoes) {
    struct Case {
        const char* name;
        Pattern pattern;
        MidiExportRequest request;
        qint64 expectedBeats;
        qint64 expectedTempo;
    };
    // Requests read {tempo, count-in, fill, bars per cycle, click}, and tempo 0 keeps the
    // pattern's own 90. A 3/4 rock groove counts in three beats, rudiments four whatever the
    // signature, and 30 and 300 are the accepted ends of the tempo range.
    const std::vector<Case> cases{
        {"own tempo", pattern("Rock", "3/4"), {}, 3, 90},
        {"rudiments count in four", pattern("Rudiments", "3/4"), {}, 4, 90},
        {"tempo asked for", pattern("Rock", "4/4"), {300, true, std::nullopt, 2, {}}, 4, 300},
        {"slowest tempo without count-in", pattern("Rock", "4/4"), {30, false, std::nullopt, 2, {}}, 4, 30},
    };
    for (const Case& c : cases) {
        QString error;
        const auto file = exportMidi(c.pattern, c.request, &error);
        // ASSERT ends the test here, so an empty result is never dereferenced below.
        ASSERT_TRUE(file.has_value()) << c.name << ": " << qPrintable(error);
        EXPECT_EQ(*file, MidiGenerator::generate(c.pattern.midi, c.request.countIn, c.expectedBeats,
                                                 c.expectedTempo, std::nullopt, 2))
            << c.name;
        // At 90 bpm the file must hold 60,000,000 / 90 = 666,666 µs per beat, the integer
        // quotient; at 300 it is 200,000.
        EXPECT_EQ(microsecondsPerBeat(*file), 60'000'000 / c.expectedTempo) << c.name;
    }
}

// An exported file holds exactly what the practice player plays with the
// same click, in the lesson and in the fills player.
TEST(MidiExport, HoldsTheShapedClickThePlayerPlays) {
    const Pattern groove = pattern("Funk", "4/4", 2);
    MidiExportRequest request;
    request.click.accent = true;
    request.click.sound = ClickOptions::Sound::woodblock;
    request.click.gapOnBars = 1;
    request.click.gapOffBars = 1;
    request.click.bandSilentInGaps = true;
    QString error;
    // With the click shaped, the export must match the lesson file built with that same click.
    EXPECT_EQ(exportMidi(groove, request, &error), PatternFile::lesson(groove, true, 90, request.click));
    // Fill numbers start at 1, so fill 1 is fills->at(0).
    request.fill = 1;
    const auto cycle = PatternFile::fillsCycle(groove, PatternFile::defaultFillsCycleBars(groove), &error);
    ASSERT_TRUE(cycle);
    EXPECT_EQ(exportMidi(groove, request, &error), PatternFile::fills(groove, groove.fills->at(0), *cycle, 90, request.click));
    // The export differs from the file without the click, so the click options really reach the
    // fills export.
    EXPECT_NE(exportMidi(groove, request, &error), PatternFile::fills(groove, groove.fills->at(0), *cycle, 90));
}

TEST(MidiExport, PlaysFillsAsTheFillsScreenDoes) {
    const Pattern groove = pattern("Funk", "4/4", 2);
    // Bars per fills cycle, each paired with the code the generator must receive for one-bar
    // lanes.
    const std::vector<std::pair<int, qint64>> loopCodes{{1, 1}, {2, 2}, {4, 3}, {8, 4}};
    for (const auto& [bars, loopCode] : loopCodes) {
        QString error;
        // Tempo 0 and count-in off; fill 2 is fills->at(1), and the expected file still counts in
        // four beats at 90.
        const auto file = exportMidi(groove, {0, false, 2, bars, {}}, &error);
        ASSERT_TRUE(file.has_value()) << qPrintable(error);
        // Fills always count in, whatever the lesson's setting.
        EXPECT_EQ(*file, MidiGenerator::generate(groove.midi, true, 4, 90, groove.fills->at(1), loopCode)) << bars;
    }
}

TEST(MidiExport, TwoBarGrooveCyclesCountWholeGrooves) {
    Pattern phrase = pattern("Rock", "4/4", 2);
    phrase.bars = 2;
    // Bars per cycle → the generator's code for two-bar lanes; nothing: the default.
    const std::vector<std::pair<std::optional<int>, qint64>> cycles{{std::nullopt, 2}, {2, 1}, {4, 2}, {8, 3}};
    for (const auto& [bars, loopCode] : cycles) {
        QString error;
        // A two-bar groove takes one code lower than a one-bar one for the same cycle, so 2 bars
        // gives 1 and 8 gives 3, and no cycle length gives the same code as 4.
        const auto file = exportMidi(phrase, {0, true, 1, bars, {}}, &error);
        ASSERT_TRUE(file.has_value()) << qPrintable(error);
        EXPECT_EQ(*file, MidiGenerator::generate(phrase.midi, true, 4, 90, phrase.fills->at(0), loopCode))
            << bars.value_or(0);
    }
    QString error;
    // One bar cannot hold a two-bar groove, so the request fails with the message naming the
    // allowed lengths.
    EXPECT_FALSE(exportMidi(phrase, {0, true, 1, 1, {}}, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("Groove is two bars long; a fills cycle lasts 2, 4 or 8 bars"));
}

TEST(MidiExport, ExplainsWhatCannotBePlayed) {
    Pattern technique = pattern("Technique", "4/4");
    // Emptying every lane gives the no-lanes case.
    technique.midi = MIDI{};
    const std::vector<std::tuple<const char*, Pattern, MidiExportRequest>> cases{
        {"no lanes", technique, {}},
        {"tempo too fast", pattern("Rock", "4/4"), {301, true, std::nullopt, 2, {}}},
        {"tempo too slow", pattern("Rock", "4/4"), {29, true, std::nullopt, 2, {}}},
        {"no fills at all", pattern("Rock", "4/4"), {0, true, 1, 2, {}}},
        {"fill number too high", pattern("Rock", "4/4", 2), {0, true, 3, 2, {}}},
        {"fill number zero", pattern("Rock", "4/4", 2), {0, true, 0, 2, {}}},
        {"cycle of three bars", pattern("Rock", "4/4", 2), {0, true, 1, 3, {}}},
    };
    // Each rejection must both return no file and leave a message in error.
    for (const auto& [name, p, request] : cases) {
        QString error;
        EXPECT_FALSE(exportMidi(p, request, &error).has_value()) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

} // namespace
} // namespace quintavo
