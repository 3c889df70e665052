#include "HiHatChoke.h"

namespace quintavo {

namespace {

constexpr int leftHandChannel = 0;
constexpr int leftFootChannel = 1;
constexpr int rightHandChannel = 3;
constexpr int pedalChick = 37;
constexpr int firmPedalChick = 44;
constexpr int openHiHat = 46;
constexpr int halfOpenHiHat = 50;

// Release time in timecents: 2^(-8000/1200) s, about 10 ms to fall silent —
// the time a hi-hat takes to close. FluidSynth's own exclusive-class choke
// uses about 0.9 s, which leaves the open hi-hat audible under the chick.
constexpr float closingRelease = -8000.0F;

bool isOpenHiHatOfAHand(fluid_voice_t* voice) {
    const int channel = fluid_voice_get_channel(voice);
    const int key = fluid_voice_get_key(voice);
    return (channel == leftHandChannel || channel == rightHandChannel) &&
           (key == openHiHat || key == halfOpenHiHat);
}

} // namespace

bool HiHatChoke::closesHiHat(int channel, int key) {
    return channel == leftFootChannel && (key == pedalChick || key == firmPedalChick);
}

void HiHatChoke::apply(fluid_synth_t* synth) {
    fluid_synth_get_voicelist(synth, voices.data(), voiceCapacity, -1);
    for (fluid_voice_t* voice : voices) {
        if (voice == nullptr)
            break;
        if (!fluid_voice_is_playing(voice) || !isOpenHiHatOfAHand(voice))
            continue;
        // The same steps FluidSynth takes for an exclusive class, with a
        // release short enough to be a hi-hat closing.
        fluid_voice_gen_set(voice, GEN_VOLENVRELEASE, closingRelease);
        fluid_voice_update_param(voice, GEN_VOLENVRELEASE);
        fluid_voice_gen_set(voice, GEN_MODENVRELEASE, closingRelease);
        fluid_voice_update_param(voice, GEN_MODENVRELEASE);
        // Most open strokes were already released 60 ticks after they began;
        // one closed sooner still holds its key.
        if (fluid_voice_is_on(voice))
            fluid_synth_noteoff(synth, fluid_voice_get_channel(voice), fluid_voice_get_key(voice));
    }
}

} // namespace quintavo
