#pragma once

#include "PlaybackOptions.h"
#include "catalogue/Pattern.h"

namespace quintavo {
class AudioPlayback;
class KeyValueStore;
}

namespace quintavo::cli {

// `play`: plays the file through the audio device with the given engine,
// showing each limb's live hits, until the file ends, the time limit passes
// or the user presses Ctrl-C. The output is chosen as the program chooses it
// (QUINTAVO_AUDIO_DRIVER and friends). Returns the exit status: a failure
// when no audio output can be started.
// `settings` is the user's store, whose stored output choice counts after
// the command line's and the environment's.
int playCommand(AudioPlayback& engine, const KeyValueStore& settings, const Pattern& pattern,
                const PlaybackOptions& options);

} // namespace quintavo::cli
