#pragma once

#include <QImage>

namespace quintavo {

// The picture beside a lesson's name that shows how hard it is: five bars
// rising left to right, the first `difficulty` of them filled in the program's
// red, the rest as outlines. Transparent background, drawn at `scale` device
// pixels per point so that it stays crisp on high-density screens.
QImage drawDifficultyPicture(int difficulty, int scale);

inline constexpr int difficultyLevels = 5;
inline constexpr int difficultyPictureWidth = 40;  // points
inline constexpr int difficultyPictureHeight = 16; // points

} // namespace quintavo
