#pragma once

#include "SoundFont.h"

#include <QByteArray>

namespace quintavo {

// The bytes of a SoundFont 2 file for `font`: the INFO list (version first,
// then the texts in the order given), the sample data, and the pdta tables
// with their terminal records. The output depends on nothing but `font`, so
// the same font always gives the same bytes.
// Throws SoundFontError when a name, text or table does not fit the format.
QByteArray serializeSoundFont(const SoundFont& font);

} // namespace quintavo
