#pragma once

#include "ContentModel.h"
#include "GridCompiler.h"
#include "catalogue/Limb.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quintavo {

// Writes lanes the way the program concatenates them: MIDI track events with
// a delta time and a full status byte each, on the limb's channel, one pass
// long, ending with an event exactly on the pass boundary.
//
// Every lane ends on its boundary so that the next pass, glued on behind it,
// starts at the right time. The right-hand lane opens with the program change
// 00 C3 03, the three bytes after which a crash accent is inserted; the
// left-foot lane opens with the bar marker, note 24 at velocity 1.
QByteArray limbLaneBytes(Limb limb, const QList<StrokeEvent>& events, int passTicks);

// The bass notes on channel 5, each sounding for its full length; loopTicks
// is the length of all the line's bars.
QByteArray bassLaneBytes(const QList<BassNote>& notes, int loopTicks);

// "00 C3 03 …": bytes as the catalogue holds lane text.
QString laneText(const QByteArray& bytes);
// "02 00 95 28 5A …": a bass lane with its two-digit bar count in front.
QString bassLaneText(int bars, const QByteArray& bytes);

inline constexpr int barMarkerNote = 24;
inline constexpr int barMarkerVelocity = 1;
inline constexpr int bassChannel = 5;
inline constexpr int bassVelocity = 90;

} // namespace quintavo
