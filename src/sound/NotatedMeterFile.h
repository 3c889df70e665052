#pragma once

#include <QByteArray>
#include <QString>

namespace quintavo {

// The practice file counts 480 ticks to a beat whatever note the beat is, and
// its tempo events count microseconds per beat: that is what the player and
// the marker need. A notation program or sequencer reads ticks and tempo per
// quarter note, and most ignore the time-signature byte that tells them
// otherwise, so they draw 7/8, 6/8, 9/8, 12/8 and 2/2 bars at the wrong
// length. For a file that leaves the program, this restates the same timing
// in quarters: the header's division becomes the ticks of a quarter note,
// each tempo event the microseconds of a quarter, and the time signature
// says a quarter is a quarter (eight 32nd notes) and clicks once per beat.
// No event moves: every tick lasts as long as before (up to the tempo
// event's rounding to a microsecond).
//
// `beatsPerBar` is the file's beats in a bar, `timeSignature` the pattern's
// ("7/8"). Bytes in any other shape, or of a meter whose beat is a quarter,
// come back unchanged.
QByteArray notatedMeterFile(const QByteArray& file, const QString& timeSignature, qint64 beatsPerBar);

} // namespace quintavo
