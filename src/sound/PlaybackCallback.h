#pragma once

#include "ChannelSwitches.h"
#include "HiHatChoke.h"
#include "LimbEventQueue.h"
#include "catalogue/Limb.h"

#include <atomic>
#include <fluidsynth.h>
#include <optional>

namespace quintavo {

// Left-foot note 24 opens every pass of a pattern's lanes: a position signal
// for the bar marker, not a drum hit.
inline constexpr int barMarkerNote = 24;
// MIDI controller 7, channel volume: how a muted channel is silenced.
inline constexpr int channelVolumeController = 7;

// What the player's callback needs; the engine and the offline renderer each
// own one that outlives their player.
struct PlaybackContext {
    fluid_synth_t* synth = nullptr;
    const ChannelSwitches* switches = nullptr;
    LimbEventQueue* events = nullptr; // null when nobody listens (offline rendering)
    quint8 playback = 0;              // stamped on every posted event
    HiHatChoke* hiHatChoke = nullptr; // audio thread only
    // The output stream's frame at the start of the block being rendered,
    // kept by renderInBlocks; stamped on every posted event.
    std::atomic<quint64> streamFrame{0};
};

// The player's playback callback (handle_midi_event_func_t), run on the
// thread that renders audio for every event the player dispatches. Before
// each note-on it sets the channel's volume controller from its flag (127 or
// 0), so a flag change is heard from that channel's next note; it posts the
// audible limb note-ons, the bar marker even from a muted left foot, and
// note-ons on unexpected channels; a closing hi-hat pedal stroke ends the
// hands' open hi-hats (HiHatChoke); then it hands the event to the
// synthesizer. Constant work per event; it never blocks, locks or allocates
// (FluidSynth's own synth calls keep their internal, uncontended mutex).
int handlePlaybackEvent(void* context, fluid_midi_event_t* event);

// Channel index 0 → left hand, 1 → left foot, 2 → right foot, 3, 9 and 13
// → right hand; other channels carry no limb.
std::optional<Limb> limbForChannel(int channel);

} // namespace quintavo
