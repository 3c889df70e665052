#pragma once

#include "catalogue/KitPiece.h"
#include "catalogue/Limb.h"
#include "input/MidiFileNotes.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace quintavo {

// The strokes a practice file asks for: every note-on of the four limb
// channels that strikes a kit piece (not the bar marker, not brush sweeps),
// by tick, with the file's bars. Read from the very bytes that are played.
struct PracticeFileStrokes {
    struct Stroke {
        qint64 tick = 0;
        KitPiece piece = KitPiece::snare;
        Limb limb = Limb::leftHand;
        quint8 note = 0;
    };

    std::vector<Stroke> strokes; // after the count-in only, in tick order
    qint64 ticksPerQuarter = 480;
    qint64 firstBarTick = 0;     // the end of the count-in bar, 0 without one
    qint64 ticksPerBar = 1920;
    MidiFileNotes file;          // its timing at the file's own tempo

    // `beatsPerBar` as the generator counted them (PatternFile::lessonBeats);
    // `countIn` whether the file opens with the one-bar count-in.
    static std::optional<PracticeFileStrokes> read(QByteArrayView bytes, qint64 beatsPerBar, bool countIn,
                                                   QString* error = nullptr);

    qint64 barStartTick(int bar) const { return firstBarTick + bar * ticksPerBar; }
    // The end of the file's last bar (the bar of its last note).
    qint64 endTick() const;
};

} // namespace quintavo
