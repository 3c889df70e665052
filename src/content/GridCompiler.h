#pragma once

#include "ContentModel.h"
#include "Diagnostic.h"
#include "catalogue/Limb.h"

#include <QList>
#include <QString>

namespace quintavo {

// One struck note of a limb, at its tick within one pass.
struct StrokeEvent {
    int tick = 0;
    Limb limb = Limb::rightHand;
    int note = 0;
    int velocity = 0;
    QString code; // the grid instrument it came from
    bool grace = false;
    int line = 0; // the grid line it came from

    bool operator==(const StrokeEvent&) const = default;
};

// The length of one pass: bars × beats of 480 ticks.
struct PassShape {
    int beatsPerBar = 4;
    int bars = 1;

    int beats() const { return beatsPerBar * bars; }
    int ticks() const;
};

struct CompiledGrid {
    QList<StrokeEvent> events; // ordered by tick, then limb, then note
    Diagnostics diagnostics;
};

// Turns a grid into the notes each limb strikes: resolution from each line's
// length, the hand from suffix, sticking or the instrument's usual hand, the
// note and velocity from instrument and symbol, and the grace notes of flams
// and drags on the other hand. A limb never strikes twice at one tick.
CompiledGrid compileGrid(const Grid& grid, const PassShape& pass, const QString& file);

// "bar 2, beat 3" or "bar 2, beat 3 + 120 ticks": where a tick lies, for messages.
QString passPosition(int tick, int beatsPerBar);

} // namespace quintavo
