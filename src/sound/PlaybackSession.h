#pragma once

#include "AudioOutputProblem.h"
#include "catalogue/Limb.h"

#include <QObject>

namespace quintavo {

// What the engine is doing. A play goes idle → starting → playing; stop goes
// playing → stopping → idle; a play that finds no output ends in failed,
// which the next play leaves.
enum class EngineState { idle, starting, playing, stopping, failed };

// One playback, from the play that started it until it ends: stopped by its
// owner, replaced by the next play, or cut off when the output went away.
// Its hits reach only its own listeners, so screens that play in turn never
// see each other's notes, and a listener destroyed while it plays is simply
// disconnected. Once ended, every operation does nothing and it reports
// nothing. Main thread only.
class PlaybackSession : public QObject {
    Q_OBJECT
public:
    ~PlaybackSession() override = default;

    // True until the session has ended and while the engine plays its file
    // (the last sounds ring out after the file's final event).
    virtual bool isPlaying() const = 0;
    bool hasEnded() const { return ended_; }

    // Ends the session and releases the output; safe to call again.
    virtual void stop() = 0;
    // Channel 0 to 5; heard from that channel's next note-on.
    virtual void setChannelMuted(bool muted, int channel) = 0;
    // Channel 0 to 5 at this volume (0 to 127) while heard; from its next
    // note-on. Outputs without levels play every heard channel in full.
    virtual void setChannelLevel(int level, int channel) {
        (void)level;
        (void)channel;
    }
    // Replaces the file's tempo for the rest of this playback.
    virtual void setTempo(int beatsPerMinute) = 0;
    // The player's position and the file's length in milliseconds at the
    // tempo in use; 0 once ended.
    virtual qint64 positionMilliseconds() const = 0;
    virtual qint64 lengthMilliseconds() const = 0;
    // How long rendering runs ahead of the loudspeaker.
    virtual qint64 outputLatencyNanoseconds() const { return 0; }
    // The output driver in use ("pulseaudio", "jack", "file" …).
    virtual QString outputDriver() const { return {}; }
    // When the output stream's first frame is heard, on the steady clock, as
    // the engine estimates it now: a time in the stream plus this is when it
    // is heard. The estimate only moves earlier as the engine learns the
    // output; 0 where the output has no stream position (the file driver).
    virtual qint64 streamHeardAtNanoseconds() const { return 0; }

signals:
    // A limb's note as it is heard, with the steady clock time at which it
    // comes out of the loudspeaker (nanoseconds, std::chrono::steady_clock)
    // and its time in the output stream: `streamNanoseconds` plus
    // streamHeardAtNanoseconds() is when it is heard by the engine's latest
    // estimate, which a view that runs on with the sound should prefer.
    void hitHeard(quintavo::Limb limb, int note, qint64 heardAtNanoseconds, qint64 streamNanoseconds);
    // The output went away while this session played; it has ended.
    void outputLost(const quintavo::AudioOutputProblem& problem);
    // The session ended, for whatever reason; emitted once.
    void ended();

protected:
    // For engines: marks the session ended and tells its listeners, once.
    void finish() {
        if (ended_)
            return;
        ended_ = true;
        emit ended();
    }

private:
    bool ended_ = false;
};

} // namespace quintavo
