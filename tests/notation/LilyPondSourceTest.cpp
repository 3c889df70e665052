/*
 * Tests the notation path from groove text to engraving. A grid is parsed as a .drums file, turned
 * into a notation score and written as LilyPond source. Each voice's music and the sticking lyrics
 * are then compared against expected strings. Further tests cover the repeat and time framing, the
 * drum style table, reading the positions LilyPond reports, matching note heads to a rendered
 * picture, the note-head map format, and turning a page into a cropped, fingerprinted picture.
 */
#include "content/ContentRules.h"
#include "notation/DrumKey.h"
#include "content/DrumsParser.h"
#include "notation/LilyPondBatch.h"
#include "notation/LilyPondWriter.h"
#include "notation/NoteHeadPlacement.h"
#include "notation/NotationPictureFinish.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// The defaults give one bar of 4/4 without full sticking. Cases override only what they need, as
// {"12/8"} or {"4/4", 2}.
struct Fixture {
    const char* time = "4/4";
    int bars = 1;
    bool fullSticking = false;
};

QString engraved(const QStringList& gridLines, const Fixture& fixture = {}) {
    // Wraps the grid in a minimal .drums file with fixed header lines. Each grid line is indented
    // two spaces under groove:.
    const QString text = QStringLiteral("subgenre: 01Test\npattern: 01Case\ntempo: 90\ndifficulty: 1\n"
                                        "time: %1\n> A case.\ngroove:\n  %2\n")
                             .arg(QString::fromLatin1(fixture.time), gridLines.join(QStringLiteral("\n  ")));
    const ParsedDrumsFile parsed = parseDrumsFile(QStringLiteral("t.drums"), text);
    // gtest builds the streamed message only when the expectation fails, so first() is reached
    // only when diagnostics exist.
    EXPECT_TRUE(parsed.diagnostics.isEmpty()) << qPrintable(parsed.diagnostics.first().text());
    NotationSource source;
    source.file = QStringLiteral("t.drums");
    source.timeSignature = QString::fromLatin1(fixture.time);
    // Beats per bar come from the time signature, or 4 when the signature is not supported.
    source.pass = PassShape{supportedBeatsPerBar(source.timeSignature).value_or(4), fixture.bars};
    source.grid = *parsed.subGenre.patterns.first().groove;
    source.fullSticking = fixture.fullSticking;
    const auto score = notationScore(source);
    // A score that fails to build records a test failure and yields an empty source, which then
    // also fails every string comparison.
    if (const Diagnostics* faults = std::get_if<Diagnostics>(&score)) {
        ADD_FAILURE() << qPrintable(faults->first().text());
        return {};
    }
    return lilyPondSource(std::get<NotationScore>(score));
}

// The music of one voice, without its opening commands, on one line.
QString voiceMusic(const QString& source, const char* voice) {
    const QString opening =
        QStringLiteral("\\new DrumVoice = \"%1\" \\drummode {\n").arg(QLatin1String(voice));
    const qsizetype start = source.indexOf(opening);
    if (start < 0)
        return QStringLiteral("(no %1 voice)").arg(QLatin1String(voice));
    // The opening already ends its line, so searching on for the next newline skips one more line,
    // the voice's opening commands. The music runs to the closing repeat bar line, and
    // simplified() puts it on one line.
    const qsizetype musicStart = source.indexOf(QLatin1Char('\n'), start + opening.size()) + 1;
    const qsizetype end = source.indexOf(QStringLiteral("\\bar \":|.\""), musicStart);
    return source.mid(musicStart, end - musicStart).simplified();
}

QString stickingLine(const QString& source) {
    // Captures what lies inside the lyrics set to the hands voice, up to the end of that line.
    // Without such lyrics the result is empty, which the cases without a sticking expect.
    const QRegularExpression lyrics(QStringLiteral("\\\\lyricsto \"hands\" \\{ (.*) \\}\n"));
    const QRegularExpressionMatch match = lyrics.match(source);
    return match.hasMatch() ? match.captured(1) : QString();
}

