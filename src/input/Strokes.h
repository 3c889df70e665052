#pragma once

#include "catalogue/KitPiece.h"

#include <QtGlobal>

namespace quintavo {

// A stroke the lesson asks for, at the time it is heard.
struct ExpectedStroke {
    qint64 nanoseconds = 0;
    KitPiece piece = KitPiece::snare;
};

// A stroke the drummer played, at the time it was played with the input's
// latency already taken off.
struct PlayedStroke {
    qint64 nanoseconds = 0;
    KitPiece piece = KitPiece::snare;
};

// How a stroke was judged, as the kit shows it.
enum class StrokeMark {
    onTime,  // played within onTimeNanoseconds of its note
    offTime, // played, but further from its note
    extra,   // played where the lesson has no stroke of that piece
    missed,  // the lesson's stroke that nobody played
};

inline constexpr qint64 onTimeNanoseconds = 15'000'000;

inline StrokeMark markForOffset(qint64 offsetNanoseconds) {
    const qint64 distance = offsetNanoseconds < 0 ? -offsetNanoseconds : offsetNanoseconds;
    return distance <= onTimeNanoseconds ? StrokeMark::onTime : StrokeMark::offTime;
}

} // namespace quintavo
