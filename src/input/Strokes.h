#pragma once

#include "catalogue/KitPiece.h"
#include "input/StrokeQualities.h"

#include <QStringList>
#include <QtGlobal>

namespace quintavo {

// A stroke the lesson asks for, at the time it is heard, with how loud and
// how it is written and where it stands in one pass of the pattern.
struct ExpectedStroke {
    qint64 nanoseconds = 0;
    KitPiece piece = KitPiece::snare;
    Dynamic dynamic = Dynamic::normal;
    HiHatOpening opening = HiHatOpening::unknown;
    int passBar = 0;    // the bar within the pattern's pass, from 0
    int tickInBar = 0;  // from the bar's start, 480 per quarter note
};

// A stroke the drummer played, at the time it was played with the input's
// latency already taken off. Any source of strokes (the kit's MIDI, a
// microphone) gives these; what it cannot tell stays 0 / unknown.
struct PlayedStroke {
    qint64 nanoseconds = 0;
    KitPiece piece = KitPiece::snare;
    int velocity = 0; // 1–127; 0 when the source gives none
    HiHatOpening opening = HiHatOpening::unknown;
};

// What a take's strokes cannot be judged on, and why in words: a kit that
// sends every stroke at one velocity has no dynamics to judge, one that
// sends neither the pedal's position nor an open hi-hat note cannot say open
// from closed, and notes that strike no piece are not judged at all.
struct JudgementLimits {
    bool dynamics = true;
    bool hiHatOpening = true;
    QStringList reasons;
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
