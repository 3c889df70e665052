#pragma once

#include "SoundFont.h"

#include <QByteArrayView>

namespace quintavo {

// Reads a SoundFont 2 file held in memory: the RIFF form "sfbk" with its INFO,
// sdta and pdta lists. The result's sampleData refers to the smpl bytes inside
// `bytes` without copying them, so `bytes` must outlive the result.
// Throws SoundFontError, naming the byte offset, when the structure is broken:
// chunks that overrun their parent, missing or misaligned record tables, or
// bag, generator and modulator indexes that run backwards or out of range.
SoundFont parseSoundFont(QByteArrayView bytes);

} // namespace quintavo
