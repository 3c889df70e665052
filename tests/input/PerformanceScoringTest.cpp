/*
 * Checks PerformanceScoring against performances built from a groove in the real catalogue. Each
 * parameterised case turns the practice file's written strokes of four bars into a performance.
 * The performance is written as a MIDI file with performanceFile under the case's tempo map and
 * scored with the case's latency. The totals, mean offsets, bar count and per-piece sums must then
 * match the judgement that the case derives from the same written strokes. A last test feeds bytes
 * that are no complete MIDI file and expects a refusal with a message.
 */
#include "PerformanceFileWriter.h"
#include "catalogue/DataStore.h"
#include "input/PerformanceScoring.h"
#include "input/PracticeFileStrokes.h"
#include "practice/PatternFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace quintavo {
namespace {

using test::RecordedStroke;
using test::RecordedTempo;

// Lesson tempo in bpm; a bar in four lasts 4 × 60000 / 100 = 2400 ms.
constexpr qint64 tempo = 100;
constexpr double barMilliseconds = 4 * 60'000.0 / tempo;

// A groove in four with bass drum, snare and hi-hat, from the real catalogue.
const Pattern& fourFourGroove() {
    // Searched once and kept in a function-local static. The first pattern with four beats, one
    // bar, and bass drum, snare and hi-hat among its strokes wins.
    static const Pattern* found = [] {
        for (const Genre& genre : DataStore::shared().genres)
            for (const SubGenre& subGenre : genre.subGenres)
                for (const Pattern& pattern : subGenre.patterns) {
                    if (PatternFile::lessonBeats(pattern) != 4 || pattern.bars != 1)
                        continue;
                    const auto strokes = PracticeFileStrokes::read(PatternFile::lesson(pattern, true, tempo), 4, true);
                    std::set<KitPiece> pieces;
                    for (const auto& stroke : strokes->strokes)
                        pieces.insert(stroke.piece);
                    if (pieces.count(KitPiece::bassDrum) && pieces.count(KitPiece::snare) &&
                        pieces.count(KitPiece::hiHat))
                        return &pattern;
                }
        return static_cast<const Pattern*>(nullptr);
    }();
    return *found;
}

struct Written {
    double milliseconds;
    KitPiece piece;
};

// The practice file's strokes in the first `bars` bars after the count-in
// (or from the start), in milliseconds.
std::vector<Written> writtenStrokes(bool countIn, int bars) {
    const auto practice =
        PracticeFileStrokes::read(PatternFile::lesson(fourFourGroove(), countIn, tempo), 4, countIn);
    std::vector<Written> strokes;
    // With a count-in the first bar takes 2400 ms, so four bars end at 2400 + 4 × 2400 = 12000 ms;
    // without one they end at 9600 ms.
    const double start = countIn ? barMilliseconds : 0;
    for (const auto& stroke : practice->strokes) {
        // The tick is turned into time through the practice file itself, then from nanoseconds to
        // milliseconds.
        const double milliseconds = static_cast<double>(practice->file.nanosecondsAt(stroke.tick)) / 1e6;
        if (milliseconds < start + bars * barMilliseconds)
            strokes.push_back({milliseconds, stroke.piece});
    }
    return strokes;
}

// The figures the scorer must report. bars is the number of bars in the judged span, four unless a
// case sets it.
struct Judgement {
    int expected = 0;
    int hit = 0;
    int missed = 0;
    int extra = 0;
    double meanOffsetMs = 0;
    double meanAbsOffsetMs = 0;
    int bars = 4;
};

using Performance = std::vector<RecordedStroke>;

struct ScoringCase {
    const char* name;
    bool countIn = true;
    // Set on the scorer. The latency case expects 20 ms of it to cancel 20 ms of lateness.
    qint64 latencyMs = 0;
    // Empty means the test's default single tempo of 120 bpm.
    std::vector<RecordedTempo> tempos;
    // The performance, made from the written strokes of four bars, and the
    // judgement it must get.
    std::function<Performance(const std::vector<Written>&)> perform;
    std::function<Judgement(const std::vector<Written>&)> judgement;
};

// Moves every written stroke by the same milliseconds and gives it its piece's General MIDI note;
// the velocity stays at the default.
Performance shifted(const std::vector<Written>& written, double milliseconds) {
    Performance strokes;
    for (const Written& stroke : written)
        strokes.push_back({stroke.milliseconds + milliseconds, test::generalMidiNote(stroke.piece)});
    return strokes;
}

// Every written stroke is hit, with no misses or extras. Both means follow the uniform offset, the
// absolute one as its magnitude: −12 gives −12 and 12.
Judgement allHit(const std::vector<Written>& written, double offsetMs = 0) {
    const int count = static_cast<int>(written.size());
    return {count, count, 0, 0, offsetMs, std::abs(offsetMs)};
}

// Every third stroke left out, but never the last, so the span still
// reaches the fourth bar.
bool leftOut(std::size_t index, std::size_t count) {
    // For 8 strokes, indices 1, 4 and 7 meet index % 3 == 1, but 7 is the last and is kept, so two
    // are left out.
    return index % 3 == 1 && index + 1 < count;
}

class PerformanceScoringTest : public ::testing::TestWithParam<ScoringCase> {};

TEST_P(PerformanceScoringTest, JudgesTheRecordedPerformance) {
    const ScoringCase& scoring = GetParam();
    const QByteArray practiceBytes = PatternFile::lesson(fourFourGroove(), scoring.countIn, tempo);
    const auto practice = PracticeFileStrokes::read(practiceBytes, 4, scoring.countIn);
    ASSERT_TRUE(practice);
    const std::vector<Written> written = writtenStrokes(scoring.countIn, 4);
    ASSERT_GT(written.size(), 8u);

    PerformanceScoring scorer;
    scorer.latencyMs = scoring.latencyMs;
    QString error;
    // An empty case map is replaced: with no tempos, tickAt would put every stroke at tick 0 and
    // the file would get no tempo event.
    const std::vector<RecordedTempo> tempos = scoring.tempos.empty() ? std::vector<RecordedTempo>{{0, 120}}
                                                                     : scoring.tempos;
    // The practice file holds what is expected, and the generated file is what is played; if the
    // scorer fails, it fills error.
    const auto summary = scorer.score(*practice, test::performanceFile(scoring.perform(written), tempos), &error);
    ASSERT_TRUE(summary) << error.toStdString();

    const Judgement wanted = scoring.judgement(written);
    EXPECT_EQ(summary->expected(), wanted.expected);
    EXPECT_EQ(summary->hit(), wanted.hit);
    EXPECT_EQ(summary->missed(), wanted.missed);
    EXPECT_EQ(summary->extra(), wanted.extra);
    EXPECT_NEAR(summary->meanOffsetMs(), wanted.meanOffsetMs, 0.5);
    EXPECT_NEAR(summary->meanAbsOffsetMs(), wanted.meanAbsOffsetMs, 0.5);
    ASSERT_EQ(static_cast<int>(summary->bars.size()), wanted.bars);
    // The per-piece counts must add up to the totals; missed is not summed here.
    StrokeCounts sum;
    for (const auto& piece : summary->pieces) {
        sum.expected += piece.counts.expected;
        sum.hit += piece.counts.hit;
        sum.extra += piece.counts.extra;
    }
    EXPECT_EQ(sum.expected, summary->expected());
    EXPECT_EQ(sum.hit, summary->hit());
    EXPECT_EQ(sum.extra, summary->extra());
}

INSTANTIATE_TEST_SUITE_P(
    Performances, PerformanceScoringTest,
    ::testing::Values(
        ScoringCase{"Perfect", true, 0, {}, [](const auto& w) { return shifted(w, 0); },
                    [](const auto& w) { return allHit(w); }},
        ScoringCase{"PerfectWithoutCountIn", false, 0, {}, [](const auto& w) { return shifted(w, 0); },
                    [](const auto& w) { return allHit(w); }},
        ScoringCase{"UniformlyTwentyMillisecondsLate", true, 0, {}, [](const auto& w) { return shifted(w, 20); },
                    [](const auto& w) { return allHit(w, 20); }},
        ScoringCase{"TwentyLateWithTwentyOfLatencyIsOnTheBeat", true, 20, {},
                    [](const auto& w) { return shifted(w, 20); }, [](const auto& w) { return allHit(w); }},
        ScoringCase{"EarlyStrokesHaveNegativeOffsets", true, 0, {}, [](const auto& w) { return shifted(w, -12); },
                    [](const auto& w) { return allHit(w, -12); }},
        ScoringCase{"EveryThirdStrokeMissing", true, 0, {},
                    [](const auto& w) {
                        // Drops the strokes that leftOut picks. The judgement below counts the
                        // same indices, so the misses equal the dropped strokes and nothing is
                        // extra.
                        Performance kept;
                        const Performance all = shifted(w, 0);
                        for (std::size_t i = 0; i < all.size(); ++i)
                            if (!leftOut(i, all.size()))
                                kept.push_back(all[i]);
                        return kept;
                    },
                    [](const auto& w) {
                        int missing = 0;
                        for (std::size_t i = 0; i < w.size(); ++i)
                            missing += leftOut(i, w.size()) ? 1 : 0;
                        const int count = static_cast<int>(w.size());
                        return Judgement{count, count - missing, missing, 0, 0, 0};
                    }},
        ScoringCase{"ExtraCrashesAreExtras", true, 0, {},
                    [](const auto& w) {
                        // One crash 1 ms after each bar start (2401, 4801, 7201 and 9601 ms) and
                        // one note 57 at 6000 ms. The judgement counts these five as extras, while
                        // every written stroke is still hit.
                        Performance strokes = shifted(w, 0);
                        for (int bar = 0; bar < 4; ++bar)
                            strokes.push_back({barMilliseconds * (1 + bar) + 1, 49});
                        strokes.push_back({barMilliseconds * 2.5, 57});
                        return strokes;
                    },
                    [](const auto& w) {
                        Judgement judgement = allHit(w);
                        judgement.extra = 5;
                        return judgement;
                    }},
        ScoringCase{"TempoChangesInThePerformanceFile", true, 0, {{0, 120}, {900, 87}, {2'000, 160}, {4'100, 133.5}},
                    [](const auto& w) { return shifted(w, 0); }, [](const auto& w) { return allHit(w); }},
        ScoringCase{"TempoChangesAndLateness", true, 0, {{0, 60}, {3'000, 200}},
                    [](const auto& w) { return shifted(w, 20); }, [](const auto& w) { return allHit(w, 20); }},
        ScoringCase{"CountInTappingIsNotJudged", true, 0, {},
                    [](const auto& w) {
                        // Snare taps at 0, 600 and 1200 ms fall in the count-in bar, before 2400
                        // ms. The judgement has no extras, so they must not be counted.
                        Performance strokes = shifted(w, 0);
                        for (int beat = 0; beat < 3; ++beat)
                            strokes.push_back({beat * barMilliseconds / 4, 38});
                        return strokes;
                    },
                    [](const auto& w) { return allHit(w); }},
        ScoringCase{"SpanEndsWithTheBarOfTheLastStroke", true, 0, {},
                    [](const auto& w) {
                        // Only the first two bars and the first stroke of the third.
                        Performance strokes;
                        // Keeps the strokes before 7200 ms, which covers the count-in bar and the
                        // first two judged bars. The size check also lets in the first written
                        // stroke whatever its time.
                        for (const Written& stroke : w)
                            if (stroke.milliseconds < 3 * barMilliseconds || strokes.size() < 1)
                                strokes.push_back({stroke.milliseconds, test::generalMidiNote(stroke.piece)});
                        // Then adds only the first stroke at or after 7200 ms, where the third
                        // judged bar starts.
                        for (const Written& stroke : w)
                            if (stroke.milliseconds >= 3 * barMilliseconds) {
                                strokes.push_back({stroke.milliseconds, test::generalMidiNote(stroke.piece)});
                                break;
                            }
                        return strokes;
                    },
                    [](const auto& w) {
                        // The span ends with the third bar: all of its strokes are expected but
                        // only one is hit. The fourth bar, from 9600 ms, is neither expected nor
                        // counted, hence bars is 3.
                        int firstTwoBars = 0;
                        int thirdBar = 0;
                        for (const Written& stroke : w) {
                            firstTwoBars += stroke.milliseconds < 3 * barMilliseconds ? 1 : 0;
                            thirdBar += stroke.milliseconds >= 3 * barMilliseconds &&
                                                stroke.milliseconds < 4 * barMilliseconds
                                            ? 1
                                            : 0;
                        }
                        return Judgement{firstTwoBars + thirdBar, firstTwoBars + 1, thirdBar - 1, 0, 0, 0, 3};
                    }}),
    [](const ::testing::TestParamInfo<ScoringCase>& info) { return std::string(info.param.name); });

TEST(PerformanceScoring, RefusesWhatIsNoMidiFile) {
    const auto practice = PracticeFileStrokes::read(PatternFile::lesson(fourFourGroove(), true, tempo), 4, true);
    // "cut track" drops the last six bytes of a one-stroke file: the four end-of-track bytes and
    // the release's note and velocity. What remains is shorter than the chunk's length says.
    const std::vector<std::pair<const char*, QByteArray>> files{
        {"empty", QByteArray()},
        {"text", QByteArray("hello, drummer")},
        {"cut track", test::performanceFile({{2'400, 38}}).chopped(6)},
    };
    for (const auto& [name, bytes] : files) {
        QString error;
        // Each input must fail and must leave a message.
        EXPECT_FALSE(PerformanceScoring{}.score(*practice, bytes, &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}

} // namespace
} // namespace quintavo
