#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>
#include <string_view>

namespace quintavo {

// Converts lane text such as "00 90 25 32" to bytes: spaces are dropped (other
// white space is not), the rest is read two characters at a time as
// hexadecimal bytes, and a pair that is not one is skipped. A trailing lone
// character contributes nothing. Safe to call from any thread.
QByteArray hexLaneBytes(QStringView text);
// The same for UTF-8 text, as the catalogue file holds it.
QByteArray hexLaneBytes(std::string_view utf8);

// The number of characters (code points) the conversion reads: the text's
// length without its spaces. Lane text must have an even count.
qsizetype laneCharacterCount(QStringView text);

// hexLaneBytes of text whose character count is even; nothing otherwise.
std::optional<QByteArray> wholeLaneBytes(std::string_view utf8);

} // namespace quintavo