struct VoiceCase {
    const char* name;
    QStringList grid;
    Fixture fixture;
    const char* hands;
    const char* feet;
    const char* sticking;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const VoiceCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class LilyPondVoices : public ::testing::TestWithParam<VoiceCase> {};

// The hands voice, the feet voice and the sticking line are compared separately, so a failure
// shows which part differs.
TEST_P(LilyPondVoices, WriteWhatTheGridSays) {
    const VoiceCase& testCase = GetParam();
    const QString source = engraved(testCase.grid, testCase.fixture);
    EXPECT_EQ(voiceMusic(source, "hands").toStdString(), testCase.hands);
    EXPECT_EQ(voiceMusic(source, "feet").toStdString(), testCase.feet);
    EXPECT_EQ(stickingLine(source).toStdString(), testCase.sticking);
}

// A grid line is a piece code followed by one cell per step, and the number of cells in a bar sets
// the note value: 8 cells in 4/4 give eighths, 16 give sixteenths, and 12 give triplet steps. The
// expected strings show what the marks become: X an accent (->), g a ghost (\parenthesize), o an
// open hi-hat (\open), D a drag's grace notes. The two ride cases differ only in whether a
// triplet's middle is played. When it is, the ride is written as triplets; when it is not, it
// reads as straight eighths.
INSTANTIATE_TEST_SUITE_P(
    Grooves, LilyPondVoices,
    ::testing::Values(
        VoiceCase{
            "RockEighthsBeamedByBeat",
            {"hh xxxxxxxx", "sn --x---x-", "bd x---x---"},
            {},
            "<hihat>8[ <hihat>8] <hihat snare>8[ <hihat>8] <hihat>8[ <hihat>8] <hihat snare>8[ <hihat>8]",
            "<bassdrum>4 r4 <bassdrum>4 r4",
            ""},
        VoiceCase{"FunkSixteenthsWithGhostsAndAccents",
                  {"hh X-x-X-x-X-x-X-x-", "sn -g--X-------X--g", "bd x-x-------x--x--"},
                  {},
                  "<hihat>16->[ <\\parenthesize snare>16 <hihat>8] <hihat snare>8->[ <hihat>8] <hihat>8->[ "
                  "<hihat>8] <hihat snare>8->[ <hihat>16 <\\parenthesize snare>16]",
                  "<bassdrum>8[ <bassdrum>8] r4 r8 <bassdrum>8 r16 <bassdrum>8.",
                  ""},
        VoiceCase{
            "OpenHiHatThenClosedByTheStick",
            {"hh xxoxxxxx", "bd x-------"},
            {},
            "<hihat>8[ <hihat>8] <hihat>8\\open[ <hihat>8\\stopped] <hihat>8[ <hihat>8] <hihat>8[ <hihat>8]",
            "<bassdrum>4 r4 r2",
            ""},
        VoiceCase{"OpenHiHatClosedByTheFoot",
                  {"hh xxoxxxxx", "hf ---x----"},
                  {},
                  "<hihat>8[ <hihat>8] <hihat>8\\open[ <hihat>8] <hihat>8[ <hihat>8] <hihat>8[ <hihat>8]",
                  "r4 r8 <pedalhihat>8 r2",
                  ""},
        VoiceCase{
            "MiddleTripletsAreWrittenAsTriplets",
            {"ride x--x-xx--x-x", "sn -x--x--x--x-"},
            {},
            "\\tuplet 3/2 { <ridecymbal>8 <snare>4 } \\tuplet 3/2 { <ridecymbal>8[ <snare>8 <ridecymbal>8] } "
            "\\tuplet 3/2 { <ridecymbal>8 <snare>4 } \\tuplet 3/2 { <ridecymbal>8[ <snare>8 <ridecymbal>8] }",
            "(no feet voice)",
            ""},
        VoiceCase{"SwingRideAsStraightEighths",
                  {"ride x--x-xx--x-x", "hf -x-x"},
                  {},
                  "<ridecymbal>4 <ridecymbal>8[ <ridecymbal>8] <ridecymbal>4 <ridecymbal>8[ <ridecymbal>8]",
                  "r4 <pedalhihat>4 r4 <pedalhihat>4",
                  ""},
        VoiceCase{
            "TwelveEightInDottedQuarterBeats",
            {"hh xxx|xxx|xxx|xxx", "sn ---|x--|---|x--", "bd x--|---|x--|---"},
            {"12/8"},
            "<hihat>8[ <hihat>8 <hihat>8] <hihat snare>8[ <hihat>8 <hihat>8] <hihat>8[ <hihat>8 <hihat>8] "
            "<hihat snare>8[ <hihat>8 <hihat>8]",
            "<bassdrum>4. r4. <bassdrum>4. r4.",
            ""},
        VoiceCase{
            "SixteenthTripletsByHalfBeatOrAsSextuplets",
            {"sn xxxxxxDxxX--xxx-xx------", "bd x---"},
            {},
            "\\tuplet 3/2 { <snare>16[ <snare>16 <snare>16 } \\tuplet 3/2 { <snare>16 <snare>16 <snare>16] } "
            "\\tuplet 3/2 { \\grace { <snare>16[ <snare>16] } <snare>16->[ <snare>16 <snare>16 } <snare>8->] "
            "\\tuplet 6/4 { <snare>16[ <snare>16 <snare>8 <snare>16 <snare>16] } r4",
            "<bassdrum>4 r4 r2",
            ""},
        VoiceCase{"EighthDupletInSixEight",
                  {"sn xxxx", "bd x---"},
                  {"6/8"},
                  "\\tuplet 2/3 { <snare>8[ <snare>8] } \\tuplet 2/3 { <snare>8[ <snare>8] }",
                  "<bassdrum>4. r4.",
                  ""},
        VoiceCase{"TwoBarsWithARestingFootBar",
                  {"sn x-x-x-x-|x-x-x-x-", "bd x---|----"},
                  {"4/4", 2},
                  "<snare>4 <snare>4 <snare>4 <snare>4 | <snare>4 <snare>4 <snare>4 <snare>4",
                  "<bassdrum>4 r4 r2 | R1*4/4",
                  ""},
        VoiceCase{"KitPiecesOnTheirOwnDrums",
                  {"xs x---", "rim -X--", "tom --x-", "ft ---x", "hs x---", "bd -g--"},
                  {},
                  "<sidestick>4 <electricsnare>4-> <hightom>4 <lowfloortom>4",
                  "<splashcymbal>4 <\\parenthesize bassdrum>4 r2",
                  ""},
        // 7/8 is beamed in the groups its bass drum and accents start.
        VoiceCase{"SevenEightGroupedThreeTwoTwoByItsBassDrum",
                  {"hh xxxxxxx", "sn ---X-X-", "bd x--x-x-"},
                  {"7/8"},
                  "<hihat>8[ <hihat>8 <hihat>8] <hihat snare>8->[ <hihat>8] <hihat snare>8->[ <hihat>8]",
                  "<bassdrum>4. <bassdrum>4 <bassdrum>4",
                  ""},
        VoiceCase{"SevenEightTwoTwoThreeWhenNothingGroupsIt",
                  {"hh xxxxxxx"},
                  {"7/8"},
                  "<hihat>8[ <hihat>8] <hihat>8[ <hihat>8] <hihat>8[ <hihat>8 <hihat>8]",
                  "(no feet voice)",
                  ""},
        // Neighbouring eighths share a beam even beside a quarter note.
        VoiceCase{"CutTimeEighthsBeamedBesideAQuarter",
                  {"ride x-xxx-x-"},
                  {"2/2"},
                  "<ridecymbal>4 <ridecymbal>8[ <ridecymbal>8] <ridecymbal>4 <ridecymbal>4",
                  "(no feet voice)",
                  ""},
        // A sweep lasts: a triangle head with a tie left open, never a slash.
        VoiceCase{"BrushSweepLastsOnPastItsHead",
                  {"sw x---", "br -x-x"},
                  {},
                  "<\\tweak style #'triangle handclap\\laissezVibrer>4 <acousticsnare>4 r4 <acousticsnare>4",
                  "(no feet voice)",
                  ""},
        // Swung sixteenths (the late "e" and "a" of a go-go) read as
        // straight sixteenths under the swing marking, not as sextuplets.
        VoiceCase{"SwungSixteenthsAsStraightSixteenths",
                  {"hh x-xx-x|x-xx-x|x-xx-x|x-xx-x", "sn ------|X-----|--g--g|X-----",
                   "bd x-----|-----x|x-----|------"},
                  {},
                  "<hihat>16[ <hihat>16 <hihat>16 <hihat>16] <hihat snare>16->[ <hihat>16 <hihat>16 <hihat>16] "
                  "<hihat>16[ <hihat \\parenthesize snare>16 <hihat>16 <hihat \\parenthesize snare>16] "
                  "<hihat snare>16->[ <hihat>16 <hihat>16 <hihat>16]",
                  "<bassdrum>4 r8. <bassdrum>16 <bassdrum>4 r4",
                  ""},
        // Without a swung "a" the same places are a triplet's first two notes.
        VoiceCase{"TripletsAreNotSwungSixteenths",
                  {"sn x-x---|x-x---|x-x---|x-x---"},
                  {},
                  "\\tuplet 3/2 { <snare>8 <snare>4 } \\tuplet 3/2 { <snare>8 <snare>4 } "
                  "\\tuplet 3/2 { <snare>8 <snare>4 } \\tuplet 3/2 { <snare>8 <snare>4 }",
                  "(no feet voice)",
                  ""}));

// The stick row's letters become lyrics under the hands voice. With full sticking every note gets
// one, and a flam or drag shows its grace strokes as lower-case letters before the main stroke
// ("lR", "llR"). In a groove only the named strokes get letters, and the rest get empty ones. A
// hand suffix such as sn.L puts a piece on the left hand, and hands striking together are stacked
// R over L.
INSTANTIATE_TEST_SUITE_P(
    Stickings, LilyPondVoices,
    ::testing::Values(
        VoiceCase{"FlamsAsGraceNotesWithTheirSticking",
                  {"sn ff|ff|ff|ff", "stick RL|RL|RL|RL"},
                  {"4/4", 1, true},
                  "\\slashedGrace <snare>8 <snare>8[ \\slashedGrace <snare>8 <snare>8] "
                  "\\slashedGrace <snare>8 <snare>8[ \\slashedGrace <snare>8 <snare>8] "
                  "\\slashedGrace <snare>8 <snare>8[ \\slashedGrace <snare>8 <snare>8] "
                  "\\slashedGrace <snare>8 <snare>8[ \\slashedGrace <snare>8 <snare>8]",
                  "(no feet voice)",
                  "\"lR\" \"rL\" \"lR\" \"rL\" \"lR\" \"rL\" \"lR\" \"rL\""},
        VoiceCase{"DragsAndBuzzStrokes",
                  {"sn DbxB----", "stick RLRL----"},
                  {"4/4", 1, true},
                  "\\grace { <snare>16[ <snare>16] } <snare>8->[ <snare>8:32] <snare>8[ <snare>8:32->] r2",
                  "(no feet voice)",
                  "\"llR\" \"L\" \"R\" \"L\""},
        VoiceCase{"GroovesShowOnlyTheNamedSticking",
                  {"sn x-x-x-xx", "stick ------RL"},
                  {},
                  "<snare>4 <snare>4 <snare>4 <snare>8[ <snare>8]",
                  "(no feet voice)",
                  "\"\" \"\" \"\" \"R\" \"L\""},
        VoiceCase{"CoordinationStacksHandsThatStrikeTogether",
                  {"ride x-x-", "sn.L x---", "bd x---"},
                  {"4/4", 1, true},
                  "<ridecymbal snare>4 r4 <ridecymbal>4 r4",
                  "<bassdrum>4 r4 r2",
                  "\\markup \\center-column { \"R\" \"L\" } \"R\""}));

// For the brushed swing groove, the source must frame the bar in repeats after the time signature
// and name the brushes. It must equate a pair of eighths with a triplet quarter and eighth, and
// write the sweep as handclap and the brush stroke as acousticsnare. Without a stick row, no
// lyrics are written.
TEST(LilyPondScore, FramesThePatternInRepeatsWithItsTimeSignatureAndMarks) {
    const QString swing = engraved({"ride x--x-xx--x-x", "br.L ---X-----x--", "sw.L x-----x-----"});
    EXPECT_TRUE(swing.contains(QStringLiteral("\\time 4/4 \\bar \".|:\""))) << qPrintable(swing);
    EXPECT_TRUE(swing.contains(QStringLiteral("\\bar \":|.\"")));
    EXPECT_TRUE(swing.contains(QStringLiteral("\"Brushes\"")));
    EXPECT_TRUE(swing.contains(QStringLiteral("\\rhythm { 8[ 8] } = \\rhythm { \\tuplet 3/2 { 4 8 } }")));
    EXPECT_TRUE(swing.contains(QStringLiteral("handclap")));
    EXPECT_TRUE(swing.contains(QStringLiteral("acousticsnare")));
    EXPECT_FALSE(swing.contains(QStringLiteral("\\lyricsto")));

    // Here the swing falls on sixteenths, so the equation is for sixteenths and the one for
    // eighths is absent.
    const QString goGo = engraved({"bell x--x--|x--x--|x--x--|x--x--", "sn -----g|X-----|--g--g|X----g"});
    EXPECT_TRUE(goGo.contains(QStringLiteral("\\rhythm { 16[ 16] } = \\rhythm { \\tuplet 3/2 { 8 16 } }")))
        << qPrintable(goGo);
    EXPECT_FALSE(goGo.contains(QStringLiteral("\\rhythm { 8[ 8] }")));

    // A 3/4 groove keeps its own time signature, and no tempo mark is written even though the
    // file's header gives tempo 90.
    const QString waltz = engraved({"hh xxx", "bd x--"}, {"3/4"});
    EXPECT_TRUE(waltz.contains(QStringLiteral("\\time 3/4 \\bar \".|:\" ")));
    EXPECT_FALSE(waltz.contains(QStringLiteral("\\tempo")));
}

TEST(DrumKey, PlacesTheKitWhereMethodBooksDo) {
    // Entries follow LilyPond's drum style table: piece, head style, articulation, staff position.
    // Each listed piece must sit at the position given, from the hi-hat at 5 down to the pedal
    // hi-hat at −5.
    const QString table = drumStyleTableScheme();
    for (const char* entry :
         {"(hihat cross #f 5)", "(ridecymbal cross #f 4)", "(ridebell harmonic #f 4)",
          "(hightom default #f 3)", "(snare default #f 1)", "(sidestick cross #f 1)",
          "(lowfloortom default #f -1)", "(bassdrum default #f -3)", "(pedalhihat cross #f -5)"})
        EXPECT_TRUE(table.contains(QLatin1String(entry))) << entry;
    // Every grid code the cases use must have a key entry.
    for (const char* code : {"hh", "ht", "oh", "hoh", "ride", "edge", "bell", "sn", "rim", "xs", "br", "sw",
                             "tom", "ft", "ft2", "bd", "hf", "hs"})
        EXPECT_NE(drumKeyEntry(QString::fromLatin1(code)), nullptr) << code;
}

TEST(EngravedPositions, ComeFromTheFirstBeatAndTheClosingBarline) {
    EngravedPage page;
    // Lines are fed in as LilyPond's output would give them, including one without the marker.
    for (const char* line :
         {"quintavo-x BarLine 0 0 7.0 8.8", "quintavo-x NoteHead 0 -1/32 9.1 9.9",
          "quintavo-x NoteHead 0 0 10.2 11.5", "quintavo-x Rest 0 0 10.4 11.2",
          "quintavo-x NoteHead 1/8 0 22.4 23.7", "quintavo-x BarLine 1 0 106.3 108.1", "Drawing systems..."})
        readReportedPositions(QString::fromLatin1(line), page);
    // The first column is the note head at moment 0 without a grace offset (10.2), not the grace
    // head at −1/32 (9.1) or the opening bar line (7.0). The end is the right edge of the bar line
    // at moment 1.
    EXPECT_DOUBLE_EQ(page.firstColumn.value_or(0), 10.2);
    EXPECT_DOUBLE_EQ(page.end.value_or(0), 108.1);
}

// A picture with five staff lines 10 pixels apart (the middle one at 100)
// and what LilyPond reported for a swung groove: hi-hat on 1 and on the
// swung "and", a flammed snare on 2, bass drum on 1.
struct PlacedHeads {
    NotationScore score;
    EngravedPage page;
    FinishedPicture picture;

