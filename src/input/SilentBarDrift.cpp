/*
 * Splits a scored take's mean timing offset between bars where the click was silent and bars where
 * it played.
 */
#include "SilentBarDrift.h"

namespace quintavo {

QString SilentBarDrift::text() const {
    if (!hasSilentBars())
        return {};
    return QStringLiteral("In the silent bars %1, with the click %2")
        .arg(offsetText(silentMeanOffsetMs),
             clickedBars > 0 ? offsetText(clickedMeanOffsetMs) : QStringLiteral("not played"));
}

SilentBarDrift silentBarDrift(const ScoreSummary& summary, const ClickPlan& plan) {
    SilentBarDrift drift;
    double silentSum = 0;
    double clickedSum = 0;
    qint64 silentHits = 0;
    qint64 clickedHits = 0;
    for (const ScoreSummary::Bar& bar : summary.bars) {
        // A bar with no hits adds nothing and counts as neither kind.
        if (bar.counts.hit <= 0)
            continue;
        // Weighted by hits: the bar's mean stands for each of its strokes.
        const double sum = bar.counts.meanOffsetMs * bar.counts.hit;
        // Summary bars count from 1, so the plan is asked with the bar counted from 0.
        if (plan.isBarSilent(bar.number - 1)) {
            ++drift.silentBars;
            silentSum += sum;
            silentHits += bar.counts.hit;
        } else {
            ++drift.clickedBars;
            clickedSum += sum;
            clickedHits += bar.counts.hit;
        }
    }
    // Example: silent bars with 4 hits at +10 ms and 1 hit at −5 ms give (40 − 5) / 5 = +7 ms.
    drift.silentMeanOffsetMs = silentHits > 0 ? silentSum / static_cast<double>(silentHits) : 0;
    drift.clickedMeanOffsetMs = clickedHits > 0 ? clickedSum / static_cast<double>(clickedHits) : 0;
    return drift;
}

} // namespace quintavo
