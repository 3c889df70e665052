#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace quintavo {

// An optional single '+' or '-' then one or more ASCII digits and nothing
// else, fitting a signed 64-bit integer; anything else is no integer.
std::optional<qint64> parseIntegerText(QStringView text);

// The catalogue's reading of integer fields: unreadable text counts as 0.
inline qint64 integerFromText(QStringView text) {
    return parseIntegerText(text).value_or(0);
}

} // namespace quintavo
