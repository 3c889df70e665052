/*
 * Turns the seconds done and the seconds in all into one line that begins with a carriage return,
 * so each new line redraws the same terminal row.
 */
#include "ProgressBar.h"

#include "catalogue/TextFormatting.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

QString progressBarLine(double doneSeconds, double totalSeconds, int barWidth) {
    // A zero or negative total counts as finished. For example, 15 of 30 seconds with width 30
    // gives 15 hashes, 15 dashes and 50%.
    const double fraction = totalSeconds > 0 ? std::clamp(doneSeconds / totalSeconds, 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(std::floor(fraction * barWidth));
    const auto minutesSeconds = [](double seconds) {
        return formatMinutesSeconds(static_cast<int>(std::max(0.0, seconds)));
    };
    return QStringLiteral("\r[%1%2] %3%  %4 / %5")
        .arg(QString(filled, QLatin1Char('#')), QString(barWidth - filled, QLatin1Char('-')))
        .arg(static_cast<int>(std::floor(fraction * 100)), 3)
        .arg(minutesSeconds(std::min(doneSeconds, totalSeconds)), minutesSeconds(totalSeconds));
}

} // namespace quintavo
