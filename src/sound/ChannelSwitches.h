#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace quintavo {

// Channel indexes 0 to 5: left hand, left foot, right foot, right hand,
// metronome, bass line.
inline constexpr int instrumentChannelCount = 6;
using ChannelFlags = std::array<bool, instrumentChannelCount>;

// The six channel enable flags. The main thread writes them, the playback
// callback reads them on the audio thread before every note-on. A change only
// has to be heard from some later note-on, so relaxed order is enough, and
// neither side ever waits for the other.
class ChannelSwitches {
public:
    static_assert(std::atomic<bool>::is_always_lock_free, "the audio thread must never wait on a flag");

    ChannelSwitches() { setAll({true, true, true, true, true, true}); }

    void setAll(const ChannelFlags& flags) {
        for (std::size_t i = 0; i < enabled.size(); ++i)
            enabled[i].store(flags[i], std::memory_order_relaxed);
    }

    // Channel numbers outside 0 to 5 are ignored.
    void set(int channel, bool on) {
        if (channel >= 0 && channel < instrumentChannelCount)
            enabled[static_cast<std::size_t>(channel)].store(on, std::memory_order_relaxed);
    }

    // How loud a heard channel plays (MIDI channel volume, 0 to 127; 127
    // unless asked otherwise): "Practise this" brings one lane forward.
    void setLevel(int channel, int level) {
        if (channel >= 0 && channel < instrumentChannelCount)
            levels[static_cast<std::size_t>(channel)].store(
                static_cast<unsigned char>(level < 0 ? 0 : level > 127 ? 127 : level), std::memory_order_relaxed);
    }
    int level(int channel) const {
        return channel >= 0 && channel < instrumentChannelCount
                   ? levels[static_cast<std::size_t>(channel)].load(std::memory_order_relaxed)
                   : 0;
    }

    // False for channel numbers outside 0 to 5.
    bool isEnabled(int channel) const {
        return channel >= 0 && channel < instrumentChannelCount &&
               enabled[static_cast<std::size_t>(channel)].load(std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<bool>, instrumentChannelCount> enabled;
    std::array<std::atomic<unsigned char>, instrumentChannelCount> levels{127, 127, 127, 127, 127, 127};
};

} // namespace quintavo
