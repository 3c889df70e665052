#pragma once

#include <QtGlobal>

namespace quintavo::K {

inline constexpr qint64 maximumTempo = 300;
inline constexpr qint64 minimumTempo = 30;
// Position of the first practice genre in the sorted genre list, and how many follow.
inline constexpr qint64 practiceGenreOffset = 5;
inline constexpr qint64 practiceSectionCount = 2;

} // namespace quintavo::K
