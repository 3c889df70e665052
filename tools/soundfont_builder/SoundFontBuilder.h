#pragma once

#include "SoundFont.h"
#include "SoundFontRecipe.h"

namespace quintavo {

// Makes a new font from `source` that holds exactly what `recipe` asks for.
//
// Every piece is resolved the way a synthesizer resolves a note-on: the
// source preset's zones that cover the key, then the zones of their
// instruments that cover it, for every velocity layer. Each match becomes one
// zone of the new preset's single instrument, flattened so that it stands on
// its own: the instrument's global zone is merged in, the preset level's
// generators are added to the instrument level's values, and velocity ranges
// are intersected. The zone is then moved to the piece's keys with a key
// range and an overriding root key chosen so that the pitch stays the one the
// source plays; generators that scale with the key number are corrected the
// same way. Exclusive classes are kept, so sounds that choke each other in
// the source still do within one preset.
//
// Only the samples that some zone uses are copied, each once, in order of
// first use, as mono samples: the zones' pan generators already place the
// left and right halves of a stereo sound, and the source's stereo links
// need not point at anything we copy.
//
// Throws SoundFontError naming the piece when its source preset, key or
// sample cannot be found, or when it needs something the format cannot
// express after the move (a root key outside 0–127).
SoundFont buildSoundFont(const SoundFont& source, const SoundFontRecipe& recipe);

} // namespace quintavo
