#pragma once

namespace quintavo {

// The audio driver's render callback (fluid_audio_func_t) with a
// PlaybackContext as its data: renders the period in blocks of the
// synthesizer's own size (64 frames) and records each block's first frame in
// the context before rendering it. The player dispatches its events at the
// start of a block, so every limb event is stamped with the frame at which
// it sounds. Runs on the audio thread: no lock, no allocation.
int renderInBlocks(void* context, int frames, int effectCount, float* effects[], int outputCount, float* outputs[]);

} // namespace quintavo
