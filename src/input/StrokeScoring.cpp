/*
 * Scores one take. It keeps the played strokes in the judged span and ends the written ones with
 * the bar of the last played stroke. It then pairs the two with matchStrokes and tallies every
 * pair, miss and extra into a ScoreSummary. Each written stroke feeds four Tally objects at once
 * (the whole take, its piece, its bar, its written position). Each Tally turns its running sums
 * into means and a spread only in finished(). BarIndex turns times into bars by asking the
 * caller's barStart only as far as a time needs.
 */
#include "StrokeScoring.h"

#include "input/StrokeMatcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace quintavo {

namespace {

// Collects counts and offsets of one group, then turns them into means.
struct Tally {
    StrokeCounts counts;
    double sum = 0;
    double absoluteSum = 0;
    double squareSum = 0;

    // Offsets are played minus expected; the sums are kept in milliseconds, ready for the
    // summary's fields.
    void addHit(qint64 offsetNanoseconds) {
        const double milliseconds = static_cast<double>(offsetNanoseconds) / 1e6;
        ++counts.hit;
        if (markForOffset(offsetNanoseconds) == StrokeMark::onTime)
            ++counts.onTime;
        sum += milliseconds;
        absoluteSum += std::abs(milliseconds);
        squareSum += milliseconds * milliseconds;
    }

    void addDynamics(Dynamic written, Dynamic played) {
        DynamicsCounts& d = counts.dynamics;
        ++d.expected;
        // Compares by the enum's order ghost < normal < accent, so a normal stroke where a ghost
        // note is written counts as too loud.
        if (played == written)
            ++d.right;
        else if (played > written)
            ++d.tooLoud;
        else
            ++d.tooSoft;
    }

    void addArticulation(bool right) {
        ArticulationCounts& a = counts.articulation;
        ++a.expected;
        ++(right ? a.right : a.wrong);
    }

    StrokeCounts finished() const {
        StrokeCounts result = counts;
        if (counts.hit > 0) {
            const double n = counts.hit;
            result.meanOffsetMs = sum / n;
            result.meanAbsOffsetMs = absoluteSum / n;
            // The spread is the mean of squares less the square of the mean, clamped because
            // rounding can push it just below zero. Offsets of 10 and 20 ms give a mean of 15 and
            // 250 − 225 = 25, so a spread of 5.
            result.spreadMs = std::sqrt(std::max(0.0, squareSum / n - result.meanOffsetMs * result.meanOffsetMs));
        }
        return result;
    }
};

// The bar a time falls in, from the bar starts found so far (extended on demand).
class BarIndex {
public:
    explicit BarIndex(const std::function<qint64(int)>& barStart) : barStart(barStart) { starts.push_back(barStart(0)); }

    // Asks barStart for each missing bar in turn, so starts holds bar 0 up to n without gaps.
    qint64 start(int bar) {
        while (static_cast<int>(starts.size()) <= bar)
            starts.push_back(barStart(static_cast<int>(starts.size())));
        return starts[static_cast<std::size_t>(bar)];
    }

    // Times before bar 0 land in bar 0. barStart must rise past any time asked, or the loop below
    // never ends.
    int barOf(qint64 time) {
        if (time < starts.front())
            return 0;
        // Bars are a second or more: walking forward from the last known bar is cheap.
        while (start(static_cast<int>(starts.size())) <= time) {
        }
        // The loop has just added the first start after the time. With starts at 0, 2 and 4 s, a
        // time of 3 s gives bar 1.
        const auto after = std::upper_bound(starts.begin(), starts.end(), time);
        return static_cast<int>(after - starts.begin()) - 1;
    }

private:
    // Held by reference, so the function passed in must outlive this index.
    const std::function<qint64(int)>& barStart;
    std::vector<qint64> starts;
};

// Whether a hit's articulation is judged, and how it was played and written.
struct ArticulationJudgement {
    bool judged = false;
    bool right = true;
    QString written;
    QString played;
};

// Not judged (the default) for a piece with one articulation; otherwise the written and played
// names are kept for the mistake list.
ArticulationJudgement judgeArticulation(const ExpectedStroke& expected, const PlayedStroke& played,
                                        const JudgementLimits& limits) {
    if (!hasArticulations(expected.piece))
        return {};
    // Only a hi-hat pairs with a hi-hat, so the opening is all there is to judge, and only when
    // the limits allow it and both openings are known.
    if (expected.piece == KitPiece::hiHat) {
        if (!limits.hiHatOpening || expected.opening == HiHatOpening::unknown ||
            played.opening == HiHatOpening::unknown)
            return {};
        return {true, expected.opening == played.opening, articulationName(expected.piece, expected.opening),
                articulationName(played.piece, played.opening)};
    }
    // For the snare and ride families the piece is the articulation: a cross-stick answering a
    // written snare stroke is wrong.
    return {true, expected.piece == played.piece, pieceName(expected.piece), pieceName(played.piece)};
}

struct PositionTally {
    Tally timing;
    int dynamicsWrong = 0;
    int articulationWrong = 0;
};

} // namespace

