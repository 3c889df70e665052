/*
 * Keeps one muted flag per channel and gives the engine their inverse; toggle ignores indexes
 * outside the channel range, and isMuted reads them as not muted.
 */
#include "MuteSwitches.h"

namespace quintavo {

bool MuteSwitches::toggle(int index) {
    if (index < 0 || index >= instrumentChannelCount)
        return false;
    auto& entry = muted[static_cast<std::size_t>(index)];
    entry = !entry;
    return entry;
}

bool MuteSwitches::isMuted(int index) const {
    return index >= 0 && index < instrumentChannelCount && muted[static_cast<std::size_t>(index)];
}

ChannelFlags MuteSwitches::enabledChannels() const {
    ChannelFlags enabled{};
    for (std::size_t i = 0; i < muted.size(); ++i)
        enabled[i] = !muted[i];
    return enabled;
}

} // namespace quintavo
