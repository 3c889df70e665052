/*
 * Steps the practice timer, measures the tempo trainer's progress, and names the practice badge
 * symbols.
 */
#include "PracticeAids.h"

#include "catalogue/TextFormatting.h"

namespace quintavo {

PracticeCountdown::Step PracticeCountdown::step(qint64 practiceMinutes) {
    Step result;
    // The label shows the value from before this step changes it.
    const auto shown = static_cast<int>(remainingPracticeSeconds);
    if (practiceMinutes < 1) {
        result.label = formatMinutesSeconds(shown);
        ++remainingPracticeSeconds;
        return result;
    }
    // With 5 minutes set and 240 seconds left, this gives 0.2. Once the step that shows 00:00 has
    // passed, the count goes below zero.
    result.progress = 1.0 - static_cast<double>(remainingPracticeSeconds) / static_cast<double>(practiceMinutes * 60);
    result.label = formatMinutesSeconds(shown);
    result.stopPlayback = remainingPracticeSeconds == 0;
    --remainingPracticeSeconds;
    return result;
}

double TempoTrainer::progress(double now, qint64 intervalSeconds) const {
    if (intervalSeconds <= 0)
        return 0.0;
    return (now - lastPracticeTempoFiredDate) / static_cast<double>(intervalSeconds);
}

std::optional<QString> practiceBadgeSymbol(qint64 value) {
    if (value < 1)
        return std::nullopt;
    // Numbers below 10 get a leading zero, so 7 becomes "07".
    const QString number = value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
    return number + QStringLiteral(".circle.fill");
}

} // namespace quintavo
