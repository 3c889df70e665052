#pragma once

#include "Groove.h"
#include "catalogue/Pattern.h"
#include "platform/Result.h"

#include <QString>

namespace quintavo {

// A user's groove is a lesson of its own genre. Its identifier starts with
// two characters that are never the catalogue's two-digit sort prefix, so
// favourites, completion marks and journal entries of a groove can never be
// taken for a catalogue lesson's, and the display name (the identifier
// without its prefix) is the groove's name.
inline constexpr auto userGrooveIdentifierPrefix = "~~";
inline constexpr auto userGrooveGenreName = "My Grooves";

QString userGrooveIdentifier(const QString& grooveName);
bool isUserGrooveIdentifier(QStringView identifier);

// The groove compiled the way the content compiler compiles a catalogue
// lesson: the same lanes, velocities, grace notes and bar marker. Fails
// with the compiler's own words (a limb asked to strike twice at once, an
// instrument a hand cannot play).
Result<Pattern> groovePattern(const Groove& groove);

} // namespace quintavo
