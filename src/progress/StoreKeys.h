#pragma once

#include <QLatin1StringView>

// The names under which the user's progress and settings live in the per-user
// store, and the notifications that announce changes to them. Stored files
// from earlier launches depend on these exact texts.
namespace quintavo::StoreKey {

inline constexpr QLatin1StringView showPositionMarker{"SHOW_POSITION_MARKER"};
// Practice timer length in minutes; 0 is off.
inline constexpr QLatin1StringView practiceTimer{"practiceTimer"};
// Tempo trainer step in beats per minute; 0 is off.
inline constexpr QLatin1StringView practiceTempoIncrement{"practiceTempoIncrement"};
// Tempo trainer interval in seconds between steps.
inline constexpr QLatin1StringView practiceTempoInterval{"practiceTempoInterval"};
inline constexpr QLatin1StringView showDrumSetView{"showDrumSetView"};
inline constexpr QLatin1StringView isBassLineMuted{"isBassLineMuted"};
inline constexpr QLatin1StringView isCountInEnabled{"isCountInEnabled"};
inline constexpr QLatin1StringView favorites{"Favorites"};
// Followed by a sub-genre identifier: the completed patterns of that sub-genre.
inline constexpr QLatin1StringView completionPrefix{"complete"};

} // namespace quintavo::StoreKey
