#pragma once

#include "catalogue/KitPiece.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace quintavo::test {

// A stroke of a recorded performance, in milliseconds from the file's start.
struct RecordedStroke {
    double milliseconds = 0;
    int note = 38;
    int velocity = 100;
};

// A tempo of the performance file from a time on (milliseconds), so that a
// test can write the same strokes under a file with tempo changes.
struct RecordedTempo {
    double milliseconds = 0;
    double beatsPerMinute = 120;
};

// Writes a type-1 Standard MIDI File as a recording program would: the
// tempo map in the first track, the strokes (note-on, then release) on
// channel 10 in the second, with running status. Each stroke's tick is
// rounded from its time under the tempo map, at 960 ticks per quarter.
QByteArray performanceFile(const std::vector<RecordedStroke>& strokes,
                           const std::vector<RecordedTempo>& tempos = {{0, 120}});

// A General MIDI note that a kit sends for the piece.
int generalMidiNote(KitPiece piece);

} // namespace quintavo::test
