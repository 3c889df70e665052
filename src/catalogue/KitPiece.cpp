/*
 * Maps kit pieces to display names and back, and maps a limb and note number to the piece struck.
 * The same note can mean different pieces for different limbs.
 */
#include "KitPiece.h"

namespace quintavo {

QString pieceName(KitPiece piece) {
    switch (piece) {
    case KitPiece::bassDrum:
        return QStringLiteral("bass drum");
    case KitPiece::snare:
        return QStringLiteral("snare");
    case KitPiece::crossStick:
        return QStringLiteral("cross-stick");
    case KitPiece::hiHat:
        return QStringLiteral("hi-hat");
    case KitPiece::hiHatPedal:
        return QStringLiteral("hi-hat pedal");
    case KitPiece::rackTom:
        return QStringLiteral("rack tom");
    case KitPiece::floorTom:
        return QStringLiteral("floor tom");
    case KitPiece::ride:
        return QStringLiteral("ride");
    case KitPiece::rideBell:
        return QStringLiteral("ride bell");
    case KitPiece::crash:
        return QStringLiteral("crash");
    }
    // Reached only for a value outside the listed enumerators, and gives an empty name.
    return {};
}

std::optional<KitPiece> pieceFromName(const QString& name) {
    // An exact, case-sensitive comparison with each piece's name, so only texts that pieceName
    // returns map back.
    for (KitPiece piece : allKitPieces)
        if (pieceName(piece) == name)
            return piece;
    return std::nullopt;
}

std::optional<KitPiece> pieceForLimbNote(Limb limb, int note) {
    // A note not listed for the limb gives nothing. Note 37, for example, gives cross-stick for
    // the left hand, hi-hat pedal for the left foot, snare for the right hand, and nothing for the
    // right foot.
    switch (limb) {
    case Limb::leftHand:
        switch (note) {
        case 37:
            return KitPiece::crossStick;
        case 38:
        case 40:
        case 52:
        case 60:
        case 39: // brush tap and slap are strokes on the snare
        case 41:
            return KitPiece::snare;
        case 42:
        case 62:
            return KitPiece::hiHat;
        case 43:
        case 47:
            return KitPiece::floorTom;
        case 45:
            return KitPiece::rackTom;
        default:
            return std::nullopt;
        }
    case Limb::leftFoot:
        switch (note) {
        case 37:
        case 44:
        case 46: // the foot splash is a pedal stroke too
            return KitPiece::hiHatPedal;
        default:
            return std::nullopt;
        }
    case Limb::rightFoot:
        switch (note) {
        case 35:
        case 36:
            return KitPiece::bassDrum;
        default:
            return std::nullopt;
        }
    case Limb::rightHand:
        switch (note) {
        // For the right hand, note 0 gives the rack tom.
        case 0:
            return KitPiece::rackTom;
        case 37: // the right hand's 37 is a rim shot on the snare
        case 38:
        case 40:
        case 61:
        case 39:
        case 41:
            return KitPiece::snare;
        case 42:
        case 62:
        case 46:
        case 50:
            return KitPiece::hiHat;
        case 43:
        case 47:
            return KitPiece::floorTom;
        case 51:
        case 59:
            return KitPiece::ride;
        case 53:
            return KitPiece::rideBell;
        default:
            return std::nullopt;
        }
    }
    // Reached only for a limb value outside the four cases.
    return std::nullopt;
}

} // namespace quintavo
