#include "KitText.h"

#include "input/PracticeFileStrokes.h"
#include "practice/PatternFile.h"

#include <QList>
#include <QStringList>

#include <map>
#include <utility>

namespace quintavo::cli {

namespace {

// Where a piece stands on a right-handed kit, from the throne, left to
// right; a piece played two ways (the hi-hat and its pedal, the snare and its
// rim) stands in one place.
int placeOnKit(KitPiece piece) {
    switch (piece) {
    case KitPiece::hiHat:
    case KitPiece::hiHatPedal:
        return 0;
    case KitPiece::crash:
        return 1;
    case KitPiece::snare:
    case KitPiece::crossStick:
        return 2;
    case KitPiece::rackTom:
        return 3;
    case KitPiece::bassDrum:
        return 4;
    case KitPiece::floorTom:
        return 5;
    case KitPiece::ride:
    case KitPiece::rideBell:
        return 6;
    }
    return 0;
}

// The name of the place a piece stands in.
QString placeName(KitPiece piece) {
    switch (piece) {
    case KitPiece::hiHatPedal:
        return pieceName(KitPiece::hiHat);
    case KitPiece::crossStick:
        return pieceName(KitPiece::snare);
    case KitPiece::rideBell:
        return pieceName(KitPiece::ride);
    default:
        return pieceName(piece);
    }
}

} // namespace

Limb playingLimb(Limb lane, bool leftHanded) {
    if (!leftHanded)
        return lane;
    switch (lane) {
    case Limb::leftHand:
        return Limb::rightHand;
    case Limb::rightHand:
        return Limb::leftHand;
    case Limb::leftFoot:
        return Limb::rightFoot;
    case Limb::rightFoot:
        return Limb::leftFoot;
    }
    return lane;
}

QString kitText(const Pattern& pattern, bool leftHanded) {
    // The pieces as the very file that is played strikes them.
    const QByteArray file = PatternFile::lesson(pattern, false, pattern.tempo);
    const std::optional<PracticeFileStrokes> strokes =
        PracticeFileStrokes::read(file, PatternFile::lessonBeats(pattern), false);
    std::map<int, QString> places;                 // by place on a right-handed kit
    std::map<Limb, std::map<std::pair<int, int>, QString>> byLimb; // the playing limb's pieces, by place
    if (strokes) {
        for (const PracticeFileStrokes::Stroke& stroke : strokes->strokes) {
            // Mirrored, the places count from the other side.
            const int place = leftHanded ? -placeOnKit(stroke.piece) : placeOnKit(stroke.piece);
            places[place] = placeName(stroke.piece);
            byLimb[playingLimb(stroke.limb, leftHanded)][{place, static_cast<int>(stroke.piece)}] = pieceName(stroke.piece);
        }
    }
    QStringList pieces;
    for (const auto& [place, name] : places)
        pieces.append(name);
    QStringList limbs;
    for (Limb limb : {Limb::leftHand, Limb::leftFoot, Limb::rightFoot, Limb::rightHand}) {
        const auto played = byLimb.find(limb);
        if (played == byLimb.end())
            continue;
        QStringList names;
        for (const auto& [place, name] : played->second)
            names.append(name);
        limbs.append(QStringLiteral("%1: %2").arg(displayName(limb), names.join(QStringLiteral(", "))));
    }
    return QStringLiteral("kit:            %1, from the throne left to right: %2\n"
                          "limbs:          %3")
        .arg(leftHanded ? QStringLiteral("left-handed") : QStringLiteral("right-handed"),
             pieces.isEmpty() ? QStringLiteral("-") : pieces.join(QStringLiteral(", ")),
             limbs.isEmpty() ? QStringLiteral("-") : limbs.join(QStringLiteral("; ")));
}

} // namespace quintavo::cli
