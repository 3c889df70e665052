#pragma once

#include <QByteArray>
#include <QString>
#include <fluidsynth.h>
#include <optional>

namespace quintavo {

// The drum sound font that ships with the program: the resource "quintavo"
// of type "sf2". Programs 0 to 3 are the limbs' kits, 4 the metronome click,
// 5 the bass; bank 128 program 0 holds the crash for channel index 9.
struct ShippedSoundFont {
    static std::optional<QString> path();

    // The file name as FluidSynth takes it: the UTF-8 bytes of the path, so
    // an install folder with non-ASCII characters works.
    static QByteArray fileNameBytes(const QString& path);

    // "[47, 117, -61, -87]": the bytes as signed decimal numbers, the way the
    // sfload console line shows them.
    static QString bracketedByteList(const QByteArray& bytes);

    // Loads the font into the synthesizer, assigning its presets to the
    // channels; returns FluidSynth's font id, or FLUID_FAILED.
    static int loadInto(fluid_synth_t* synth, const QByteArray& fileName);
};

} // namespace quintavo
