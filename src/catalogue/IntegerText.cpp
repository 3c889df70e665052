/*
 * Parses strict signed decimal text into a qint64, and rejects a sign without digits, any other
 * character, and overflow.
 */
#include "IntegerText.h"

#include <limits>

namespace quintavo {

std::optional<qint64> parseIntegerText(QStringView text) {
    qsizetype position = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        position = 1;
    }
    if (position == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; position < text.size(); ++position) {
        const char16_t character = text[position].unicode();
        if (character < u'0' || character > u'9')
            return std::nullopt;
        const int digit = character - u'0';
        // Keeps value*10 - digit at or above the minimum. Input "9223372036854775808" reaches
        // exactly the minimum, which a leading '-' returns but a positive sign rejects.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

} // namespace quintavo
