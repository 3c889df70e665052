/*
 * Tests the input side of judging. It covers reading a generated practice file's strokes and
 * converting MIDI note times under tempo changes and an SMPTE division. It also covers pairing
 * played strokes with expected ones, mapping input notes to kit pieces, and calibrating latency
 * from clicks and taps. The matcher cases are parameterised: each gives expected strokes, played
 * strokes and, for each expected stroke, the played index it must pair with.
 */
#include "catalogue/HexLane.h"
#include "input/InputNoteMap.h"
#include "input/LatencyCalibration.h"
#include "input/LiveScorer.h"
#include "input/MidiFileNotes.h"
#include "input/PracticeFileStrokes.h"
#include "input/StrokeMatcher.h"
#include "sound/MidiGenerator.h"

#include <gtest/gtest.h>

#include <map>

namespace quintavo {
namespace {

// Nanoseconds per millisecond; every time in these tests is in nanoseconds.
constexpr qint64 ms = 1'000'000;

// One bar in four of every kind of note a lane can hold: bar marker, sweep,
// strokes of each limb. Deltas in ticks of 480 per quarter.
MIDI oneBarOfEverything() {
    MIDI midi;
    midi.leftHand = hexLaneBytes(u"00 90 26 50 81 70 90 26 00 00 90 3A 40 81 70 90 3A 00 00 90 25 50 81 70 90 25 00 "
                                 u"00 90 2D 50 89 30 90 2D 00");
    midi.leftFoot = hexLaneBytes(u"00 91 18 01 00 91 18 00 00 91 2C 50 87 40 91 2C 00 00 91 2E 50 87 40 91 2E 00");
    midi.rightFoot = hexLaneBytes(u"00 92 24 64 87 40 92 24 00 00 92 23 40 87 40 92 23 00");
    midi.rightHand = hexLaneBytes(u"00 C3 03 00 93 2A 50 83 60 93 2A 00 00 93 33 50 83 60 93 33 00 00 93 35 50 83 60 "
                                  u"93 35 00 00 93 00 50 83 60 93 00 00");
    return midi;
}

TEST(PracticeFileStrokes, KeepsStrokesOfTheFourLimbsAfterTheCountIn) {
    const QByteArray file = MidiGenerator::generate(oneBarOfEverything(), true, 4, 120, std::nullopt, 2);
    QString error;
    const auto strokes = PracticeFileStrokes::read(file, 4, true, &error);
    ASSERT_TRUE(strokes) << error.toStdString();
    // One count-in bar of four beats at 480 ticks per quarter: 4 × 480 = 1920.
    EXPECT_EQ(strokes->firstBarTick, 1920);
    EXPECT_EQ(strokes->ticksPerBar, 1920);
    // The first pass: snare, cross-stick and rack tom (the sweep is no
    // stroke), pedal twice (no bar marker), two bass drums, hi-hat, ride,
    // ride bell and the right hand's rack tom.
    std::map<KitPiece, int> firstBar;
    for (const auto& stroke : strokes->strokes) {
        // Stops at once if any stroke lies in the count-in, since that would also spoil the counts
        // below.
        ASSERT_GE(stroke.tick, strokes->firstBarTick) << "a count-in click was taken for a stroke";
        if (stroke.tick < strokes->firstBarTick + strokes->ticksPerBar)
            ++firstBar[stroke.piece];
    }
    const std::map<KitPiece, int> expected{{KitPiece::snare, 1},      {KitPiece::crossStick, 1},
                                           {KitPiece::rackTom, 2},    {KitPiece::hiHatPedal, 2},
                                           {KitPiece::bassDrum, 2},   {KitPiece::hiHat, 1},
                                           {KitPiece::ride, 1},       {KitPiece::rideBell, 1}};
    EXPECT_EQ(firstBar, expected);
}

TEST(PracticeFileStrokes, WithoutCountInTheFirstBarStartsAtZero) {
    const QByteArray file = MidiGenerator::generate(oneBarOfEverything(), false, 4, 120, std::nullopt, 2);
    const auto strokes = PracticeFileStrokes::read(file, 4, false);
    ASSERT_TRUE(strokes);
    EXPECT_EQ(strokes->firstBarTick, 0);
    ASSERT_FALSE(strokes->strokes.empty());
    // Without a count-in, the lane's first stroke falls on tick 0.
    EXPECT_EQ(strokes->strokes.front().tick, 0);
}

TEST(MidiFileNotes, FollowsTempoChangesAndSmpteTime) {
    // Format 0, 96 ticks per quarter: a note at tick 96 (0.5 s at 120 bpm),
    // the tempo halves there, a note 96 ticks later (1 s after it), with
    // running status; then the same file in 25 fps × 40 ticks per second.
    const QByteArray tempoChange = hexLaneBytes(u"4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B 00 00 00 12 "
                                                u"60 99 26 64 00 FF 51 03 0F 42 40 60 26 50 00 FF 2F 00");
    const auto notes = MidiFileNotes::read(tempoChange);
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->notes.size(), 2u);
    EXPECT_EQ(notes->notes[0].nanoseconds, 500 * ms);
    EXPECT_EQ(notes->notes[1].nanoseconds, 1'500 * ms);
    EXPECT_EQ(notes->notes[1].key, 0x26);
    // Channels count from zero here, so 9 is MIDI channel 10.
    EXPECT_EQ(notes->notes[1].channel, 9);

    const QByteArray smpte = hexLaneBytes(u"4D 54 68 64 00 00 00 06 00 00 00 01 E7 28 4D 54 72 6B 00 00 00 09 "
                                          u"87 68 99 24 64 00 FF 2F 00");
    const auto smpteNotes = MidiFileNotes::read(smpte);
    ASSERT_TRUE(smpteNotes);
    ASSERT_EQ(smpteNotes->notes.size(), 1u);
    EXPECT_EQ(smpteNotes->notes[0].nanoseconds, 1'000 * ms); // 1000 ticks at 25 × 40 per second
}

struct MatchCase {
    const char* name;
    std::vector<ExpectedStroke> expected;
    std::vector<PlayedStroke> played;
    // Per expected stroke, the index of its played stroke (-1: missed).
    std::vector<int> pairs;
};

class StrokeMatcherTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(StrokeMatcherTest, PairsNearestFirstWithinTheWindow) {
    const MatchCase& test = GetParam();
    // The window reaches 100 ms either side of an expected stroke.
    const StrokeMatch match = matchStrokes(test.expected, test.played, 100 * ms);
    ASSERT_EQ(match.playedForExpected.size(), test.pairs.size());
    for (std::size_t e = 0; e < test.pairs.size(); ++e) {
        // An empty optional means missed, written as −1 to compare with pairs.
        const int got = match.playedForExpected[e] ? static_cast<int>(*match.playedForExpected[e]) : -1;
        EXPECT_EQ(got, test.pairs[e]) << "expected stroke " << e;
        if (got >= 0) {
            // The reverse map must point back to the same expected stroke.
            EXPECT_EQ(match.expectedForPlayed[static_cast<std::size_t>(got)], e);
        }
    }
}

constexpr KitPiece snare = KitPiece::snare;
constexpr KitPiece hat = KitPiece::hiHat;

// In NearestPairFirst, the first played stroke lies 55 and 45 ms from the notes, and the second
// lies 40 ms from the note at 100 ms. That pair is taken first, which leaves the note at 0 for the
// first stroke. In NoStealingFromACloserStroke, the strokes at 10 and 190 ms each pair at 10 ms,
// so the one at 120 ms finds its only reachable note taken and stays unpaired.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrokeMatcherTest,
    ::testing::Values(
        MatchCase{"OneEach", {{0, snare}}, {{5 * ms, snare}}, {0}},
        MatchCase{"OtherPieceNeverAnswers", {{0, snare}}, {{0, hat}}, {-1}},
        MatchCase{"EdgeOfTheWindowCounts", {{0, snare}}, {{100 * ms, snare}}, {0}},
        MatchCase{"BeyondTheWindowMisses", {{0, snare}}, {{101 * ms, snare}}, {-1}},
        // The first played stroke lies nearer the second note than the
        // first; the second played stroke lies nearer still and takes it.
        MatchCase{"NearestPairFirst",
                  {{0, snare}, {100 * ms, snare}},
                  {{55 * ms, snare}, {140 * ms, snare}},
                  {0, 1}},
        MatchCase{"NoStealingFromACloserStroke",
                  {{0, snare}, {200 * ms, snare}},
                  {{10 * ms, snare}, {120 * ms, snare}, {190 * ms, snare}},
                  {0, 2}},
        MatchCase{"TwoStrokesOneNote", {{0, snare}}, {{-30 * ms, snare}, {20 * ms, snare}}, {1}},
        MatchCase{"UnsortedInput",
                  {{300 * ms, hat}, {0, hat}, {150 * ms, hat}},
                  {{155 * ms, hat}, {2 * ms, hat}, {290 * ms, hat}},
                  {2, 1, 0}}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(InputNoteMap, GeneralMidiWithOverrides) {
    InputNoteMap map;
    // Without overrides the General MIDI defaults apply: 46 also gives hi-hat, and 22 gives
    // nothing.
    EXPECT_EQ(map.pieceFor(36), KitPiece::bassDrum);
    EXPECT_EQ(map.pieceFor(44), KitPiece::hiHatPedal);
    EXPECT_EQ(map.pieceFor(46), KitPiece::hiHat);
    EXPECT_EQ(map.pieceFor(53), KitPiece::rideBell);
    EXPECT_EQ(map.pieceFor(41), KitPiece::floorTom);
    EXPECT_EQ(map.pieceFor(22), std::nullopt);
    // An override can add a note, or remove a default one with nullopt.
    map.setOverride(22, KitPiece::hiHat);
    map.setOverride(38, std::nullopt);
    EXPECT_EQ(map.pieceFor(22), KitPiece::hiHat);
    EXPECT_EQ(map.pieceFor(38), std::nullopt);

    QStringList problems;
    // Round trip through strings: the test expects the three appended entries to come back as
    // problems and to leave the map unchanged.
    const InputNoteMap read =
        InputNoteMap::fromStrings(map.toStrings() + QStringList{"200=snare", "x=ride", "40=gong"}, &problems);
    EXPECT_EQ(read, map);
    EXPECT_EQ(problems, (QStringList{"200=snare", "x=ride", "40=gong"}));
}

TEST(LatencyCalibration, MedianOfTheAnsweredClicks) {
    LatencyCalibration calibration;
    const qint64 interval = 600 * ms;
    // Taps 30 ms late, one 5 ms early (before its click), one wild, and
    // one click not answered.
    for (int click = 0; click < LatencyCalibration::clickCount; ++click) {
        // Clicks are 600 ms apart, starting at 10 s.
        const qint64 at = 10'000 * ms + click * interval;
        // Click 3 is tapped 5 ms before it is heard, and the test still expects that tap to count
        // as its answer.
        if (click == 3) {
            calibration.tapped(at - 5 * ms);
            calibration.clickHeard(at);
            continue;
        }
        calibration.clickHeard(at);
        if (click == 7)
            continue;
        calibration.tapped(at + (click == 11 ? 250 : 30) * ms);
    }
    // Only click 7 goes unanswered.
    EXPECT_EQ(calibration.answers(), LatencyCalibration::clickCount - 1);
    // All answers but two are 30 ms late, so the median stays at 30 while the −5 and 250 would
    // pull a mean.
    EXPECT_EQ(calibration.latencyMs(), 30);
}

TEST(LatencyCalibration, TooFewTapsGiveNothing) {
    LatencyCalibration calibration;
    for (int click = 0; click < LatencyCalibration::clickCount; ++click) {
        calibration.clickHeard(click * 600 * ms);
        // Taps only for clicks 0 to fewestAnswers − 2, which is one answer short of the minimum.
        if (click < LatencyCalibration::fewestAnswers - 1)
            calibration.tapped(click * 600 * ms + 20 * ms);
    }
    EXPECT_EQ(calibration.latencyMs(), std::nullopt);
}

TEST(LatencyCalibration, ClickFileHasSixteenHeardMarkers) {
    const auto notes = MidiFileNotes::read(LatencyCalibration::clickFile());
    ASSERT_TRUE(notes);
    int markers = 0;
    int clicks = 0;
    for (const auto& note : notes->notes) {
        // Markers are notes on channel 1 with key 24, and clicks are any note on channel 4; there
        // must be one of each per click.
        markers += note.channel == 1 && note.key == 24 ? 1 : 0;
        clicks += note.channel == 4 ? 1 : 0;
    }
    EXPECT_EQ(markers, LatencyCalibration::clickCount);
    EXPECT_EQ(clicks, LatencyCalibration::clickCount);
}

} // namespace
} // namespace quintavo