    // Ticks count 480 to the quarter, since the snare on beat 2 sits at 480. The swung "and" sits
    // at 320, two thirds through the first beat, instead of at 240.
    PlacedHeads() {
        score.timeSignature = QStringLiteral("4/4");
        score.swing = true;
        score.hands = {Onset{0, {DrumNote{QStringLiteral("hh")}}, {}},
                       Onset{320, {DrumNote{QStringLiteral("hh")}}, {}},
                       Onset{480, {DrumNote{QStringLiteral("sn"), false, false, false, HiHatMark::none, Ornament::flam}}, {}}};
        score.feet = {Onset{0, {DrumNote{QStringLiteral("bd")}}, {}}};
        // The hi-hat on the swung "and" is reported at its written moment 1/8. The flam's grace
        // note is the snare reported at moment 1/4 with a −1/16 offset.
        for (const char* line : {"quintavo-head hihat 0 0 10.0 11.3 5 -0.5 0.5",
                                 "quintavo-head bassdrum 0 0 10.0 11.3 -3 -0.5 0.5",
                                 "quintavo-head hihat 1/8 0 20.0 21.3 5 -0.5 0.5",
                                 "quintavo-head snare 1/4 -1/16 28.0 28.8 1 -0.4 0.4",
                                 "quintavo-head snare 1/4 0 30.0 31.3 1 -0.5 0.5"})
            readReportedPositions(QString::fromLatin1(line), page);
        picture.image = QImage(1200, 200, QImage::Format_Grayscale8);
        picture.image.fill(255);
        // The staff lines are drawn at y 80 to 120, 10 pixels apart, so the middle line is at 100.
        for (int line = 0; line < 5; ++line)
            for (int x = 0; x < 1200; ++x)
                picture.image.setPixel(x, 80 + 10 * line, 0);
    }
};

TEST(NoteHeadPlacement, HeadsTakeTheirNotesTimesPiecesAndPlaces) {
    PlacedHeads placed;
    EXPECT_EQ(staffMiddleLine(placed.picture.image).value_or(0), 100.0);
    const auto placedMap = placeNoteHeads(placed.score, placed.page, placed.picture);
    ASSERT_TRUE(std::holds_alternative<NoteHeadMap>(placedMap)) << std::get<QString>(placedMap).toStdString();
    const QList<NoteHead>& heads = std::get<NoteHeadMap>(placedMap).heads;
    // Time order; the swung "and" at its played tick, the flam's grace note
    // at its lead before the stroke.
    const std::vector<std::tuple<int, KitPiece, double>> expected{{0, KitPiece::hiHat, 10.0},
                                                                  {0, KitPiece::bassDrum, 10.0},
                                                                  {320, KitPiece::hiHat, 20.0},
                                                                  {450, KitPiece::snare, 28.0},
                                                                  {480, KitPiece::snare, 30.0}};
    ASSERT_EQ(heads.size(), static_cast<qsizetype>(expected.size()));
    // One staff space in pixels: the millimetres times the resolution per inch, divided by 25.4.
    const double space = engraving::staffSpaceMillimetres * engraving::resolution / 25.4;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [tick, piece, left] = expected[i];
        const NoteHead& head = heads[static_cast<qsizetype>(i)];
        EXPECT_EQ(head.bar, 0) << i;
        EXPECT_EQ(head.tick, tick) << i;
        EXPECT_EQ(head.piece, piece) << i;
        // Each head must sit within a pixel of the reported left edge converted to picture pixels.
        // The grace snare is expected at tick 450, 30 ticks before its stroke.
        EXPECT_NEAR(head.box.left(), picturePixelX(placed.picture, left), 1.0) << i;
    }
    // The hi-hat above the staff, the bass drum in its bottom space.
    EXPECT_NEAR(QRectF(heads[0].box).center().y(), 100 - 2.5 * space, 1.0);
    EXPECT_NEAR(QRectF(heads[1].box).center().y(), 100 + 1.5 * space, 1.0);
}

