#pragma once

#include "drumkit/DrumSetFlags.h"

#include <QImage>
#include <QPoint>

namespace quintavo::test {

// The kit drawn on a transparent picture whose frame is the 600 × 470 board,
// so board coordinates are pixel coordinates (half of them with scale 0.5).
QImage kitPicture(const DrumSetFlags& flags, bool dark = false, double scale = 1.0);

bool isRed(QRgb pixel);
bool isBlack(QRgb pixel);
bool isWhite(QRgb pixel);
bool isEmpty(QRgb pixel);

} // namespace quintavo::test
