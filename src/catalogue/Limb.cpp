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
    return {};
}

std::optional<Limb> limbFromRawValue(const QString& text) {
    for (Limb limb : allLimbs) {
        if (rawValue(limb) == text)
            return limb;
    }
    return std::nullopt;
}

} // namespace quintavo
