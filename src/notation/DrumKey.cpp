/*
 * Holds one fixed table of eighteen entries, built on first use. Each entry pairs a grid code with
 * a LilyPond drum name, a note-head style, a staff position and a foot flag. Both lookups scan the
 * table in order and return a pointer into the static array, which stays valid for the whole run.
 * drumStyleTableScheme writes the same rows out as a Scheme list, so LilyPond places each drum
 * name at the position the lookups report.
 */
#include "DrumKey.h"

#include <array>

namespace quintavo {

namespace {

// LilyPond only knows its own drum names, so each of our strokes borrows one
// and the style table puts it where a drummer expects it. Positions: 0 is the
// middle line, +1 the space above it.
const std::array<DrumKeyEntry, 18>& drumKey() {
    // A function-local static, so it is initialised once on the first call, and that
    // initialisation is thread-safe in C++11. Every code and every drum name in it is distinct, so
    // a scan's first match is the only one.
    static const std::array<DrumKeyEntry, 18> entries{{
        {QStringLiteral("hh"), QStringLiteral("hihat"), QStringLiteral("cross"), 5, false},
        {QStringLiteral("ht"), QStringLiteral("closedhihat"), QStringLiteral("cross"), 5, false},
        {QStringLiteral("oh"), QStringLiteral("openhihat"), QStringLiteral("cross"), 5, false},
        {QStringLiteral("hoh"), QStringLiteral("halfopenhihat"), QStringLiteral("cross"), 5, false},
        {QStringLiteral("ride"), QStringLiteral("ridecymbal"), QStringLiteral("cross"), 4, false},
        {QStringLiteral("edge"), QStringLiteral("ridecymbalb"), QStringLiteral("cross"), 4, false},
        {QStringLiteral("bell"), QStringLiteral("ridebell"), QStringLiteral("harmonic"), 4, false},
        {QStringLiteral("sn"), QStringLiteral("snare"), QStringLiteral("default"), 1, false},
        {QStringLiteral("rim"), QStringLiteral("electricsnare"), QStringLiteral("xcircle"), 1, false},
        {QStringLiteral("xs"), QStringLiteral("sidestick"), QStringLiteral("cross"), 1, false},
        {QStringLiteral("br"), QStringLiteral("acousticsnare"), QStringLiteral("default"), 1, false},
        {QStringLiteral("sw"), QStringLiteral("handclap"), QStringLiteral("slash"), 1, false},
        {QStringLiteral("tom"), QStringLiteral("hightom"), QStringLiteral("default"), 3, false},
        {QStringLiteral("ft2"), QStringLiteral("highfloortom"), QStringLiteral("default"), 0, false},
        {QStringLiteral("ft"), QStringLiteral("lowfloortom"), QStringLiteral("default"), -1, false},
        {QStringLiteral("bd"), QStringLiteral("bassdrum"), QStringLiteral("default"), -3, true},
        {QStringLiteral("hf"), QStringLiteral("pedalhihat"), QStringLiteral("cross"), -5, true},
        {QStringLiteral("hs"), QStringLiteral("splashcymbal"), QStringLiteral("cross"), -5, true},
    }};
    return entries;
}

} // namespace

// A linear scan over the eighteen codes. An empty or unknown code gives null.
const DrumKeyEntry* drumKeyEntry(QStringView code) {
    for (const DrumKeyEntry& entry : drumKey()) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

// The same scan, matched on the LilyPond name instead of the grid code.
const DrumKeyEntry* drumKeyEntryForDrum(QStringView drum) {
    for (const DrumKeyEntry& entry : drumKey()) {
        if (entry.drum == drum)
            return &entry;
    }
    return nullptr;
}

// Each row reads (drum style #f position), e.g. "(snare default #f 1)", where #f fills the
// articulation slot of LilyPond's drum style rows. The foot flag is not written, since it only
// decides voice and stems.
QString drumStyleTableScheme() {
    QString table = QStringLiteral("#(define quintavoDrumKey '(\n");
    for (const DrumKeyEntry& entry : drumKey())
        table += QStringLiteral("  (%1 %2 #f %3)\n").arg(entry.drum, entry.noteHead).arg(entry.staffPosition);
    table += QStringLiteral("))\n");
    return table;
}

} // namespace quintavo
