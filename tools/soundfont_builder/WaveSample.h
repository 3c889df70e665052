#pragma once

#include "SoundFont.h"

#include <QByteArray>
#include <QString>

namespace quintavo {

// A sound of our own for the font, read from a WAV file of 16-bit mono PCM
// (the spoken count in content/sounds). The silence before and after it is
// cut, so that the word starts the moment its note does.
struct WaveSample {
    QByteArray points; // little-endian 16-bit, as the font stores them
    quint32 sampleRate = 0;
};

// Throws SoundFontError with the reason when the file cannot be read or is
// not 16-bit mono PCM, or holds nothing above the silence.
WaveSample readWaveSample(const QString& path);

// What counts as silence at either end: below about -40 dB full scale.
inline constexpr int waveSilenceLevel = 328;

} // namespace quintavo
