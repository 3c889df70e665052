#pragma once

#include "catalogue/KitPiece.h"

#include <QString>

#include <optional>

namespace quintavo {

// How loud a stroke is meant or played, in the three steps the lessons write.
enum class Dynamic { ghost, normal, accent };

// The written step of a lane's velocity. The content writes ghost notes at
// 20–45, normal strokes at 70–100 and accents at 105–127; a velocity between
// those ranges belongs to the nearer one.
Dynamic writtenDynamic(int velocity);

// "ghost notes", "normal strokes", "accents": for the summary's words.
QString dynamicPlural(Dynamic dynamic);
QString dynamicName(Dynamic dynamic); // "ghost", "normal", "accent"

// Where a kit's played velocities change step: below `soft` a stroke is a
// ghost note, from `loud` on an accent. The defaults sit between the
// content's ranges, so a kit that plays the lesson's own velocities is
// judged right without a calibration.
struct VelocityThresholds {
    int soft = 58;
    int loud = 103;

    Dynamic tierOf(int velocity) const;
    bool isValid() const { return soft >= 1 && loud <= 127 && soft < loud; }
    // "SOFT,LOUD", e.g. "40,100": nothing when it is not two whole numbers
    // 1–127 with SOFT below LOUD.
    static std::optional<VelocityThresholds> parse(const QString& text);
    QString text() const; // "58,103"
    bool operator==(const VelocityThresholds&) const = default;
};

// How a hi-hat stroke is played. The other articulations (cross-stick,
// ride bell) are pieces of their own, judged as articulations of the snare
// and the ride by `strikeFamily`.
enum class HiHatOpening { unknown, closed, open };

// The piece a stroke answers for: the cross-stick is played on the snare and
// the bell on the ride, so a stroke there answers a written snare or ride
// stroke with the wrong articulation instead of being a miss and an extra.
KitPiece strikeFamily(KitPiece piece);

// Whether a piece has more than one articulation a kit tells apart.
bool hasArticulations(KitPiece piece);

// The written opening of a limb's hi-hat note (42 and 62 closed, 46 open);
// unknown (not judged) for a half-open 50 and for any other piece.
HiHatOpening writtenHiHatOpening(KitPiece piece, int note);

// Kit piece plus opening as the summary names it: "open hi-hat",
// "closed hi-hat", or the piece's name.
QString articulationName(KitPiece piece, HiHatOpening opening);

} // namespace quintavo
