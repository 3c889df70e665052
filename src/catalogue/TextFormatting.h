#pragma once

#include <QString>

namespace quintavo {

// "Waltz 3-4" -> "Waltz 3/4", for the time-signature tokens that pattern
// names carry with a dash (file names cannot hold a slash).
QString slashTimeSignatures(const QString& text);

// "MM:SS" of the minutes within the hour and the seconds; hours are dropped.
QString formatMinutesSeconds(int seconds);

} // namespace quintavo