ScoreSummary scoreStrokes(const std::vector<ExpectedStroke>& allExpected, const std::vector<PlayedStroke>& allPlayed,
                          const std::function<qint64(int)>& barStart, qint64 windowNanoseconds,
                          std::optional<qint64> end, const JudgingOptions& options) {
    ScoreSummary summary;
    summary.thresholds = options.thresholds;
    summary.notJudged = options.limits.reasons;

    BarIndex bars(barStart);
    const qint64 spanStart = bars.start(0);

    // Strokes up to one window before bar 0 are kept so that an early first stroke can still
    // answer bar 0's first note.
    std::vector<PlayedStroke> played;
    for (const PlayedStroke& stroke : allPlayed)
        if (stroke.nanoseconds >= spanStart - windowNanoseconds && (!end || stroke.nanoseconds < *end))
            played.push_back(stroke);
    // With nothing played the summary comes back with no counts at all, not all misses.
    if (played.empty())
        return summary;
    qint64 lastPlayed = spanStart;
    for (const PlayedStroke& stroke : played)
        lastPlayed = std::max(lastPlayed, stroke.nanoseconds);
    const int lastBar = bars.barOf(lastPlayed);
    // Written strokes count only to the end of the last played stroke's bar, so stopping early
    // leaves the rest of the lesson unjudged.
    qint64 spanEnd = bars.start(lastBar + 1);
    if (end)
        spanEnd = std::min(spanEnd, *end);

    std::vector<ExpectedStroke> expected;
    for (const ExpectedStroke& stroke : allExpected)
        if (stroke.nanoseconds >= spanStart && stroke.nanoseconds < spanEnd)
            expected.push_back(stroke);

    const StrokeMatch match = matchStrokes(expected, played, windowNanoseconds);

    Tally total;
    std::array<Tally, allKitPieces.size()> perPiece;
    // Every written stroke in the span lies before start(lastBar + 1), so lastBar + 1 tallies
    // cover every bar it can land in.
    std::vector<Tally> perBar(static_cast<std::size_t>(lastBar + 1));
    // Written place → its tally; a map keeps them in bar, tick, kit order.
    std::map<std::tuple<int, int, int>, PositionTally> perPosition;
    std::array<Tally, 3> perWrittenDynamic;
    std::map<std::pair<QString, QString>, int> mistakes;
    std::map<QString, int> writtenArticulations;
    for (std::size_t e = 0; e < expected.size(); ++e) {
        const ExpectedStroke& written = expected[e];
        const auto piece = static_cast<std::size_t>(written.piece);
        const auto bar = static_cast<std::size_t>(bars.barOf(written.nanoseconds));
        // The key joins all passes at one written place. Tallies are indexed by the written piece,
        // not its family.
        PositionTally& position = perPosition[{written.passBar, written.tickInBar, static_cast<int>(piece)}];
        const std::optional<std::size_t> p = match.playedForExpected[e];
        const qint64 offset = p ? played[*p].nanoseconds - written.nanoseconds : 0;
        // Dynamics are judged only when the limits allow it, and not for a played velocity of 0.
        const bool dynamicsJudged = p && options.limits.dynamics && played[*p].velocity > 0;
        const Dynamic playedDynamic = p ? options.thresholds.tierOf(played[*p].velocity) : Dynamic::normal;
        const ArticulationJudgement articulation =
            p ? judgeArticulation(written, played[*p], options.limits) : ArticulationJudgement{};
        // A miss counts only as expected and missed in each group.
        for (Tally* tally : {&total, &perPiece[piece], &perBar[bar], &position.timing}) {
            ++tally->counts.expected;
            if (!p) {
                ++tally->counts.missed;
                continue;
            }
            tally->addHit(offset);
            if (dynamicsJudged)
                tally->addDynamics(written.dynamic, playedDynamic);
            if (articulation.judged)
                tally->addArticulation(articulation.right);
        }
        if (!p)
            continue;
        summary.takeStrokes.push_back({static_cast<double>(played[*p].nanoseconds - spanStart) / 1e9, written.piece,
                                       static_cast<double>(offset) / 1e6});
        // Tallied apart from the four groups, because these counts group by the step the lesson
        // asked for.
        if (dynamicsJudged) {
            perWrittenDynamic[static_cast<std::size_t>(written.dynamic)].addDynamics(written.dynamic, playedDynamic);
            if (playedDynamic != written.dynamic)
                ++position.dynamicsWrong;
        }
        if (articulation.judged) {
            ++writtenArticulations[articulation.written];
            if (!articulation.right) {
                ++mistakes[{articulation.written, articulation.played}];
                ++position.articulationWrong;
            }
        }
    }
    // Written strokes need not come in time order, so the take strokes are sorted by when they
    // were played.
    std::sort(summary.takeStrokes.begin(), summary.takeStrokes.end(),
              [](const ScoreSummary::TakeStroke& a, const ScoreSummary::TakeStroke& b) { return a.seconds < b.seconds; });
    // An unpaired played stroke has no written place, so it counts in the total, its piece and its
    // bar only.
    for (std::size_t p = 0; p < played.size(); ++p) {
        if (match.expectedForPlayed[p])
            continue;
        const auto piece = static_cast<std::size_t>(played[p].piece);
        const auto bar = static_cast<std::size_t>(std::min(bars.barOf(played[p].nanoseconds), lastBar));
        for (Tally* tally : {&total, &perPiece[piece], &perBar[bar]})
            ++tally->counts.extra;
    }

    summary.total = total.finished();
    for (KitPiece piece : allKitPieces) {
        const Tally& tally = perPiece[static_cast<std::size_t>(piece)];
        // Pieces appear in allKitPieces order, and only with something expected or played extra.
        if (tally.counts.expected > 0 || tally.counts.extra > 0)
            summary.pieces.push_back({piece, tally.finished()});
    }
    for (std::size_t bar = 0; bar < perBar.size(); ++bar)
        summary.bars.push_back({static_cast<int>(bar) + 1, perBar[bar].finished()});
    for (const auto& [key, tally] : perPosition) {
        const StrokeCounts counts = tally.timing.finished();
        // The pass bar is kept from 0 and reported from 1; the piece is read back through
        // allKitPieces.
        summary.positions.push_back({std::get<0>(key) + 1, std::get<1>(key), allKitPieces[std::get<2>(key)],
                                     counts.hit, counts.missed, counts.meanOffsetMs, tally.dynamicsWrong,
                                     tally.articulationWrong});
    }
    for (std::size_t tier = 0; tier < perWrittenDynamic.size(); ++tier)
        summary.dynamicsByWritten[tier] = perWrittenDynamic[tier].counts.dynamics;
    // `of` counts every judged stroke with that written articulation, right or wrong.
    for (const auto& [kinds, count] : mistakes)
        summary.articulationMistakes.push_back({kinds.first, kinds.second, count, writtenArticulations[kinds.first]});
    // The map has ordered mistakes by their names; the stable sort puts the most frequent first
    // and keeps name order among equal counts.
    std::stable_sort(summary.articulationMistakes.begin(), summary.articulationMistakes.end(),
                     [](const ScoreSummary::ArticulationMistake& a, const ScoreSummary::ArticulationMistake& b) {
                         return a.count > b.count;
                     });
    return summary;
}

} // namespace quintavo
