#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quintavo {

// The unit of muting, of limb events and of hit animation.
enum class Limb { leftHand, rightHand, leftFoot, rightFoot };

inline constexpr std::array<Limb, 4> allLimbs{Limb::leftHand, Limb::rightHand, Limb::leftFoot, Limb::rightFoot};

// "leftHand", "rightHand", "leftFoot" or "rightFoot".
QString rawValue(Limb limb);
// "left hand", "right hand", "left foot" or "right foot", for messages and listings.
QString displayName(Limb limb);
std::optional<Limb> limbFromRawValue(const QString& rawValue);
// Position of a limb in lane arrays: left hand, left foot, right foot, right
// hand, the order of the catalogue's lane arrays.
int limbIndex(Limb limb);

} // namespace quintavo
