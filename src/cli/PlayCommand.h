#pragma once

#include "PlaybackOptions.h"
#include "catalogue/Pattern.h"

namespace quintavo {
class AudioPlayback;
}

namespace quintavo::cli {

// `play`: plays the file through the audio device with the given engine,
// showing each limb's live hits, until the file ends, the time limit passes
// or the user presses Ctrl-C. The output is chosen as the program chooses it
// (QUINTAVO_AUDIO_DRIVER and friends). Returns the exit status: a failure
// when no audio output can be started.
int playCommand(AudioPlayback& engine, const Pattern& pattern, const PlaybackOptions& options);

} // namespace quintavo::cli
