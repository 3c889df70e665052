#pragma once

#include "catalogue/KitPiece.h"
#include "catalogue/Limb.h"
#include "input/MidiFileNotes.h"
#include "input/Strokes.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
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
        quint8 velocity = 0;
    };

    std::vector<Stroke> strokes; // after the count-in only, in tick order
    qint64 ticksPerQuarter = 480;
    qint64 firstBarTick = 0;     // the end of the count-in bar, 0 without one
    qint64 ticksPerBar = 1920;
    // Bars of one pass of the pattern: the file repeats it, and a written
    // position is a place in the pass (found from the file's own repeats).
    int passBars = 1;
    MidiFileNotes file;          // its timing at the file's own tempo

    // `beatsPerBar` as the generator counted them (PatternFile::lessonBeats);
    // `countIn` whether the file opens with the one-bar count-in.
    static std::optional<PracticeFileStrokes> read(QByteArrayView bytes, qint64 beatsPerBar, bool countIn,
                                                   QString* error = nullptr);

    qint64 barStartTick(int bar) const { return firstBarTick + bar * ticksPerBar; }
    // The end of the file's last bar (the bar of its last note).
    qint64 endTick() const;

    // The strokes as the judgement takes them, timed by `timeOfTick`, up to
    // (not including) `untilNanoseconds`.
    std::vector<ExpectedStroke> expected(const std::function<qint64(qint64 tick)>& timeOfTick,
                                         std::optional<qint64> untilNanoseconds = std::nullopt) const;
    ExpectedStroke expected(std::size_t index, qint64 nanoseconds) const;

    // The place of a tick in the pass: its bar (from 0) and the tick from
    // that bar's start at 480 per quarter. Ticks of the count-in count as 0.
    struct Place {
        int passBar = 0;
        int tickInBar = 0;
        int pass = 0; // how many whole passes came before
    };
    Place placeOf(qint64 tick) const;
};

} // namespace quintavo
