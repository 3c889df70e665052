#pragma once

#include "drumkit/DrumSetFlags.h"

#include <QRectF>

class QPainter;

namespace quintavo {

// The kit as a line drawing seen from the drum stool, slightly from above:
// hi-hat, snare, rack tom, bass drum, floor tom and ride on a floor outline.
// Struck parts are filled red and a stick or brush shows the hand that plays
// them. Lines are 3 points wide (the red snare rim 4) whatever the frame's
// size; the floor outline reaches past the frame's left, right and bottom.
class DrumSetDrawing {
public:
    static void drawDrumSet(QPainter& painter, const QRectF& frame, const DrumSetFlags& flags, bool isDarkMode);
};

} // namespace quintavo
