#pragma once

#include <QString>
#include <vector>

namespace quintavo {

// One row of the note table in content/INSTRUMENTS.md: a note that a lane
// may hold, on the channel and preset that play it.
struct ContractNote {
    QString limb; // as the table names it: "left hand", "crash", …
    int channel = 0;
    int bank = 0;
    int program = 0;
    int note = 0;
    QString stroke;
    bool silent = false; // the stroke is meant to make no sound (the bar marker)
    bool soft = false;   // the stroke is a soft variant of another
};

// Reads the note table from the markdown file: rows whose first cell names a
// limb with "(channel, program)" or "(channel, bank B program P)" start a
// limb, rows with an empty first cell continue it, and a note cell is a
// number or a range "28–67". Returns an empty list when the file cannot be
// read.
std::vector<ContractNote> readInstrumentContract(const QString& path);

} // namespace quintavo
