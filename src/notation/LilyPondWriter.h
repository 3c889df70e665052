#pragma once

#include "NotationScore.h"

#include <QString>

namespace quintavo {

// Page and staff geometry shared by the LilyPond text and the picture
// finishing, so that positions LilyPond reports can be turned into pixels.
namespace engraving {
inline constexpr int staffSize = 20; // points: the staff of a method book
inline constexpr double staffSpaceMillimetres = 20.0 / 4.0 * 25.4 / 72.27;
inline constexpr double leftMarginMillimetres = 8.0;
inline constexpr double lineWidthMillimetres = 172.0;
inline constexpr double paperWidthMillimetres = 190.0;
inline constexpr double paperHeightMillimetres = 70.0;
inline constexpr int resolution = 300; // dots per inch
} // namespace engraving

// The complete LilyPond 2.24 file for one picture: one system, the pattern
// between repeat barlines, hands above and feet below, sticking underneath,
// with notes spaced in proportion to time so that a marker moving at a
// steady pace points at what sounds.
QString lilyPondSource(const NotationScore& score);

} // namespace quintavo
