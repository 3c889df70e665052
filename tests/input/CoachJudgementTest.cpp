/*
 * Tests judging a drummer's take against the written strokes. scoreStrokes pairs played with
 * written strokes into hits, misses and extras, then judges loudness against velocity thresholds
 * and articulation by piece or hi-hat opening. Results are gathered per position in the bar, with
 * headlines naming counted places. KitStrokes turns incoming notes into played strokes and works
 * out which judgements the kit can support. VelocityCalibration derives soft and loud thresholds
 * from three rounds of playing. Times are in nanoseconds, with 2-second bars.
 */
#include "input/KitStrokes.h"
#include "input/ScoreSummary.h"
#include "input/StrokeQualities.h"
#include "input/StrokeScoring.h"
#include "input/VelocityCalibration.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <algorithm>

namespace quintavo {
namespace {

// Multiplies milliseconds into the nanosecond timestamps the scorer takes.
constexpr qint64 ms = 1'000'000;
// Bars of two seconds (120 bpm in four), the first starting at 0.
const auto twoSecondBars = [](int bar) { return bar * 2'000 * ms; };

ExpectedStroke written(qint64 atMs, KitPiece piece, Dynamic dynamic = Dynamic::normal,
                       HiHatOpening opening = HiHatOpening::unknown) {
    // The tick within the bar is at 480 per 500 ms beat. For example, 875 ms gives 875 × 480 / 500
    // = 840, the "a of 2" asserted below.
    const int tick = static_cast<int>((atMs % 2'000) * 480 / 500);
    return {atMs * ms, piece, dynamic, opening, 0, tick};
}

// A velocity of 0 means the stroke carries none, and dynamics are then not judged.
PlayedStroke played(qint64 atMs, KitPiece piece, int velocity = 90, HiHatOpening opening = HiHatOpening::unknown) {
    return {atMs * ms, piece, velocity, opening};
}

// The dynamics counts are, in order, expected, right, too loud and too soft. The articulation
// counts are expected, right and wrong.
struct QualityCase {
    const char* name;
    ExpectedStroke expected;
    PlayedStroke played;
    DynamicsCounts dynamics;
    ArticulationCounts articulation;
};

class StrokeQualityJudgement : public ::testing::TestWithParam<QualityCase> {};

// Each case has one written and one played stroke at the same time. It must count as exactly one
// hit with no extra, even when its articulation is wrong.
TEST_P(StrokeQualityJudgement, JudgesLoudnessAndArticulationOfAHit) {
    const QualityCase& test = GetParam();
    const ScoreSummary summary = scoreStrokes({test.expected}, {test.played}, twoSecondBars, 100 * ms);
    ASSERT_EQ(summary.hit(), 1) << "a stroke on the right piece with the wrong articulation is still a hit";
    EXPECT_EQ(summary.extra(), 0);
    const DynamicsCounts& d = summary.total.dynamics;
    EXPECT_EQ(std::tie(d.expected, d.right, d.tooLoud, d.tooSoft),
              std::tie(test.dynamics.expected, test.dynamics.right, test.dynamics.tooLoud, test.dynamics.tooSoft));
    const ArticulationCounts& a = summary.total.articulation;
    EXPECT_EQ(std::tie(a.expected, a.right, a.wrong),
              std::tie(test.articulation.expected, test.articulation.right, test.articulation.wrong));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrokeQualityJudgement,
    ::testing::Values(
        QualityCase{"GhostPlayedSoft", written(0, KitPiece::snare, Dynamic::ghost), played(0, KitPiece::snare, 30),
                    {1, 1, 0, 0}, {1, 1, 0}},
        QualityCase{"GhostPlayedNormal", written(0, KitPiece::snare, Dynamic::ghost), played(0, KitPiece::snare, 80),
                    {1, 0, 1, 0}, {1, 1, 0}},
        QualityCase{"AccentPlayedNormal", written(0, KitPiece::snare, Dynamic::accent), played(0, KitPiece::snare, 90),
                    {1, 0, 0, 1}, {1, 1, 0}},
        QualityCase{"ThresholdsAreInclusiveAtLoud", written(0, KitPiece::bassDrum, Dynamic::accent),
                    played(0, KitPiece::bassDrum, 103), {1, 1, 0, 0}, {0, 0, 0}},
        QualityCase{"NoVelocityNoDynamics", written(0, KitPiece::bassDrum), played(0, KitPiece::bassDrum, 0),
                    {0, 0, 0, 0}, {0, 0, 0}},
        QualityCase{"CrossStickWhereSnareIsWritten", written(0, KitPiece::snare), played(0, KitPiece::crossStick),
                    {1, 1, 0, 0}, {1, 0, 1}},
        QualityCase{"BowWhereBellIsWritten", written(0, KitPiece::rideBell), played(0, KitPiece::ride),
                    {1, 1, 0, 0}, {1, 0, 1}},
        QualityCase{"OpenWhereClosedIsWritten", written(0, KitPiece::hiHat, Dynamic::normal, HiHatOpening::closed),
                    played(0, KitPiece::hiHat, 90, HiHatOpening::open), {1, 1, 0, 0}, {1, 0, 1}},
        QualityCase{"HalfOpenIsNotJudged", written(0, KitPiece::hiHat, Dynamic::normal, HiHatOpening::unknown),
                    played(0, KitPiece::hiHat, 90, HiHatOpening::open), {1, 1, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrokeQualityJudgement, WhatTheLimitsRuleOutIsNotJudgedAndSaid) {
    // When limits switch off dynamics and opening, both go uncounted even for wildly wrong
    // strokes. The reasons pass into notJudged and its JSON array unchanged.
    JudgingOptions options;
    options.limits.dynamics = false;
    options.limits.hiHatOpening = false;
    options.limits.reasons << QStringLiteral("because");
    const ScoreSummary summary =
        scoreStrokes({written(0, KitPiece::hiHat, Dynamic::ghost, HiHatOpening::closed)},
                     {played(0, KitPiece::hiHat, 127, HiHatOpening::open)}, twoSecondBars, 100 * ms, std::nullopt,
                     options);
    EXPECT_EQ(summary.hit(), 1);
    EXPECT_EQ(summary.total.dynamics.expected, 0);
    EXPECT_EQ(summary.total.articulation.expected, 0);
    EXPECT_EQ(summary.notJudged, QStringList{QStringLiteral("because")});
    EXPECT_TRUE(summary.toJson().value(QStringLiteral("notJudged")).toArray().contains(QStringLiteral("because")));
}

TEST(StrokeQualityJudgement, PositionsGatherEveryPassAndNameTheWeakSpot) {
    // Three passes of one bar: snare on 2 and 4 right, the bass drum on
    // "the a of 2" always 38 ms late, and one ghost note played too loud.
    std::vector<ExpectedStroke> expected;
    std::vector<PlayedStroke> take;
    // Each pass is one 2-second bar. Positions are merged across the three passes by bar and tick,
    // so the summary holds four positions with three strokes each.
    for (qint64 pass = 0; pass < 3; ++pass) {
        const qint64 bar = pass * 2'000;
        expected.push_back(written(bar + 500, KitPiece::snare));
        expected.push_back(written(bar + 875, KitPiece::bassDrum));
        expected.push_back(written(bar + 1'500, KitPiece::snare));
        expected.push_back(written(bar + 1'750, KitPiece::snare, Dynamic::ghost));
        take.push_back(played(bar + 500, KitPiece::snare));
        take.push_back(played(bar + 913, KitPiece::bassDrum));
        take.push_back(played(bar + 1'500, KitPiece::snare));
        take.push_back(played(bar + 1'750, KitPiece::snare, pass == 0 ? 100 : 30));
    }
    const ScoreSummary summary = scoreStrokes(expected, take, twoSecondBars, 100 * ms);
    ASSERT_EQ(summary.positions.size(), 4u);
    const ScoreSummary::Position& bass = summary.positions[1];
    // Bars are counted from 1. The bass drum sits at tick 840 and is hit in every pass, 913 − 875
    // = 38 ms late each time.
    EXPECT_EQ(std::tie(bass.bar, bass.tick, bass.piece, bass.hit, bass.missed), std::tuple(1, 840, KitPiece::bassDrum, 3, 0));
    EXPECT_NEAR(bass.meanOffsetMs, 38.0, 0.01);
    // Only pass 0 played the ghost loud, at 100, which gives one of three in the headline.
    EXPECT_EQ(summary.positions[3].dynamicsWrong, 1);
    EXPECT_EQ(summary.takeStrokes.size(), 12u);
    const QStringList words = summary.headlines();
    EXPECT_TRUE(words.contains(QStringLiteral("ghost notes too loud: 1 of 3"))) << words.join(u'|').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("bass drum on the a of 2, 38 ms late on average")))
        << words.join(u'|').toStdString();
}

// The missed accent adds to no dynamics count. Only the hit normal snare is counted.
TEST(StrokeQualityJudgement, AMissIsNeitherRightNorWrongInLoudness) {
    const ScoreSummary summary = scoreStrokes({written(0, KitPiece::snare, Dynamic::accent), written(500, KitPiece::snare)},
                                              {played(500, KitPiece::snare)}, twoSecondBars, 100 * ms);
    EXPECT_EQ(summary.missed(), 1);
    EXPECT_EQ(summary.total.dynamics.expected, 1);
    EXPECT_EQ(summary.dynamicsByWritten[static_cast<std::size_t>(Dynamic::accent)].expected, 0);
}

// At 480 ticks a quarter, a sixteenth is 120 and a triplet eighth is 160. For example, 1560 = 3 ×
// 480 + 120 is "the e of 4". A tick on no named place, such as 90, falls back to the beat plus a
// fraction of 480.
TEST(CountedPosition, NamesThePlacesADrummerCounts) {
    const std::vector<std::pair<int, const char*>> cases{
        {0, "1"}, {360, "the a of 1"}, {720, "the and of 2"}, {1'200, "the and of 3"}, {1'320, "the a of 3"}, {1'560, "the e of 4"},
        {160, "the trip of 1"}, {90, "1 + 90/480"}};
    for (const auto& [tick, words] : cases)
        EXPECT_EQ(countedPosition(tick), QString::fromUtf8(words)) << tick;
}

// Parsing needs exactly two integers separated by a comma, with spaces allowed. Soft must be at
// least 1, loud at most 127, and soft strictly below loud.
TEST(VelocityThresholds, ParsesSoftBelowLoud) {
    EXPECT_EQ(VelocityThresholds::parse(QStringLiteral("40,100")), (VelocityThresholds{40, 100}));
    EXPECT_EQ(VelocityThresholds::parse(QStringLiteral(" 1 , 127 ")), (VelocityThresholds{1, 127}));
    for (const char* bad : {"100,40", "50,50", "0,100", "40,128", "40", "40,100,120", "a,b", ""})
        EXPECT_FALSE(VelocityThresholds::parse(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(VelocityThresholds{}.tierOf(35), Dynamic::ghost);
    EXPECT_EQ(VelocityThresholds{}.tierOf(90), Dynamic::normal);
    EXPECT_EQ(VelocityThresholds{}.tierOf(120), Dynamic::accent);
}

TEST(KitStrokes, AKitWithOneVelocitySaysSoInsteadOfJudgingDynamics) {
    // Both 127 and 64 are tried, so detection rests on sameness, not on the maximum value.
    for (int velocity : {127, 64}) {
        KitStrokes kit;
        for (int i = 0; i < KitStrokes::evenVelocityEvidence; ++i)
            ASSERT_TRUE(kit.note(38, velocity, i * 100 * ms));
        const JudgementLimits limits = kit.limits();
        EXPECT_FALSE(limits.dynamics) << velocity;
        ASSERT_EQ(limits.reasons.size(), 1);
        EXPECT_TRUE(limits.reasons.front().contains(QStringLiteral("velocity %1").arg(velocity)));
    }
    // One stroke short of evenVelocityEvidence leaves dynamics judged.
    KitStrokes fewEven;
    for (int i = 0; i < KitStrokes::evenVelocityEvidence - 1; ++i)
        fewEven.note(38, 100, i * ms);
    EXPECT_TRUE(fewEven.limits().dynamics) << "a few even strokes are a drummer playing evenly";
}

TEST(KitStrokes, HiHatOpeningFromTheNoteOrThePedal) {
    // Note 42 reads as closed when nothing shows the opening. With neither CC 4 nor note 46 seen,
    // opening is not judged, and the reason says so.
    KitStrokes noticeless;
    EXPECT_EQ(noticeless.note(42, 90, 0)->opening, HiHatOpening::closed);
    EXPECT_FALSE(noticeless.limits().hiHatOpening) << "neither CC 4 nor note 46: open and closed look alike";
    EXPECT_TRUE(noticeless.limits().reasons.join(u' ').contains(QStringLiteral("CC 4")));

    KitStrokes byNote;
    EXPECT_EQ(byNote.note(46, 90, 0)->opening, HiHatOpening::open);
    EXPECT_TRUE(byNote.limits().hiHatOpening);

    // Pedal value 0 makes the next note-42 stroke open, and 127 makes it closed. Any pedal
    // movement is enough evidence to judge opening.
    KitStrokes byPedal;
    byPedal.pedalMoved(0);
    EXPECT_EQ(byPedal.note(42, 90, 0)->opening, HiHatOpening::open);
    byPedal.pedalMoved(127);
    EXPECT_EQ(byPedal.note(42, 90, ms)->opening, HiHatOpening::closed);
    EXPECT_TRUE(byPedal.limits().hiHatOpening);
}

TEST(KitStrokes, UnmappedNotesAreNamedIgnoredOnesAreNot) {
    QStringList problems;
    // A note mapped to ignore gives no stroke and no reason.
    KitStrokes kit(InputNoteMap::fromStrings({QStringLiteral("27=ignore")}, &problems));
    EXPECT_FALSE(kit.note(27, 90, 0));
    EXPECT_TRUE(kit.limits().reasons.isEmpty());
    EXPECT_FALSE(kit.note(33, 90, 0));
    EXPECT_FALSE(kit.note(33, 91, ms));
    EXPECT_FALSE(kit.note(21, 91, 2 * ms));
    // The unmapped notes 33, 33 and 21 count as three strokes. Their notes appear once each, in
    // ascending order, in a single reason.
    const QStringList reasons = kit.limits().reasons;
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_EQ(reasons.front(), QStringLiteral("3 strokes not judged: no kit piece for notes 21, 33 (set one in the "
                                              "Playing Input settings)."));
}

struct CalibrationCase {
    const char* name;
    std::vector<int> soft, medium, loud;
    std::optional<VelocityThresholds> thresholds;
};

class VelocityCalibrationTest : public ::testing::TestWithParam<CalibrationCase> {};

TEST_P(VelocityCalibrationTest, ThresholdsLieHalfwayBetweenTheSteps) {
    const CalibrationCase& test = GetParam();
    // Thresholds stay empty until all three steps are played, and the calibration is done after
    // these twelve strokes.
    VelocityCalibration calibration;
    for (const std::vector<int>* step : {&test.soft, &test.medium, &test.loud}) {
        EXPECT_FALSE(calibration.thresholds());
        for (int velocity : *step)
            calibration.played(velocity);
    }
    ASSERT_EQ(calibration.step(), VelocityCalibration::Step::done);
    QString problem;
    EXPECT_EQ(calibration.thresholds(&problem), test.thresholds) << problem.toStdString();
    EXPECT_EQ(problem.isEmpty(), test.thresholds.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VelocityCalibrationTest,
    ::testing::Values(
        CalibrationCase{"Spread", {30, 34, 36, 40}, {70, 72, 80, 78}, {110, 120, 118, 115}, VelocityThresholds{55, 96}},
        // One stroke off by a lot in each step moves nothing.
        CalibrationCase{"OddStrokeIgnored", {30, 30, 30, 100}, {70, 70, 70, 10}, {110, 110, 110, 40},
                        VelocityThresholds{50, 90}},
        CalibrationCase{"KitWithOneVelocity", {127, 127, 127, 127}, {127, 127, 127, 127}, {127, 127, 127, 127},
                        std::nullopt},
        CalibrationCase{"MediumLikeLoud", {30, 30, 30, 30}, {100, 100, 100, 100}, {103, 103, 103, 103}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quintavo