TEST(NoteHeadPlacement, AColumnWithoutItsNoteIsAFault) {
    PlacedHeads placed;
    // Index 2 is the hi-hat reported at 1/8. Without it the hands have two drawn columns against
    // three written onsets, because the flam's grace note and its stroke share one column.
    placed.page.heads.removeAt(2);
    const auto placedMap = placeNoteHeads(placed.score, placed.page, placed.picture);
    ASSERT_TRUE(std::holds_alternative<QString>(placedMap));
    EXPECT_EQ(std::get<QString>(placedMap), QStringLiteral("2 hands columns drawn for 3 written onsets"));
    // An all-white picture has no staff lines to find.
    placed.picture.image.fill(255);
    EXPECT_FALSE(staffMiddleLine(placed.picture.image).has_value());
}

TEST(NoteHeadMaps, ReadBackWhatIsWrittenAndRefuseMalformedHeads) {
    QMap<QString, NoteHeadMap> maps;
    maps.insert(QStringLiteral("Funk-Funk 1"),
                NoteHeadMap{QStringLiteral("abc"), {{0, 0, KitPiece::hiHat, QRect(196, 90, 28, 23)},
                                                    {1, 1800, KitPiece::hiHatPedal, QRect(1936, 200, 28, 23)}}});
    maps.insert(QStringLiteral("Funk-Funk f1"), NoteHeadMap{QStringLiteral("def"), {}});
    const QByteArray bytes = noteHeadMapsBytes(maps);
    EXPECT_EQ(bytes.count('\n'), 4); // one line a picture between the braces
    // Reading the bytes back must give equal maps, with heads and fingerprints included.
    EXPECT_EQ(parseNoteHeadMaps(bytes), maps);
    // Each input breaks one rule: an unknown piece name, a negative number, a zero size, a short
    // entry, a top level that is not an object, or cut-off text. Each must fail and leave an error
    // message.
    for (const char* malformed : {R"({"P":{"heads":[[0,0,"gong",1,1,2,2]]}})", R"({"P":{"heads":[[0,-1,"snare",1,1,2,2]]}})",
                                  R"({"P":{"heads":[[0,0,"snare",1,1,0,2]]}})", R"({"P":{"heads":[[0,0,"snare",1,1,2]]}})",
                                  R"([1,2])", "{"}) {
        QString error;
        EXPECT_FALSE(parseNoteHeadMaps(QByteArray(malformed), &error).has_value()) << malformed;
        EXPECT_FALSE(error.isEmpty()) << malformed;
    }
}

