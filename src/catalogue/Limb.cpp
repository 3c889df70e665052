/*
 * Converts each limb to its stored text and its display text, turns stored text back into a limb,
 * and gives each limb's position in the lane arrays.
 */
#include "Limb.h"

namespace quintavo {

QString rawValue(Limb limb) {
    switch (limb) {
    case Limb::leftHand:
        return QStringLiteral("leftHand");
    case Limb::rightHand:
        return QStringLiteral("rightHand");
    case Limb::leftFoot:
        return QStringLiteral("leftFoot");
    case Limb::rightFoot:
        return QStringLiteral("rightFoot");
    }
    // Reached only for a value outside the four enumerators, which gets an empty string.
    return {};
}

QString displayName(Limb limb) {
    switch (limb) {
    case Limb::leftHand:
        return QStringLiteral("left hand");
    case Limb::rightHand:
        return QStringLiteral("right hand");
    case Limb::leftFoot:
        return QStringLiteral("left foot");
    case Limb::rightFoot:
        return QStringLiteral("right foot");
    }
    return {};
}

// The match is exact and case-sensitive, so "lefthand", an empty text or any other text gives
// nothing.
std::optional<Limb> limbFromRawValue(const QString& text) {
    for (Limb limb : allLimbs) {
        if (rawValue(limb) == text)
            return limb;
    }
    return std::nullopt;
}

// The index follows lane order, not enum order: rightHand is second in the enum but gets index 3.
int limbIndex(Limb limb) {
    switch (limb) {
    case Limb::leftHand:
        return 0;
    case Limb::leftFoot:
        return 1;
    case Limb::rightFoot:
        return 2;
    case Limb::rightHand:
        return 3;
    }
    return 0;
}

} // namespace quintavo
