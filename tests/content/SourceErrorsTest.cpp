#include "ContentTestSupport.h"

#include <gtest/gtest.h>

using namespace quintavo;

namespace {

// One fault scenario. The Values list aggregate-initialises it in member order, and only the test
// body and the name generator read it.
struct ErrorCase {
    // Serves both as the gtest name suffix and as the text PrintTo writes. It must therefore be
    // unique within the suite and hold only letters, digits or underscores, which the CamelCase
    // names here do.
    const char* name;
    // Passed to compileSnippet as the genre, and it changes which rules apply. A 'time: 3/4' grid
    // is an error only under 90Rudiments, and any grid at all is an error under 96Technique. The
    // ordinary cases use 00Rock & Pop.
    const char* genre;
    const char* text;
    QStringList expected; // every diagnostic, in order
};

// Googletest finds this overload by argument-dependent lookup because it sits in the same
// namespace as ErrorCase. Without it, failure output would show a byte dump of the struct instead
// of the case name.
void PrintTo(const ErrorCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

// The fixture holds no state of its own. TestWithParam gives each instantiated test its ErrorCase
// through GetParam().
class SourceErrors : public ::testing::TestWithParam<ErrorCase> {};

// Runs once per ErrorCase in the Faults list, each run with its own compileSnippet call and its
// own result.
TEST_P(SourceErrors, AreReportedWithFileAndLineAndNothingIsWritten) {
    const ErrorCase& testCase = GetParam();
    // Both strings go through QString::fromUtf8, so non-ASCII bytes and control characters reach
    // the compiler as written. The ControlCharacter case depends on the raw \x01 byte arriving as
    // U+0001 so that the compiler can name it.
    const CompileResult result =
        compileSnippet(QString::fromUtf8(testCase.text), QString::fromUtf8(testCase.genre));
    EXPECT_EQ(diagnosticTexts(result), testCase.expected);
    // Any fault must leave the property list empty, not partly filled. This holds even when the
    // fault sits in a later pattern, as in FillsFromAndOwnFills, whose first pattern is valid on
    // its own.
    EXPECT_TRUE(result.propertyList.isEmpty());
}

// Header of a valid one-pattern file; the cases add their faults below it,
// so their lines start at 6.
#define HEAD "subgenre: 01Test\npattern: 01Case\ntempo: 100\ndifficulty: 2\n> A case.\n"

INSTANTIATE_TEST_SUITE_P(
    Faults, SourceErrors,
    ::testing::Values(
        ErrorCase{"NoSubGenre",
                  "00Rock & Pop",
                  "pattern: 01Case\n",
                  {"t.drums:1: the file must start with 'subgenre: <identifier>'"}},
        ErrorCase{"EmptyFile",
                  "00Rock & Pop",
                  "# nothing\n",
                  {"t.drums: the file names no sub-genre; start it with 'subgenre: <identifier>'"}},
        ErrorCase{
            "SecondSubGenre",
            "00Rock & Pop",
            HEAD "groove:\n hh x\nsubgenre: 02Other\n",
            {"t.drums:8: 'subgenre:' must be the first line of the file, and only once; one file holds one "
             "sub-genre"}},
        ErrorCase{
            "UnknownKeyword",
            "00Rock & Pop",
            HEAD "speed: 100\ngroove:\n hh x\n",
            {"t.drums:6: unknown keyword 'speed' (known: subgenre, pattern, tempo, time, difficulty, bars, "
             "crash, fills from, groove, fill N, bass)"}},
        ErrorCase{"GridLineWithColon",
                  "00Rock & Pop",
                  HEAD "groove:\nhh: x-x-\n",
                  {"t.drums:6: the grid has no instrument lines",
                   "t.drums:7: 'hh:' looks like a grid line; grid lines have no colon"}},
        ErrorCase{"StrayLine",
                  "00Rock & Pop",
                  HEAD "hh x-x-\ngroove:\n hh x\n",
                  {"t.drums:6: expected 'keyword: value', a '>' description line, or a grid line after "
                   "'groove:' or "
                   "'fill N:'"}},
        ErrorCase{"TempoTwice",
                  "00Rock & Pop",
                  HEAD "tempo: 90\ngroove:\n hh x\n",
                  {"t.drums:6: 'tempo:' is given twice (first on line 3)"}},
        ErrorCase{"TempoNotANumber",
                  "00Rock & Pop",
                  "subgenre: 01Test\npattern: 01Case\ntempo: fast\ndifficulty: 2\n> A.\ngroove:\n hh x\n",
                  {"t.drums:2: the pattern has no 'tempo:'",
                   "t.drums:3: 'tempo:' must be a whole number, not 'fast'"}},
        ErrorCase{"TempoOutOfRange",
                  "00Rock & Pop",
                  "subgenre: 01Test\npattern: 01Case\ntempo: 301\ndifficulty: 2\n> A.\ngroove:\n hh x\n",
                  {"t.drums:3: tempo 301 is outside 30 to 300 beats per minute"}},
        ErrorCase{"DifficultyMissingAndDescriptionMissing",
                  "00Rock & Pop",
                  "subgenre: 01Test\npattern: 01Case\ntempo: 100\ngroove:\n hh x\n",
                  {"t.drums:2: the pattern has no description; add '>' lines that teach it",
                   "t.drums:2: the pattern has no 'difficulty:'"}},
        ErrorCase{"DifficultyTwice",
                  "00Rock & Pop",
                  HEAD "difficulty: 3\ngroove:\n hh x\n",
                  {"t.drums:6: 'difficulty:' is given twice (first on line 4)"}},
        ErrorCase{"DifficultyOutOfRange",
                  "00Rock & Pop",
                  "subgenre: 01Test\npattern: 01Case\ntempo: 100\ndifficulty: 6\n> A.\ngroove:\n hh x\n",
                  {"t.drums:4: difficulty 6 is outside 1 to 5"}},
        ErrorCase{"UnsupportedTimeSignature",
                  "00Rock & Pop",
                  HEAD "time: 11/8\ngroove:\n hh x\n",
                  {"t.drums:6: time signature '11/8' is not one the program plays (use: 1/4 2/4 3/4 4/4 5/4 "
                   "6/4 7/4 "
                   "2/2 6/8 7/8 9/8 12/8)"}},
        ErrorCase{"RudimentNotInFour",
                  "90Rudiments",
                  HEAD "time: 3/4\ngroove:\n sn xxx\n",
                  {"t.drums:6: rudiments are written in 4/4: the program plays and counts them in four "
                   "whatever the "
                   "time signature says"}},
        ErrorCase{
            "ThreeBars", "00Rock & Pop", HEAD "bars: 3\ngroove:\n hh x\n", {"t.drums:6: 'bars:' is 1 or 2"}},
        ErrorCase{"NoGroove", "00Rock & Pop", HEAD, {"t.drums:2: the pattern has no 'groove:'"}},
        ErrorCase{
            "EmptyGroove", "00Rock & Pop", HEAD "groove:\n", {"t.drums:6: the grid has no instrument lines"}},
        ErrorCase{"UnknownInstrument",
                  "00Rock & Pop",
                  HEAD "groove:\n cowbell x-x-\n",
                  {"t.drums:7: unknown instrument 'cowbell' (codes: hh ht oh hoh ride edge bell sn rim xs br "
                   "sw tom ft "
                   "ft2 bd hf hs, and stick)"}},
        ErrorCase{"UnknownSymbol",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x-y-\n",
                  {"t.drums:7: hh line: 'y' is not a grid symbol (use - . x X g f F d D b B o O)"}},
        ErrorCase{"UnevenBarSeparators",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x-x-|x-x\n bd x\n",
                  {"t.drums:7: hh line: the stretches between '|' marks have 4, 3 steps; they must be "
                   "equally long"}},
        ErrorCase{"StepsDoNotFillTheBar",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x-x-x-x-x-x-x\n",
                  {"t.drums:7: the hh line has 13 steps, which do not divide into 1 bar of 4 beats evenly "
                   "(per bar: 8 "
                   "steps for eighths, 16 for sixteenths, 12 for triplets)"}},
        ErrorCase{"BadSuffix",
                  "00Rock & Pop",
                  HEAD "groove:\n sn.X x\n bd x\n",
                  {"t.drums:7: 'sn.X': a limb suffix is .R or .L"}},
        ErrorCase{"SuffixOnAFoot",
                  "00Rock & Pop",
                  HEAD "groove:\n bd.R x\n hh x\n",
                  {"t.drums:7: 'bd' is played by a foot and takes no .R/.L suffix"}},
        ErrorCase{"LeftHandRide",
                  "00Rock & Pop",
                  HEAD "groove:\n ride.L x---\n",
                  {"t.drums:7: the left hand has no ride in the kit (bar 1, beat 1)"}},
        ErrorCase{"StickingDoesNotMoveTheRideSoTheHandsCollide",
                  "00Rock & Pop",
                  HEAD "groove:\n ride -x\n sn -x\n stick -R\n",
                  {"t.drums:8: the right hand plays two strokes at once, ride (line 7) and sn (line 8), at "
                   "bar 1, beat 3"}},
        ErrorCase{"BuzzOnTheHiHat",
                  "00Rock & Pop",
                  HEAD "groove:\n hh b---\n",
                  {"t.drums:7: buzz strokes ('b') are for the snare only, not the hi-hat (bar 1, beat 1)"}},
        ErrorCase{"OpenHiHatInTheLeftHand",
                  "00Rock & Pop",
                  HEAD "groove:\n hh.L o---\n",
                  {"t.drums:7: 'o' (open) is for the right hand's hi-hat only, not the left hand's hi-hat "
                   "(bar 1, beat 1)"}},
        ErrorCase{
            "FlamOnTheBassDrum",
            "00Rock & Pop",
            HEAD "groove:\n bd f---\n",
            {"t.drums:7: flams and drags are played by the hands, not on the bass drum (bar 1, beat 1)"}},
        ErrorCase{"FlamOnTheRideNeedsALeftHandRide",
                  "00Rock & Pop",
                  HEAD "groove:\n ride -f--\n",
                  {"t.drums:7: the grace notes of this flam would need the left hand on the ride, which the "
                   "kit does "
                   "not have (bar 1, beat 2)"}},
        ErrorCase{"OneHandTwoDrums",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x-x-\n ride x---\n",
                  {"t.drums:8: the right hand plays two strokes at once, hh (line 7) and ride (line 8), at "
                   "bar 1, beat 1"}},
        ErrorCase{"GraceNoteOnAStrokeOfTheOtherHand",
                  "00Rock & Pop",
                  HEAD "groove:\n sn.R ----f---\n hh.L "
                       "----------------|---------------x|----------------|----------------\n",
                  {"t.drums:8: the left hand plays two strokes at once, sn grace note (line 7) and hh (line "
                   "8), at bar "
                   "1, beat 2 + 450 ticks"}},
        ErrorCase{"TwoStickLines",
                  "00Rock & Pop",
                  HEAD "groove:\n sn xx\n stick RL\n stick LR\n",
                  {"t.drums:9: a grid has one 'stick' line (the first is on line 8)"}},
        ErrorCase{"BadStickingLetter",
                  "00Rock & Pop",
                  HEAD "groove:\n sn xx\n stick RX\n",
                  {"t.drums:8: stick line: 'X' is not a sticking letter (use R, L, - or .)"}},
        ErrorCase{"FillOutOfOrder",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nfill 2:\n sn x\n",
                  {"t.drums:8: 'fill 2:' where 'fill 1:' is next; number the fills 1, 2, 3 … in order",
                   "t.drums:9: expected 'keyword: value', a '>' description line, or a grid line after "
                   "'groove:' or "
                   "'fill N:'"}},
        ErrorCase{"FillOfTheWrongLength",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x-x-\nfill 1:\n sn xxx\n",
                  {"t.drums:9: the sn line has 3 steps, which do not divide into 1 bar of 4 beats evenly "
                   "(per bar: 8 "
                   "steps for eighths, 16 for sixteenths, 12 for triplets)"}},
        ErrorCase{"CrashWithoutFills",
                  "00Rock & Pop",
                  HEAD "crash: 57 100\ngroove:\n hh x\n",
                  {"t.drums:6: 'crash:' sets the accent after a fill; this pattern has no fills"}},
        ErrorCase{"CrashOnAnotherNote",
                  "00Rock & Pop",
                  HEAD "crash: 49 100\ngroove:\n hh x\nfill 1:\n sn x\n",
                  {"t.drums:6: the crash accent is note 57, the sound font's only crash cymbal"}},
        ErrorCase{"CrashNotNumbers",
                  "00Rock & Pop",
                  HEAD "crash: loud\ngroove:\n hh x\n",
                  {"t.drums:6: 'crash:' takes a note and a velocity, such as '57 100', or 'off'"}},
        ErrorCase{"FillsFromUnknownPattern",
                  "00Rock & Pop",
                  HEAD "fills from: 09Nothing\ngroove:\n hh x\n",
                  {"t.drums:6: no pattern '09Nothing' in this file to take fills from"}},
        ErrorCase{"FillsFromAPatternWithoutFills",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\npattern: 02Other\ntempo: 100\ndifficulty: 1\n> B.\nfills from: "
                       "01Case\ngroove:\n hh x\n",
                  {"t.drums:12: '01Case' has no fills of its own to share"}},
        ErrorCase{"FillsFromAndOwnFills",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nfill 1:\n sn x\npattern: 02Other\ntempo: 100\ndifficulty: 1\n> "
                       "B.\nfills from: 01Case\n"
                       "groove:\n hh x\nfill 1:\n sn x\n",
                  {"t.drums:14: a pattern with 'fills from:' has no fills of its own"}},
        ErrorCase{
            "FillsThatDoNotFitTheBorrower",
            "00Rock & Pop",
            HEAD "groove:\n hh x\nfill 1:\n sn xxxx\npattern: 02Other\ntempo: 100\ndifficulty: 1\ntime: "
                 "3/4\n> B.\n"
                 "fills from: 01Case\ngroove:\n hh x\n",
            {"t.drums:15: the fills of '01Case' do not fit this pattern: line 9: the sn line has 4 steps, "
             "which "
             "do not divide into 1 bar of 3 beats evenly (per bar: 6 steps for eighths, 12 for sixteenths, 9 "
             "for triplets)"}},
        ErrorCase{"OddBassLineOnATwoBarPattern",
                  "00Rock & Pop",
                  HEAD "bars: 2\ngroove:\n hh xx\nbass: 3\n E1/1 E1/1 E1/1\n",
                  {"t.drums:9: a two-bar groove takes a bass line of 2, 4, 6 or 8 bars, not 3"}},
        ErrorCase{"BassTooManyBars",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nbass: 9\n E1/1\n",
                  {"t.drums:8: a bass line has 1 to 8 bars, not 9"}},
        ErrorCase{"BassTooShort",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nbass: 1\n E1/2 G1/8\n",
                  {"t.drums:8: the bass line lasts 2.5 beats; 'bass: 1' in 4/4 needs 4 beats"}},
        ErrorCase{"BassBarTooLong",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nbass: 2\n E1/2 G1/2 G1/4 | E1/2 E1/4\n",
                  {"t.drums:8: bar 1 of the bass line lasts 5 beats; a bar of 4/4 lasts 4 beats",
                   "t.drums:8: bar 2 of the bass line lasts 3 beats; a bar of 4/4 lasts 4 beats"}},
        ErrorCase{"BassNoteOutOfRange",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nbass: 1\n D1/1\n",
                  {"t.drums:9: bass note D1 is outside the bass's range E1 to G4"}},
        ErrorCase{"BassOfRestsOnly",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nbass: 1\n -/1\n",
                  {"t.drums:8: the bass line has no notes"}},
        ErrorCase{"BassWithoutLines",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nbass: 1\n",
                  {"t.drums:8: the bass line has no notes"}},
        ErrorCase{
            "BassNoteMisspelt",
            "00Rock & Pop",
            HEAD "groove:\n hh x\nbass: 1\n E1 /1\n",
            {"t.drums:9: 'E1' is not a bass note (write it like E1/8, F#2/16, Bb1/4. or -/8 for a rest)",
             "t.drums:9: '/1' is not a bass note (write it like E1/8, F#2/16, Bb1/4. or -/8 for a rest)"}},
        ErrorCase{"BassLengthUnknown",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\nbass: 1\n E1/3\n",
                  {"t.drums:9: '3' is not a note length (use 1, 2, 4, 8, 16 or 32, with . or t)"}},
        ErrorCase{
            "TechniqueWithAGrid",
            "96Technique",
            "subgenre: 00Technique\npattern: 01Grip\ndifficulty: 1\n> Hold.\ngroove:\n hh x\n",
            {"t.drums:5: a technique lesson is a description only: no grid (its video is made separately)"}},
        ErrorCase{
            "IdentifierWithoutPrefix",
            "00Rock & Pop",
            "subgenre: 01Test\npattern: A\ntempo: 100\ndifficulty: 1\n> A.\ngroove:\n hh x\n",
            {"t.drums:2: an identifier is a two-digit sort prefix and a name, such as '01Funk 1', not 'A'"}},
        ErrorCase{"IdentifierWithSlash",
                  "00Rock & Pop",
                  "subgenre: 01Test\npattern: 01AC/DC\ntempo: 100\ndifficulty: 1\n> A.\ngroove:\n hh x\n",
                  {"t.drums:2: '/' cannot be part of an identifier: it names picture and video files"}},
        ErrorCase{"TwoSecondaryNames",
                  "00Rock & Pop",
                  "subgenre: 01Test\npattern: 01A=B=C\ntempo: 100\ndifficulty: 1\n> A.\ngroove:\n hh x\n",
                  {"t.drums:2: an identifier has at most one '=', before the secondary name"}},
        ErrorCase{"SameNameTwiceInASubGenre",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\npattern: 02Case\ntempo: 100\ndifficulty: 1\n> B.\ngroove:\n hh x\n",
                  {"t.drums:8: a pattern named 'Case' is already in this sub-genre (t.drums:2)"}},
        ErrorCase{"SubGenreWithoutPatterns",
                  "00Rock & Pop",
                  "subgenre: 01Test\n",
                  {"t.drums:1: the sub-genre has no patterns; the program would not list it"}},
        ErrorCase{"ControlCharacter",
                  "00Rock & Pop",
                  HEAD "groove:\n hh x\x01\n",
                  {"t.drums:7: control character U+0001 in the line"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

#undef HEAD

} // namespace