TEST(FinishedPicture, IsCroppedToTheMusicWithEvenMarginsInGrey) {
    EngravedPage page;
    page.page = QImage(400, 300, QImage::Format_RGB32);
    page.page.fill(Qt::white);
    for (int x = 100; x < 300; ++x)
        page.page.setPixel(x, 150, qRgb(0, 0, 0));
    page.page.setPixel(120, 100, qRgb(128, 128, 128));
    const FinishedPicture finished = finishPicture(page);
    EXPECT_EQ(finished.image.format(), QImage::Format_Grayscale8);
    // The marks span x 100 to 299 (200 wide) and y 100 to 150 (51 tall). The crop keeps that box
    // and adds pictureMargin on every side.
    EXPECT_EQ(finished.image.size(), QSize(200 + 2 * pictureMargin, 51 + 2 * pictureMargin));
    // The black line at y 150 lands 50 rows into the box. The grey pixel at (120, 100) lands 20
    // across on the box's first row and stays grey. The corner lies in the margin and is white.
    EXPECT_EQ(qGray(finished.image.pixel(pictureMargin, pictureMargin + 50)), 0);
    EXPECT_EQ(qGray(finished.image.pixel(pictureMargin + 20, pictureMargin)), 128);
    EXPECT_EQ(qGray(finished.image.pixel(0, 0)), 255);
}

TEST(FinishedPicture, CarriesTheFingerprintOfItsLilyPondText) {
    QImage image(10, 10, QImage::Format_Grayscale8);
    image.fill(255);
    // The fingerprint travels inside the PNG bytes and is read back from the decoded image.
    const QImage read = QImage::fromData(pictureBytes(image, QStringLiteral("\\score { }")), "PNG");
    EXPECT_EQ(pictureSourceFingerprint(read), sourceFingerprint(QStringLiteral("\\score { }")));
    // A single space in the text changes the fingerprint.
    EXPECT_NE(sourceFingerprint(QStringLiteral("\\score { }")),
              sourceFingerprint(QStringLiteral("\\score {}")));
    // The same image and text always give identical bytes.
    EXPECT_EQ(pictureBytes(image, QStringLiteral("x")), pictureBytes(image, QStringLiteral("x")));
}

} // namespace
} // namespace quintavo
