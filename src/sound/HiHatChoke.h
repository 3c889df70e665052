#pragma once

#include <array>
#include <fluidsynth.h>

namespace quintavo {

// The hi-hat pedal and the hands play on different channels, and FluidSynth's
// exclusive classes only choke within one channel, so a foot "chick" would
// leave an open hi-hat of the hand ringing through it. On every closing pedal
// stroke the playback callback asks this to end the open and half-open
// hi-hat voices of the hand channels, as a real hi-hat stops when it closes.
//
// Runs on the audio thread inside the synthesizer's rendering (the player is
// driven by the synthesizer's sample timer), where FluidSynth allows walking
// its voices. The voice list lives here, allocated once; the work is bounded
// by the synthesizer's polyphony and takes no lock of ours.
class HiHatChoke {
public:
    // Left-foot notes that close the pedal: the chick (37) and the firmer
    // chick (44). The foot splash (46) opens it.
    static bool closesHiHat(int channel, int key);

    void apply(fluid_synth_t* synth);

    // FluidSynth's default polyphony, which neither the engine nor the
    // renderer changes; voices beyond it do not exist.
    static constexpr int voiceCapacity = 256;

private:
    std::array<fluid_voice_t*, voiceCapacity> voices{};
};

} // namespace quintavo
