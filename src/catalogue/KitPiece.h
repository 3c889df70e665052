#pragma once

#include "catalogue/Limb.h"

#include <QString>

#include <array>
#include <optional>

namespace quintavo {

// The parts of a kit that a stroke is judged on. Strokes are compared piece
// by piece: a snare stroke of either hand answers any played snare note, and
// every hi-hat stroke of the hands answers any played hi-hat note.
enum class KitPiece { bassDrum, snare, crossStick, hiHat, hiHatPedal, rackTom, floorTom, ride, rideBell, crash };

inline constexpr std::array<KitPiece, 10> allKitPieces{
    KitPiece::bassDrum, KitPiece::snare,    KitPiece::crossStick, KitPiece::hiHat, KitPiece::hiHatPedal,
    KitPiece::rackTom,  KitPiece::floorTom, KitPiece::ride,       KitPiece::rideBell, KitPiece::crash};

// "bass drum", "snare", "cross-stick", "hi-hat", "hi-hat pedal", "rack tom",
// "floor tom", "ride", "ride bell", "crash": for tables, the settings and
// the command line's output.
QString pieceName(KitPiece piece);
std::optional<KitPiece> pieceFromName(const QString& name);

// The piece a limb's note strikes, by the note contract (content/INSTRUMENTS.md).
// Nothing for notes that are not strokes: the left foot's bar marker (24),
// brush sweeps (58), the count-in's click on the right foot, and any note the
// contract does not list for that limb.
std::optional<KitPiece> pieceForLimbNote(Limb limb, int note);

} // namespace quintavo
