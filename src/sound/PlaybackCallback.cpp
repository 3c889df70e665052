#include "PlaybackCallback.h"

#include <algorithm>

#include <chrono>

namespace quintavo {

namespace {

constexpr int noteOn = 0x90;
constexpr int fullVolume = 127;
constexpr int rightHandChannel = 3;
constexpr int leftFootChannel = 1;
constexpr int bassChannel = 5;
// The crash accent after a fill sounds on the synthesizer's percussion
// channel; 13 is the same channel's slot on a second port.
constexpr int crashChannel = 9;
constexpr int secondPortCrashChannel = 13;

void post(const PlaybackContext& context, PlaybackEvent::Kind kind, int channel, int key, int velocity) {
    if (context.events == nullptr)
        return;
    // Reading the synthesizer's frame count and the steady clock neither
    // blocks nor allocates (the clock is a vDSO read).
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    context.events->post({kind, static_cast<quint8>(channel), static_cast<quint8>(key),
                          static_cast<quint8>(velocity), context.playback, context.streamFrame.load(std::memory_order_relaxed),
                          std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()});
}

} // namespace

std::optional<Limb> limbForChannel(int channel) {
    switch (channel) {
    case 0:
        return Limb::leftHand;
    case 1:
        return Limb::leftFoot;
    case 2:
        return Limb::rightFoot;
    case rightHandChannel:
    case crashChannel:
    case secondPortCrashChannel:
        return Limb::rightHand;
    default:
        return std::nullopt;
    }
}

int handlePlaybackEvent(void* data, fluid_midi_event_t* event) {
    const auto& context = *static_cast<const PlaybackContext*>(data);
    if (fluid_midi_event_get_type(event) == noteOn) {
        const int channel = fluid_midi_event_get_channel(event);
        const int key = fluid_midi_event_get_key(event);
        const int velocity = fluid_midi_event_get_velocity(event);
        // The right hand's flag governs the crash and any channel the files
        // never use, so a muted right hand silences its accents too.
        const int flagChannel = channel <= bassChannel ? channel : rightHandChannel;
        const bool enabled = context.switches->isEnabled(flagChannel);
        fluid_synth_cc(context.synth, channel, channelVolumeController,
                       enabled ? std::min(fullVolume, context.switches->level(flagChannel)) : 0);
        // The metronome and the bass line are heard (or not) but never shown.
        if (limbForChannel(channel)) {
            // The bar marker keeps the lesson screen's marker in step even
            // while the left foot is muted; velocity 1 keeps it inaudible.
            const bool barMarker = channel == leftFootChannel && key == barMarkerNote;
            if (velocity >= 1 && (enabled || barMarker))
                post(context, PlaybackEvent::Kind::limbNote, channel, key, velocity);
        } else if (channel > bassChannel) {
            post(context, PlaybackEvent::Kind::otherChannel, channel, key, velocity);
        }
        // The written open hi-hat lasts until the foot closes it, heard or
        // muted: a muted foot is the student's own, closing a real hi-hat.
        if (velocity >= 1 && context.hiHatChoke != nullptr && HiHatChoke::closesHiHat(channel, key))
            context.hiHatChoke->apply(context.synth);
    }
    return fluid_synth_handle_midi_event(context.synth, event);
}

} // namespace quintavo
