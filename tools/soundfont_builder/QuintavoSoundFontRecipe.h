#pragma once

#include "SoundFontRecipe.h"

namespace quintavo {

// The program's sound font, taken from FluidR3_GM: bank 0 programs 0 to 3 are
// the kits of the left hand, left foot, right foot and right hand, each
// answering exactly the notes of that limb in content/INSTRUMENTS.md; program
// 4 is the metronome click on note 37; program 5 a fingered bass over notes
// 28 to 67; bank 128 program 0 holds the crash on note 57 that the percussion
// channel plays after a fill.
SoundFontRecipe quintavoSoundFontRecipe();

} // namespace quintavo
