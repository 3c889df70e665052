#pragma once

#include "ContentModel.h"

#include <QString>
#include <QStringView>
#include <variant>

namespace quintavo {

// One note or rest of a bass line: "E1/8", "F#2/16", "Bb1/4.", "A1/8t", "-/4".
std::variant<BassNote, QString> readBassNote(QStringView token);

// "E1", "F#2": the name an author would write for a MIDI note number.
QString bassPitchName(int pitch);

// Range of the bass lines' notes: E1 to G4.
inline constexpr int lowestBassPitch = 28;
inline constexpr int highestBassPitch = 67;

} // namespace quintavo
