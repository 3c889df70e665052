#pragma once

#include <QString>
#include <QtGlobal>

namespace quintavo {

// How the journal writes a practice time: "40 s", "45 min", "1 h 05 min".
QString practiceTimeText(qint64 milliseconds);

// The name a pattern identifier (Pattern::fullName) shows under, from the
// shipped catalogue; the identifier itself for a pattern it no longer has.
QString patternTitle(const QString& patternIdentifier);

} // namespace quintavo
