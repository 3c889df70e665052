#pragma once

#include "ContentModel.h"
#include "catalogue/Limb.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace quintavo {

// The notes one limb plays on one instrument, per kind of stroke. These are
// the rows of content/INSTRUMENTS.md: nothing else may reach a lane.
struct StrokeNotes {
    int normal = 0;
    int accent = 0;
    int ghost = 0;
    int grace = 0; // the soft note of a flam's or drag's grace strokes
    std::optional<int> buzz;
    std::optional<int> open;
};

// A grid instrument code ("hh", "sn", "bd" …) and what each limb plays on it.
struct Instrument {
    QString code;
    QString name;
    Limb usualLimb = Limb::rightHand;
    std::array<std::optional<StrokeNotes>, 4> notesByLimb; // indexed by limbIndex

    const std::optional<StrokeNotes>& notesFor(Limb limb) const;
    bool isFootInstrument() const;
};

const Instrument* instrumentForCode(QStringView code);
QString instrumentCodeList();

// Velocities of the strokes a grid symbol makes.
namespace velocity {
inline constexpr int ghost = 35;
inline constexpr int grace = 40;
inline constexpr int normal = 90;
inline constexpr int accent = 120;
} // namespace velocity

// Ticks between a grace note and its stroke.
inline constexpr int flamLead = 30;
inline constexpr std::array<int, 2> dragLeads{40, 20};

// The limb at a position of Instrument::notesByLimb and of lane arrays
// (limbIndex, in the catalogue, gives the position).
Limb limbAtIndex(int index);
// MIDI channel index of a limb's lane.
int limbChannel(Limb limb);

// The stroke a (limb, note) pair means, as INSTRUMENTS.md words it; empty for
// a note the kit does not show for that limb.
std::optional<QString> kitStrokeName(Limb limb, int note);

} // namespace quintavo
