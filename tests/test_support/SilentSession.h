#pragma once

#include "sound/PlaybackSession.h"

namespace quintavo {

// A playback that plays nothing, never ends and stands at the start of its
// file; the benchmark or picture tool that makes it says what is heard and
// when.
class SilentSession final : public PlaybackSession {
public:
    bool isPlaying() const override { return !hasEnded(); }
    void stop() override { finish(); }
    void setChannelMuted(bool, int) override {}
    void setTempo(int) override {}
    qint64 positionMilliseconds() const override { return 0; }
    qint64 lengthMilliseconds() const override { return 1'800'000; }
    void hear(Limb limb, int note, qint64 heardAtNanoseconds) {
        emit hitHeard(limb, note, heardAtNanoseconds, heardAtNanoseconds);
    }
};

} // namespace quintavo
