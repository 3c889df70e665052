#include "StrokeScoring.h"

#include "input/StrokeMatcher.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quintavo {

namespace {

// Collects counts and offsets of one group, then turns them into means.
struct Tally {
    StrokeCounts counts;
    double sum = 0;
    double absoluteSum = 0;
    double squareSum = 0;

    void addHit(qint64 offsetNanoseconds) {
        const double milliseconds = static_cast<double>(offsetNanoseconds) / 1e6;
        ++counts.hit;
        if (markForOffset(offsetNanoseconds) == StrokeMark::onTime)
            ++counts.onTime;
        sum += milliseconds;
        absoluteSum += std::abs(milliseconds);
        squareSum += milliseconds * milliseconds;
    }

    StrokeCounts finished() const {
        StrokeCounts result = counts;
        if (counts.hit > 0) {
            const double n = counts.hit;
            result.meanOffsetMs = sum / n;
            result.meanAbsOffsetMs = absoluteSum / n;
            result.spreadMs = std::sqrt(std::max(0.0, squareSum / n - result.meanOffsetMs * result.meanOffsetMs));
        }
        return result;
    }
};

// The bar a time falls in, from the bar starts found so far (extended on demand).
class BarIndex {
public:
    explicit BarIndex(const std::function<qint64(int)>& barStart) : barStart(barStart) { starts.push_back(barStart(0)); }

    qint64 start(int bar) {
        while (static_cast<int>(starts.size()) <= bar)
            starts.push_back(barStart(static_cast<int>(starts.size())));
        return starts[static_cast<std::size_t>(bar)];
    }

    int barOf(qint64 time) {
        if (time < starts.front())
            return 0;
        // Bars are a second or more: walking forward from the last known bar is cheap.
        while (start(static_cast<int>(starts.size())) <= time) {
        }
        const auto after = std::upper_bound(starts.begin(), starts.end(), time);
        return static_cast<int>(after - starts.begin()) - 1;
    }

private:
    const std::function<qint64(int)>& barStart;
    std::vector<qint64> starts;
};

} // namespace

ScoreSummary scoreStrokes(const std::vector<ExpectedStroke>& allExpected, const std::vector<PlayedStroke>& allPlayed,
                          const std::function<qint64(int)>& barStart, qint64 windowNanoseconds,
                          std::optional<qint64> end) {
    ScoreSummary summary;
    BarIndex bars(barStart);
    const qint64 spanStart = bars.start(0);

    std::vector<PlayedStroke> played;
    for (const PlayedStroke& stroke : allPlayed)
        if (stroke.nanoseconds >= spanStart - windowNanoseconds && (!end || stroke.nanoseconds < *end))
            played.push_back(stroke);
    if (played.empty())
        return summary;
    qint64 lastPlayed = spanStart;
    for (const PlayedStroke& stroke : played)
        lastPlayed = std::max(lastPlayed, stroke.nanoseconds);
    const int lastBar = bars.barOf(lastPlayed);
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
    std::vector<Tally> perBar(static_cast<std::size_t>(lastBar + 1));
    for (std::size_t e = 0; e < expected.size(); ++e) {
        const auto piece = static_cast<std::size_t>(expected[e].piece);
        const auto bar = static_cast<std::size_t>(bars.barOf(expected[e].nanoseconds));
        for (Tally* tally : {&total, &perPiece[piece], &perBar[bar]}) {
            ++tally->counts.expected;
            if (const std::optional<std::size_t> p = match.playedForExpected[e])
                tally->addHit(played[*p].nanoseconds - expected[e].nanoseconds);
            else
                ++tally->counts.missed;
        }
    }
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
        if (tally.counts.expected > 0 || tally.counts.extra > 0)
            summary.pieces.push_back({piece, tally.finished()});
    }
    for (std::size_t bar = 0; bar < perBar.size(); ++bar)
        summary.bars.push_back({static_cast<int>(bar) + 1, perBar[bar].finished()});
    return summary;
}

} // namespace quintavo
