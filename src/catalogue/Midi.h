#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quintavo {

// Note lanes of one pattern or one fill. Each lane is raw MIDI track data
// (delta time + event, running status allowed) without chunk header or
// end-of-track, for one pass of the pattern; building a file only
// concatenates lanes.
struct MIDI {
    QByteArray leftHand;  // channel index 0
    QByteArray leftFoot;  // channel index 1; note 24 marks the start of a pass
    QByteArray rightFoot; // channel index 2
    QByteArray rightHand; // channel index 3
    QByteArray bass;      // channel index 5; empty without a bass line
    qint64 bassLoopBars = 0;
    QByteArray crash; // note and velocity of the accent after a fill

    bool operator==(const MIDI&) const = default;
};

} // namespace quintavo
