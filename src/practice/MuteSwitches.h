#pragma once

#include "sound/ChannelSwitches.h"

namespace quintavo {

// The lesson screen's six mute switches in channel order: left hand, left
// foot, right foot, right hand, metronome, bass line. true = muted.
class MuteSwitches {
public:
    static constexpr int metronome = 4;
    static constexpr int bassLine = 5;

    // A pattern is set up: every limb heard, the metronome muted, the bass
    // line as the user last left it.
    void reset(bool isBassLineMuted) { muted = {false, false, false, false, true, isBassLineMuted}; }

    // Flips switch i (0 to 5) and returns its new state; other indexes
    // change nothing and return false.
    bool toggle(int index);

    bool isMuted(int index) const;
    bool isBassLineMuted() const { return muted[bassLine]; }
    const ChannelFlags& muteArray() const { return muted; }
    // What the engine is given at play: true = heard.
    ChannelFlags enabledChannels() const;

private:
    ChannelFlags muted{};
};

} // namespace quintavo
