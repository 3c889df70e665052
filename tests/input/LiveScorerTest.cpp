#include "catalogue/DataStore.h"
#include "input/LiveScorer.h"
#include "input/PerformanceScoring.h"
#include "practice/PatternFile.h"
#include "sound/PlaybackCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace quintavo {
namespace {

constexpr qint64 ms = 1'000'000;
constexpr qint64 startTempo = 100;
constexpr qint64 origin = 5'000'000 * ms; // the steady clock when the file's first tick is heard

// How playback really went: ticks at the start tempo until `changeTick`,
// then at the changed tempo.
struct Playback {
    qint64 changeTick = std::numeric_limits<qint64>::max();
    qint64 changedTempo = startTempo;

    qint64 heardAt(qint64 tick) const {
        const auto at = [](qint64 ticks, qint64 tempo) { return ticks * 60'000 * ms / (tempo * 480); };
        if (tick <= changeTick)
            return origin + at(tick, startTempo);
        return origin + at(changeTick, startTempo) + at(tick - changeTick, changedTempo);
    }
};

const Pattern& groove() {
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (PatternFile::lessonBeats(pattern) == 4 && pattern.bars == 1)
                    return pattern;
    static const Pattern none;
    return none;
}

struct LiveCase {
    const char* name;
    Playback playback;
    // The start the screen estimates may be off; the first bar marker puts it right.
    qint64 startEstimateError = 0;
    // Per written stroke (by index): offset of the played stroke, or nothing to leave it out.
    std::function<std::optional<qint64>(std::size_t index)> offset;
    // The live judgements, misses included, for the number of written strokes.
    std::function<std::map<StrokeMark, int>(int written)> marks;
    int extraStrokes = 0; // crashes played between the beats
    // The third bar's marker reaches the main thread this late (a busy thread).
    qint64 lateThirdMarker = 0;
};

std::function<std::map<StrokeMark, int>(int)> allMarked(StrokeMark mark) {
    return [mark](int written) { return std::map<StrokeMark, int>{{mark, written}}; };
}

class LiveScorerTest : public ::testing::TestWithParam<LiveCase> {};

// Plays four bars along with a file, in time order: bar markers as heard,
// the tempo change, strokes, and a look for misses every 20 ms. The live
// judgements and the summary after stop must agree with each other and
// with the offline scorer.
TEST_P(LiveScorerTest, JudgesStrokesAsTheyArriveAndSummarizesAtStop) {
    const LiveCase& test = GetParam();
    const QByteArray file = PatternFile::lesson(groove(), true, startTempo);
    auto strokes = PracticeFileStrokes::read(file, 4, true);
    ASSERT_TRUE(strokes);
    const qint64 fourBarsEnd = strokes->barStartTick(4);

    LiveScorer scorer(*strokes, {100 * ms, 0, {}}, origin + test.startEstimateError, 60'000'000.0 / startTempo);
    struct Event {
        qint64 time;
        std::function<void()> run;
    };
    std::vector<Event> events;
    std::map<StrokeMark, int> marks;
    const auto note = [&](const std::optional<LiveScorer::Judgement>& judgement) {
        if (judgement)
            ++marks[judgement->mark];
    };
    int markerIndex = 0;
    for (const auto& marker : strokes->file.notes)
        if (marker.channel == 1 && marker.key == barMarkerNote && marker.tick <= fourBarsEnd) {
            const qint64 time =
                test.playback.heardAt(marker.tick) + (markerIndex++ == 2 ? test.lateThirdMarker : 0);
            events.push_back({time, [&scorer, time] { scorer.barMarkerHeard(time); }});
        }
    if (test.playback.changeTick < fourBarsEnd) {
        const qint64 time = test.playback.heardAt(test.playback.changeTick);
        const double microseconds = 60'000'000.0 / test.playback.changedTempo;
        events.push_back({time, [&scorer, time, microseconds] { scorer.tempoChanged(microseconds, time); }});
    }
    int written = 0;
    for (std::size_t i = 0; i < strokes->strokes.size() && strokes->strokes[i].tick < fourBarsEnd; ++i, ++written) {
        const std::optional<qint64> offset = test.offset(i);
        if (!offset)
            continue;
        const qint64 time = test.playback.heardAt(strokes->strokes[i].tick) + *offset;
        const KitPiece piece = strokes->strokes[i].piece;
        events.push_back({time, [&, time, piece] { note(scorer.played(piece, time)); }});
    }
    for (int extra = 0; extra < test.extraStrokes; ++extra) {
        const qint64 time = test.playback.heardAt(strokes->barStartTick(extra % 4) + 240);
        events.push_back({time, [&, time] { note(scorer.played(KitPiece::crash, time)); }});
    }
    // Stopped before the next bar's first notes can be missed.
    const qint64 stop = test.playback.heardAt(fourBarsEnd) + 99 * ms;
    for (qint64 time = origin; time < stop; time += 20 * ms)
        events.push_back({time, [&, time] {
                              for (const auto& miss : scorer.missesUntil(time))
                                  ++marks[miss.mark];
                          }});
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    for (const Event& event : events)
        event.run();

    std::map<StrokeMark, int> wanted = test.marks(written);
    EXPECT_EQ(marks, wanted);

    const ScoreSummary summary = scorer.finish(stop);
    EXPECT_EQ(summary.expected(), written);
    EXPECT_EQ(summary.hit(), wanted[StrokeMark::onTime] + wanted[StrokeMark::offTime]);
    EXPECT_EQ(summary.missed(), wanted[StrokeMark::missed]);
    EXPECT_EQ(summary.extra(), wanted[StrokeMark::extra]);
    EXPECT_EQ(summary.bars.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Playing, LiveScorerTest,
    ::testing::Values(
        LiveCase{"OnTheBeat", {}, 0, [](std::size_t) { return qint64{0}; }, allMarked(StrokeMark::onTime)},
        LiveCase{"StartEstimateFortyMillisecondsOff", {}, 40 * ms, [](std::size_t) { return qint64{4 * ms}; },
                 allMarked(StrokeMark::onTime)},
        LiveCase{"EarlyStrokesJudgedBeforeTheirNote", {}, 0, [](std::size_t) { return qint64{-12 * ms}; },
                 allMarked(StrokeMark::onTime)},
        LiveCase{"ThirtyLateIsAmber", {}, 0, [](std::size_t) { return qint64{30 * ms}; },
                 allMarked(StrokeMark::offTime)},
        LiveCase{"TempoChangeInTheSecondBar", {2 * 1920 + 700, 126}, 0, [](std::size_t) { return qint64{5 * ms}; },
                 allMarked(StrokeMark::onTime)},
        LiveCase{"SlowerInTheThirdBar", {3 * 1920 + 100, 71}, 0, [](std::size_t) { return qint64{-5 * ms}; },
                 allMarked(StrokeMark::onTime)},
        LiveCase{"MissesAndExtras", {}, 0,
                 [](std::size_t index) {
                     return index == 2 || index == 6 ? std::nullopt : std::optional<qint64>(0);
                 },
                 [](int written) {
                     return std::map<StrokeMark, int>{
                         {StrokeMark::onTime, written - 2}, {StrokeMark::missed, 2}, {StrokeMark::extra, 3}};
                 },
                 3},
        LiveCase{"ALateMarkerDoesNotMoveItsBar", {}, 0, [](std::size_t) { return qint64{2 * ms}; },
                 allMarked(StrokeMark::onTime), 0, 80 * ms}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

// An input flooding notes (a stuck controller, 100,000 notes a second) must
// not grow the scorer until stop: strokes past the limit are judged live but
// not kept, and the summary still covers the kept ones.
TEST(LiveScorerFlood, StrokesBeyondTheLimitAreJudgedButNotKept) {
    const auto strokes = PracticeFileStrokes::read(PatternFile::lesson(groove(), true, startTempo), 4, true);
    ASSERT_TRUE(strokes);
    LiveScorer scorer(*strokes, {100 * ms, 0, {}}, origin, 60'000'000.0 / startTempo);
    constexpr std::size_t limit = 50;
    scorer.setKeptStrokeLimit(limit);
    const Playback playback;
    const qint64 firstBar = playback.heardAt(strokes->firstBarTick);
    testing::internal::CaptureStdout();
    for (std::size_t i = 0; i < 4 * limit; ++i)
        EXPECT_TRUE(scorer.played(KitPiece::crash, firstBar + static_cast<qint64>(i) * 10'000).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "❌ Scoring: more than 50 strokes in one playback; the summary leaves out the later ones\n");
    EXPECT_EQ(scorer.keptStrokes(), limit);
    EXPECT_EQ(scorer.strokesLeftOut(), 3 * limit);
    const ScoreSummary summary = scorer.finish(firstBar + 4 * 1'000 * ms);
    EXPECT_EQ(summary.hit() + summary.extra(), static_cast<int>(limit));
}

} // namespace
} // namespace quintavo
