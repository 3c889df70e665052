/*
 * Checks how the grid, bass and fill lines of a .drums file become lane bytes, and what the
 * compiled pattern carries. Most tests compile one snippet through compileSnippet and take its
 * single pattern with onlyPattern. Stroke cases compare the struck notes per limb. The LaneBytes
 * tests compare exact bytes. Others cover bass lanes, fills, time signatures, the parsed model,
 * joining descriptions, progression order and click level. Several tests load the property list
 * back with parseCatalogue to check that the program's loader sees the same values.
 */
#include "ContentTestSupport.h"
#include "content/DrumsParser.h"
#include "content/LaneWriter.h"
#include "catalogue/CatalogueLoader.h"

#include <gtest/gtest.h>

using namespace quintavo;

namespace {

// Takes the first pattern of the first sub-genre of the first genre; callers use it only after a
// successful compile of a one-pattern snippet.
const CompiledPattern& onlyPattern(const CompileResult& result) {
    return result.catalogue.genres.first().subGenres.first().patterns.first();
}

// The grid cases: each expected entry is "tick limb note velocity" as struckNotes formats it, with
// 480 ticks to a beat.
struct StrokeCase {
    const char* name;
    const char* timeSignature;
    QStringList header;
    QStringList grid;
    QStringList expected; // "tick limb note velocity"
};

void PrintTo(const StrokeCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class GridStrokes : public ::testing::TestWithParam<StrokeCase> {};

// The steps of a grid line divide the bar evenly, so in 1/4 four steps are 120 ticks apart. An
// unmarked stroke has velocity 90, an accent 120 and a ghost 35.
TEST_P(GridStrokes, BecomeTheNotesOfTheRightLimbs) {
    const StrokeCase& testCase = GetParam();
    const CompileResult result = compileSnippet(
        snippetWithGroove(QString::fromLatin1(testCase.timeSignature), testCase.grid, testCase.header));
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(struckNotes(onlyPattern(result).groove->limbs), testCase.expected);
}

// Worked cases. A flam at step 4 of eight in 2/4 is at tick 480, and its grace note by the other
// hand is 30 ticks earlier, at 450; on tick 0 the grace note stays at 0 and the main stroke moves
// to 30. A drag's two grace notes are at 440 and 460. In 6/8 the beat is the dotted quarter, so
// the bar is 960 ticks and six steps are 160 apart. A suffix such as ".L" decides the hand over
// the stick line.
INSTANTIATE_TEST_SUITE_P(
    Symbols, GridStrokes,
    ::testing::Values(
        StrokeCase{"SixteenthsOnTheHiHat",
                   "1/4",
                   {},
                   {"hh xxxx"},
                   {"0 RH 42 90", "120 RH 42 90", "240 RH 42 90", "360 RH 42 90"}},
        StrokeCase{"AccentAndGhostOnTheSnare",
                   "1/4",
                   {},
                   {"hh x-X-", "sn -X-g"},
                   {"0 RH 42 90", "120 LH 40 120", "240 RH 42 120", "360 LH 52 35"}},
        StrokeCase{"RightHandGhostIsASoftSnare", "1/4", {}, {"sn.R g---"}, {"0 RH 38 35"}},
        StrokeCase{"OpenAndTipOnTheHiHat",
                   "1/4",
                   {},
                   {"hh o-g-", "oh.R ---X"},
                   {"0 RH 46 90", "240 RH 62 35", "360 RH 46 120"}},
        StrokeCase{"FlamGraceNoteByTheOtherHand",
                   "2/4",
                   {},
                   {"sn ----f---", "stick ----R---"},
                   {"450 LH 52 40", "480 RH 38 90"}},
        StrokeCase{"FlamOnTheFirstTickMovesLater",
                   "1/4",
                   {},
                   {"sn F---", "stick R---"},
                   {"0 LH 52 40", "30 RH 40 120"}},
        StrokeCase{"DragTwoGraceNotes",
                   "2/4",
                   {},
                   {"sn ----d---"},
                   {"440 RH 38 40", "460 RH 38 40", "480 LH 38 90"}},
        StrokeCase{"EighthTripletsOnTheRide",
                   "1/4",
                   {},
                   {"ride xxx"},
                   {"0 RH 51 90", "160 RH 51 90", "320 RH 51 90"}},
        StrokeCase{"ThirtySecondsWithSticking",
                   "1/4",
                   {},
                   {"sn xxxxxxxx", "stick RLRLRLRL"},
                   {"0 RH 38 90", "60 LH 38 90", "120 RH 38 90", "180 LH 38 90", "240 RH 38 90",
                    "300 LH 38 90", "360 RH 38 90", "420 LH 38 90"}},
        StrokeCase{"NoStickingLetterMeansTheUsualHand",
                   "1/4",
                   {},
                   {"sn xx", "stick R-"},
                   {"0 RH 38 90", "240 LH 38 90"}},
        StrokeCase{"SuffixWinsOverSticking", "1/4", {}, {"tom.L x-", "stick R-"}, {"0 LH 45 90"}},
        StrokeCase{"BuzzStrokesPerHand", "1/4", {}, {"sn bB", "stick LR"}, {"0 LH 60 90", "240 RH 61 120"}},
        StrokeCase{"FeetStrokes",
                   "1/4",
                   {},
                   {"bd xg", "hf X-", "hs -x"},
                   {"0 LF 44 120", "0 RF 36 90", "240 LF 46 90", "240 RF 35 35"}},
        StrokeCase{"RackTomNotesPerHand", "1/4", {}, {"tom x-", "tom.L -x"}, {"0 RH 0 90", "240 LH 45 90"}},
        StrokeCase{"BrushesTapSlapAndSweep",
                   "1/4",
                   {},
                   {"br xX", "sw.R x-"},
                   {"0 LH 39 90", "0 RH 58 90", "240 LH 41 120"}},
        StrokeCase{"CrossStickAndRimShot", "1/4", {}, {"xs x-", "rim.R -x"}, {"0 LH 37 90", "240 RH 37 90"}},
        StrokeCase{"SixEightCountsDottedQuarters",
                   "6/8",
                   {},
                   {"hh x-xx-x"},
                   {"0 RH 42 90", "320 RH 42 90", "480 RH 42 90", "800 RH 42 90"}},
        StrokeCase{
            "TwoBarsSpanTheLine", "2/4", {"bars: 2"}, {"bd x---|x---"}, {"0 RF 36 90", "960 RF 36 90"}},
        StrokeCase{
            "EachLineHasItsOwnResolution", "1/4", {}, {"hh x-", "sn --x"}, {"0 RH 42 90", "320 LH 38 90"}},
        StrokeCase{"SeparatorsAndSpacesAreNotSteps",
                   "2/4",
                   {},
                   {"hh |x- x-|x- x-|"},
                   {"0 RH 42 90", "240 RH 42 90", "480 RH 42 90", "720 RH 42 90"}}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return std::string(info.param.name); });

// Each lane is MIDI delta-time events. In the first lane, delta 81 70 (240 ticks) brings a note-on
// of note 38 at velocity 90, delta 3C (60 ticks) brings its release at velocity 0, and delta 81 34
// (180 ticks) ends the pass at 480.
TEST(LaneBytes, AOneBeatGrooveIsWrittenExactly) {
    const CompileResult result =
        compileSnippet(snippetWithGroove(QStringLiteral("1/4"), {"hh x-", "sn -x", "bd x-", "hf -x"}));
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    const CompiledPattern& pattern = onlyPattern(result);
    EXPECT_EQ(pattern.midiTexts(),
              QStringList({"81 70 90 26 5A 3C 90 26 00 81 34 90 26 00",
                           "00 91 18 01 3C 91 18 00 81 34 91 25 5A 3C 91 25 00 81 34 91 18 00",
                           "00 92 24 5A 3C 92 24 00 83 24 92 24 00",
                           "00 C3 03 00 93 2A 5A 3C 93 2A 00 83 24 93 2A 00"}));
}

// With sixteen strokes to the beat, strokes are 30 ticks (1E) apart. Each release lands on the
// next stroke's tick and is written before it, and the last release ends the pass at tick 480.
TEST(LaneBytes, ReleasesComeBeforeTheNextStrokeAndByTheEndOfThePass) {
    const CompileResult result =
        compileSnippet(snippetWithGroove(QStringLiteral("1/4"), {"hh xxxxxxxxxxxxxxxx"}));
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    QStringList expected{"00 C3 03 00 93 2A 5A"};
    for (int stroke = 1; stroke < 16; ++stroke)
        expected.append(QStringLiteral("1E 93 2A 00 00 93 2A 5A"));
    expected.append(QStringLiteral("1E 93 2A 00"));
    EXPECT_EQ(onlyPattern(result).midiTexts().at(3), expected.join(QLatin1Char(' ')));
}

// A bar of 4/4 is 1920 ticks. A lane with no strokes still has a closing event at that tick, so
// every lane runs the full pass.
TEST(LaneBytes, ALimbThatRestsStillSpansThePass) {
    const CompileResult result = compileSnippet(snippetWithGroove(QStringLiteral("4/4"), {"bd x---"}));
    ASSERT_TRUE(result.succeeded());
    const QStringList texts = onlyPattern(result).midiTexts();
    // 1920 ticks are the two delta bytes 8F 00.
    EXPECT_EQ(texts.at(0), QStringLiteral("8F 00 90 26 00"));
    EXPECT_EQ(texts.at(3), QStringLiteral("00 C3 03 8F 00 93 2A 00"));
}

// Bass cases: the expected text is the fifth lane, which starts with the bar count byte.
struct BassCase {
    const char* name;
    const char* timeSignature;
    const char* bassLines;
    const char* expected;
};

void PrintTo(const BassCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class BassLanes : public ::testing::TestWithParam<BassCase> {};

// The first byte is the "bass:" bar count. Durations are ticks: an eighth is 240 (81 70), a
// quarter 480 (83 60), a dotted eighth 360 (82 68), a sixteenth 120 (78) and a triplet eighth 160
// (81 20). A trailing rest still ends with a zero-velocity event at the bar's end.
TEST_P(BassLanes, CarryTheirBarCountAndSpanTheirBars) {
    const BassCase& testCase = GetParam();
    const QString text = snippetWithGroove(QString::fromLatin1(testCase.timeSignature), {"bd x"}) +
                         QString::fromLatin1(testCase.bassLines);
    const CompileResult result = compileSnippet(text);
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(onlyPattern(result).midiTexts().value(4), QString::fromLatin1(testCase.expected));
}

// LowerCaseNamesAndLinesJoin shows that a bass line may span several text lines, and that the rest
// on the second line fills the second beat of the 2/4 bar.
INSTANTIATE_TEST_SUITE_P(
    Notes, BassLanes,
    ::testing::Values(
        BassCase{"EndsOnARest", "1/4", "bass: 1\n E1/8 -/8\n",
                 "01 00 95 1C 5A 81 70 95 1C 00 81 70 95 1C 00"},
        BassCase{"EndsOnANote", "1/4", "bass: 1\n G4/4\n", "01 00 95 43 5A 83 60 95 43 00"},
        BassCase{"SharpsFlatsDotsAndTriplets", "1/4", "bass: 2\n F#1/8. Bb1/16 | A1/8t A1/8t A1/8t |\n",
                 "02 00 95 1E 5A 82 68 95 1E 00 00 95 22 5A 78 95 22 00 00 95 21 5A 81 20 95 21 00 00 95 "
                 "21 5A 81 20 95 21 00 00 95 21 5A 81 20 95 21 00"},
        BassCase{"LowerCaseNamesAndLinesJoin", "2/4", "bass: 1\n e1/4\n -/4\n",
                 "01 00 95 1C 5A 83 60 95 1C 00 83 60 95 1C 00"}),
    [](const ::testing::TestParamInfo<BassCase>& info) { return std::string(info.param.name); });

// The player repeats a bass line every so many passes; a pass of a two-bar
// groove is two bars, so two bars of bass repeat with every pass.
TEST(BassLanesOfTwoBarGrooves, RepeatEveryPassTheyCover) {
    // Four bars of bass over a two-bar groove give a first byte of 02, the number of passes the
    // line covers.
    const QString text = snippetWithGroove(QStringLiteral("1/4"), {"bd xx"}, {"bars: 2"}) +
                         QStringLiteral("bass: 4\n E1/4 | E1/4 | E1/4 | G1/4 |\n");
    const CompileResult result = compileSnippet(text);
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(onlyPattern(result).midiTexts().value(4).startsWith(QStringLiteral("02 00 95 1C 5A")));
}

// The second pattern takes both fills of the first through "fills from". Its crash of note 57 at
// velocity 100 shows in hex as "39 64". The first fill's four snare steps fill the default 4/4 bar
// at 480 ticks apart.
TEST(Fills, FillsFromCopiesFillsAndCrashAndSharedNamesMustAgree) {
    const QString text =
        QStringLiteral("subgenre: 01Test\n"
                       "pattern: 01Funk 1\ntempo: 90\ndifficulty: 2\n> One.\ncrash: 57 100\n"
                       "groove:\n hh x-x-\nfill 1:\n sn xxxx\nfill 2:\n tom xx\n"
                       "pattern: 02Funk 2\ntempo: 95\ndifficulty: 2\n> Two.\nfills from: 01Funk 1\n"
                       "groove:\n hh xxxx\n");
    const CompileResult result = compileSnippet(text);
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    const QList<CompiledPattern>& patterns = result.catalogue.genres.first().subGenres.first().patterns;
    ASSERT_EQ(patterns.size(), 2);
    EXPECT_EQ(patterns[1].fillTexts(), patterns[0].fillTexts());
    EXPECT_EQ(patterns[1].crashText(), QStringLiteral("39 64"));
    EXPECT_EQ(patterns[0].fills.size(), 2);
    EXPECT_EQ(struckNotes(patterns[0].fills[0].limbs),
              QStringList({"0 LH 38 90", "480 LH 38 90", "960 LH 38 90", "1440 LH 38 90"}));
}

TEST(Fills, AFillOfATwoBarGrooveSpansTwoBars) {
    // The fill has twelve steps across the two 3/4 bars, and every fill lane must end at 2 × 3 ×
    // 480 = 2880 ticks.
    const QString text = snippetWithGroove(QStringLiteral("3/4"), {"hh x-x-x-x-x-x-"}, {"bars: 2"}) +
                         QStringLiteral("fill 1:\n sn xxxxxx xxxxxx\n");
    const CompileResult result = compileSnippet(text);
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    const CompiledLanes& fill = onlyPattern(result).fills.first();
    for (const QByteArray& lane : fill.limbs)
        EXPECT_EQ(readLane(lane).events.last().tick, 2 * 3 * 480);
}

// In 7/8 the eighth is the beat: seven steps are the seven eighths of the
// bar, fourteen its sixteenths, and one pass lasts seven beats.
TEST(TimeSignatures, SevenEightCountsItsEighths) {
    // Seven hi-hat steps are 480 ticks apart. The snare's fourteen steps are 240 apart, so its
    // accents at steps 4 and 8 fall on ticks 960 and 1920.
    const CompileResult result = compileSnippet(
        snippetWithGroove(QStringLiteral("7/8"), {"hh xxxxxxx", "sn ----X---X-----", "bd x------"}));
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    const CompiledPattern& pattern = onlyPattern(result);
    EXPECT_EQ(pattern.beatsPerBar, 7);
    ASSERT_TRUE(pattern.groove);
    for (const QByteArray& lane : pattern.groove->limbs)
        EXPECT_EQ(readLane(lane).events.last().tick, 7 * 480);
    EXPECT_EQ(struckNotes(pattern.groove->limbs).filter(QStringLiteral(" LH ")),
              QStringList({"960 LH 40 120", "1920 LH 40 120"}));
}

// Description lines are joined with one space, leading blanks are dropped, and a run of empty ">"
// lines gives one line break.
TEST(Descriptions, LinesJoinAndEmptyLinesBreakParagraphs) {
    const ParsedDrumsFile parsed = parseDrumsFile(
        QStringLiteral("t.drums"),
        QStringLiteral(
            "subgenre: 01Test\npattern: 01Case\n> Keep the\n>   hi-hat light.\n>\n>\n> Then the snare.\n"));
    ASSERT_TRUE(parsed.diagnostics.isEmpty());
    EXPECT_EQ(parsed.subGenre.patterns.first().description,
              QStringLiteral("Keep the hi-hat light.\nThen the snare."));
}

TEST(Model, KeepsWhatTheAuthorWroteForTheNotation) {
    const ParsedDrumsFile parsed =
        parseDrumsFile(QStringLiteral("t.drums"),
                       QStringLiteral("subgenre: 01Test\n# a comment\npattern: 01Case=Second\n\ngroove:\n  "
                                      "sn.R  -F|g-\n  stick -R|L-\n"));
    ASSERT_TRUE(parsed.diagnostics.isEmpty());
    const PatternSource& pattern = parsed.subGenre.patterns.first();
    EXPECT_EQ(parsed.subGenre.identifier, QStringLiteral("01Test"));
    EXPECT_EQ(pattern.identifier, QStringLiteral("01Case=Second"));
    ASSERT_TRUE(pattern.groove);
    const GridLine& line = pattern.groove->lines.first();
    EXPECT_EQ(line.code, QStringLiteral("sn"));
    EXPECT_EQ(line.hand, Hand::right);
    EXPECT_EQ(line.stepCount, 4);
    EXPECT_EQ(line.line, 6);
    EXPECT_EQ(line.strokes, (QList<GridStroke>{{1, Stroke::flam, true}, {2, Stroke::ghost, false}}));
    ASSERT_TRUE(pattern.groove->sticking);
    EXPECT_EQ(pattern.groove->sticking->hands,
              (QList<std::optional<Hand>>{std::nullopt, Hand::right, Hand::left, std::nullopt}));
}

// A pattern with no lanes compiles with no MIDI texts, a tempo of 60 and 4/4.
TEST(Technique, APatternWithoutLanesGetsTheDefaultTempo) {
    const CompileResult result = compileSnippet(
        QStringLiteral("subgenre: 00Technique\npattern: 01Grip\ndifficulty: 1\n> Hold the sticks.\n"),
        QStringLiteral("96Technique"));
    ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
    const CompiledPattern& pattern = onlyPattern(result);
    EXPECT_TRUE(pattern.midiTexts().isEmpty());
    EXPECT_EQ(pattern.tempo, 60);
    EXPECT_EQ(pattern.timeSignature, QStringLiteral("4/4"));
}


// The list runs easy to hard; within one difficulty the file's order
// decides, so a teacher puts the groove a style is built on first. The
// identifiers stay as written, and the rudiments keep their standard
// numbering. The program's loader lists the patterns in that order.
TEST(ProgressionOrder, EasyToHardAndTheFileDecidesWithinADifficulty) {
    // The prefixes 03, 01, 02 and 00 are deliberately out of step with the difficulties, so the
    // two orderings below come out different.
    const QString text = QStringLiteral("subgenre: 01Test\n"
                                        "pattern: 03Hard\ntempo: 90\ndifficulty: 3\n> C.\ngroove:\n sn x\n"
                                        "pattern: 01First Written\ntempo: 90\ndifficulty: 2\n> A.\ngroove:\n sn x\n"
                                        "pattern: 02Basis\ntempo: 90\ndifficulty: 1\n> B.\ngroove:\n sn x\n"
                                        "pattern: 00Second Written\ntempo: 90\ndifficulty: 2\n> D.\ngroove:\n sn x\n");
    // Rock & Pop orders by difficulty and then by the place in the file; the rudiments follow the
    // identifiers' numbers, 00 to 03.
    const std::vector<std::pair<QString, QStringList>> cases{
        {QStringLiteral("00Rock & Pop"), {"Basis", "First Written", "Second Written", "Hard"}},
        {QStringLiteral("90Rudiments"), {"Second Written", "First Written", "Basis", "Hard"}},
    };
    for (const auto& [genre, expected] : cases) {
        const CompileResult result = compileSnippet(text, genre);
        ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
        // order is 1-based, so order 1 fills slot 0.
        QStringList byOrder(4);
        for (const CompiledPattern& pattern : result.catalogue.genres.first().subGenres.first().patterns)
            byOrder[pattern.order - 1] = pattern.name();
        EXPECT_EQ(byOrder, expected) << genre.toStdString();

        const std::variant<DataStore, QString> loaded = parseCatalogue(result.propertyList, {});
        ASSERT_TRUE(std::holds_alternative<DataStore>(loaded));
        QStringList listed;
        for (const Pattern& pattern : std::get<DataStore>(loaded).genres.first().subGenres.first().patterns)
            listed.append(pattern.name());
        EXPECT_EQ(listed, expected) << genre.toStdString();
    }
}

// The click is set per family: a groove with brushes (taps, slaps or
// sweeps) gets the softer click, everything else the full one, which the
// catalogue does not even mention.
TEST(ClickLevel, BrushGroovesGetTheSofterClick) {
    // Any brush line (br or sw), even beside a bass drum, gives level 77; other grooves get 127.
    const std::vector<std::pair<QStringList, int>> cases{
        {{"sw.L xxxx", "br.R -x-x"}, 77},
        {{"br xxxx", "bd x-x-"}, 77},
        {{"hh xxxx", "sn -x-x"}, 127},
        {{"ride x-xx", "xs -x-x"}, 127},
    };
    for (const auto& [grid, level] : cases) {
        const CompileResult result = compileSnippet(snippetWithGroove(QStringLiteral("4/4"), grid));
        ASSERT_TRUE(result.succeeded()) << diagnosticTexts(result).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(onlyPattern(result).clickLevel, level) << grid.join(QLatin1Char(' ')).toStdString();
        // The key appears in the property list only for the softer click, and the loader reads it
        // back as 127 when it is absent.
        EXPECT_EQ(result.propertyList.contains("<key>clickLevel</key>"), level != 127);
        const std::variant<DataStore, QString> loaded = parseCatalogue(result.propertyList, {});
        ASSERT_TRUE(std::holds_alternative<DataStore>(loaded));
        EXPECT_EQ(std::get<DataStore>(loaded).patternNamed(u"Case")->clickLevel, level);
    }
}

} // namespace
