#pragma once

#include "SoundFont.h"

#include <string>
#include <vector>

namespace quintavo {

// What to take from a source font: the sound that `key` plays on the source
// preset `bank`:`program`, or, for a piece over a range of keys, the sound of
// `key` for the piece's lowest key and the keys above it in step.
struct SourceSound {
    quint16 bank = 0;
    quint16 program = 0;
    int key = 0;
};

// One sound of a new preset: the keys lowKey..highKey play `source`, at the
// pitch the source plays it, with `extraAttenuation` centibels more
// attenuation (less when negative), with `overrides` replacing the source's
// generator values and `modulators` replacing or joining the source's.
struct Piece {
    int lowKey = 0;
    int highKey = 0;
    SourceSound source;
    int extraAttenuation = 0;
    std::vector<Generator> overrides;
    std::vector<Modulator> modulators;
    std::string description; // for error messages
    // Not empty: the piece plays this sound of our own (a sample of the
    // recipe's `ownSamples`) at its own pitch instead of a source sound.
    std::string ownSample;
};

// A sound of our own: its file (relative to the folder of sounds the builder
// is given) and, once read, its points.
struct OwnSample {
    std::string name;
    std::string file;
    QByteArray points; // little-endian 16-bit mono
    quint32 sampleRate = 0;
};

// A new preset made of pieces; every key that no piece covers stays silent.
struct PresetRecipe {
    std::string name;
    quint16 bank = 0;
    quint16 program = 0;
    std::vector<Piece> pieces;
};

struct SoundFontRecipe {
    std::vector<InfoText> info;
    std::vector<PresetRecipe> presets;
    std::vector<OwnSample> ownSamples;
};

} // namespace quintavo
