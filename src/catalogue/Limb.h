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

} // namespace quintavo
