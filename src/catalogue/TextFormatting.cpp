/*
 * Formats catalogue text for display: dashed time-signature tokens become slashed, and a count of
 * seconds becomes MM:SS.
 */
#include "TextFormatting.h"

#include <array>

namespace quintavo {

QString slashTimeSignatures(const QString& text) {
    static const std::array<QLatin1String, 7> tokens{
        QLatin1String("3-4"), QLatin1String("5-4"), QLatin1String("7-4"), QLatin1String("6-8"),
        QLatin1String("7-8"), QLatin1String("9-8"), QLatin1String("12-8"),
    };
    QString result = text;
    for (const QLatin1String& token : tokens) {
        if (result.contains(token)) {
            QString slashed(token);
            slashed.replace(QLatin1Char('-'), QLatin1Char('/'));
            // Every occurrence of the token is replaced, so "Waltz 3-4 3-4" becomes "Waltz 3/4
            // 3/4".
            result.replace(token, slashed);
        }
    }
    return result;
}

QString formatMinutesSeconds(int seconds) {
    // Example: 3725 seconds gives 62 - 60 = 2 minutes and 5 seconds, which prints as "02:05".
    const int minutesWithinHour = seconds / 60 - (seconds / 3600) * 60;
    return QString::asprintf("%02i:%02i", minutesWithinHour, seconds % 60);
}

} // namespace quintavo
