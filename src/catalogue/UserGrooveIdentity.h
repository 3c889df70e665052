#pragma once

#include <QLatin1String>
#include <QStringView>

namespace quintavo {

// A user's groove is a lesson of its own genre. Its identifier starts with
// two characters that are never the catalogue's two-digit sort prefix, so
// favourites, completion marks and journal entries of a groove can never be
// taken for a catalogue lesson's, and the display name (the identifier
// without its prefix) is the groove's name. Kept with the catalogue so that
// the progress store, which knows nothing of groove files, can tell a
// groove's marks from a lesson's that is gone.
inline constexpr auto userGrooveIdentifierPrefix = "~~";
inline constexpr auto userGrooveGenreName = "My Grooves";
// The one sub-genre every groove file names, so a groove's completion mark
// lives under "complete00My Grooves".
inline constexpr auto grooveSubGenreIdentifier = "00My Grooves";

inline bool isUserGrooveIdentifier(QStringView identifier) {
    return identifier.startsWith(QLatin1String(userGrooveIdentifierPrefix));
}

} // namespace quintavo
