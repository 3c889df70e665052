#pragma once

#include "catalogue/Limb.h"
#include "catalogue/Pattern.h"

#include <QString>

namespace quintavo::cli {

// `show`'s two kit lines (no newline after the second): the pieces the pattern strikes as the drummer sees
// them from the throne, left to right, and which limb plays which. A
// left-handed kit is the mirror image: the hi-hat stands on the right, and
// the lane written for the left hand (the snare hand) is played by the right
// hand, the hi-hat pedal by the right foot, as on the lesson screen's
// mirrored kit.
QString kitText(const Pattern& pattern, bool leftHanded);

// The limb that plays a lane on the drummer's kit.
Limb playingLimb(Limb lane, bool leftHanded);

} // namespace quintavo::cli
