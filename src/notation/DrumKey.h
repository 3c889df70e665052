#pragma once

#include <QString>
#include <QStringView>

namespace quintavo {

// Where each grid instrument sits on the five-line percussion staff, after
// the common drum-set key of method books: bass drum in the bottom space,
// snare in the third space, hi-hat as an x above the staff, ride as an x on
// the top line, hi-hat pedal as an x below it.
struct DrumKeyEntry {
    QString code;      // grid instrument code, "sn"
    QString drum;      // LilyPond drummode name that carries it, "snare"
    QString noteHead;  // LilyPond note-head style
    int staffPosition; // half staff spaces from the middle line
    bool foot;         // written in the lower voice with stems down
};

// The entry of a grid instrument code; null for a code the key lacks.
const DrumKeyEntry* drumKeyEntry(QStringView code);

// The entry LilyPond knows by its drum name ("snare"); null for another.
const DrumKeyEntry* drumKeyEntryForDrum(QStringView drum);

// The LilyPond drum style table with every entry, as Scheme text.
QString drumStyleTableScheme();

} // namespace quintavo
