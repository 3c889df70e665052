#pragma once

#include "AudioDriverSelection.h"
#include "AudioOutputProblem.h"
#include "ChannelSwitches.h"
#include "HeardClock.h"
#include "LimbEventQueue.h"
#include "MidiFileLength.h"
#include "PlaybackCallback.h"
#include "PlaybackEngine.h"
#include "catalogue/Limb.h"

#include <QString>
#include <fluidsynth.h>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

namespace quintavo {
class KeyValueStore;
}

namespace quintavo {

namespace jack {
class OutputLink;
}

class EngineSession;

// Plays the generated MIDI file through FluidSynth with the shipped drum
// sound font. The program makes one and hands it to whoever plays; each play
// returns a session of its own, which mutes channels, changes the tempo,
// reads the position and tells its listeners every audible limb note-on as
// it is heard, on the main thread. A new synthesizer, player and audio
// driver are built for every play and released when its session ends. Every
// member is for the main thread.
class AudioPlayback final : public PlaybackEngine {
public:
    // `settings`: the user's store, where the chosen output is kept; none:
    // only the command line, the environment and the launch default choose.
    explicit AudioPlayback(const KeyValueStore* settings = nullptr);
    ~AudioPlayback() override;
    AudioPlayback(const AudioPlayback&) = delete;
    AudioPlayback& operator=(const AudioPlayback&) = delete;

    // Starts the file from its beginning with the six channel flags (true:
    // heard); the session playing before ends. Prints "Playing: " and the
    // path, the sound font line and "track length:" with the file's length.
    // Fails, after one console line beginning "❌ " and with the engine left
    // idle, when the file cannot be read, the sound font cannot be loaded or
    // no audio driver can be started (no device, no sound server): a caller
    // can then say so instead of showing playback that makes no sound. The
    // output is `output` when given, else the choice as it stands now;
    // when its driver cannot open, the console line is "❌ No audio output:
    // <driver>: <reason>" and the failure carries it with the driver to offer.
    Result<std::shared_ptr<PlaybackSession>, PlayFailure>
    play(const QString& path, const ChannelFlags& enabled, const AudioDriverSelection* output = nullptr) override;

    EngineState state() const override;

    // Why the last play found no output, or why the last output went away;
    // cleared by a play that starts.
    const std::optional<AudioOutputProblem>& lastOutputProblem() const { return outputProblem; }

    // The driver of the playback now, empty when idle.
    QString outputDriver() const { return activeDriver; }

    // Ends the session playing now, if any, and releases the synthesizer,
    // player and driver; safe when idle.
    void stop();

    // True while a player exists and FluidSynth reports it playing. After the
    // file's last event FluidSynth lets the last sounds ring out before it
    // reports the end.
    bool isPlaying() const;

    bool isChannelEnabled(int channel) const;
    // The last tempo a session set while something was loaded; 0 until then.
    int bpm() const { return lastTempo; }

    // The player's tick and the file's length in whole milliseconds at the
    // tempo the player is using now; 0 when nothing is loaded. The length is
    // known as soon as play returns.
    qint64 positionMilliseconds() const;
    qint64 lengthMilliseconds() const;

    // Output gain of the current synthesizer (FluidSynth clamps it to 0 to 10).
    void setGain(float gain);

    // Frames per period and periods in the driver's buffer: rendering runs
    // (periods - 1) periods ahead of the loudspeaker, and each hit is held
    // back that long so the kit lights when the hit is heard.
    static constexpr int periodSize = 1024;
    static constexpr int periods = AudioDriverSelection::defaultPeriods;
    qint64 outputLatencyNanoseconds() const { return heard.outputLatencyNanoseconds(); }
    // The synthesizer's sample rate as the settings stand (a JACK server
    // moves it to its own while it plays).
    double sampleRate() const;

    // How long the output may take no sound before it counts as gone.
    static constexpr qint64 stallLimitNanoseconds = 2'000'000'000;

private:
    friend class EngineSession;
    using Started = Result<std::shared_ptr<PlaybackSession>, PlayFailure>;

    // Channel 0 to 5; any other number is ignored. Heard from that channel's
    // next note-on.
    void setChannelMuted(bool muted, int channel);
    void setChannelLevel(int level, int channel);
    // Replaces the file's tempo for the rest of this playback; does nothing
    // when nothing is loaded. Prints "❌ fluid_player_set_bpm returned: " and
    // FluidSynth's result when it refuses the value.
    void setTempo(int beatsPerMinute);

    PlayFailure fail(const QString& line);
    PlayFailure failOutput(const QString& driver, const QString& reason);
    std::optional<PlayFailure> startDriver(const AudioDriverSelection& output);
    // Releases FluidSynth's objects; the session is the caller's business.
    void release();
    void watchOutput();
    void loseOutput(const QString& reason);
    // When the stream's frame 0 is heard, as the heard clock estimates it now.
    qint64 streamHeardAt() const;
    void deliver(const PlaybackEvent& event);
    void dispatch(const PlaybackEvent& event, qint64 heardAt);
    void releaseHeardEvents();
    qint64 microsecondsPerQuarter() const;

    const KeyValueStore* settings;
    EngineState currentState = EngineState::idle;
    // The session of the playback now; ended sessions are let go.
    EngineSession* session = nullptr;

    fluid_settings_t* fluidSettings = nullptr;
    fluid_synth_t* fluidSynth = nullptr;
    fluid_player_t* fluidPlayer = nullptr;
    fluid_audio_driver_t* fluidDriver = nullptr;
    int lastTempo = 0;
    QString activeDriver;
    std::optional<AudioOutputProblem> outputProblem;
    // With JACK: our own client, which wires the engine's ports and hears
    // when the server goes away.
    std::unique_ptr<jack::OutputLink> jackLink;
    // The output's progress, checked on the main thread: the frame the
    // audio callback reached and when it last moved.
    std::unique_ptr<QTimer> outputWatch;
    quint64 watchedFrame = 0;
    qint64 watchedSince = 0;

    // Counts starts of playback; events of an earlier one are not delivered.
    quint8 playbackNumber = 0;
    ChannelSwitches channelEnabled;
    LimbEventQueue events;
    HiHatChoke hiHatChoke;
    PlaybackContext context;
    // Timing of the loaded file, read from its bytes when play starts.
    std::optional<MidiFileLength> fileLength;
    // The tempo FluidSynth accepted from setTempo during this playback.
    std::optional<qint64> externalMicrosecondsPerQuarter;
    // Hits rendered but not yet heard, in order, with the steady clock time
    // at which each is heard; a precise timer releases them.
    HeardClock heard;
    bool streamPositionKnown = false;
    std::deque<std::pair<qint64, PlaybackEvent>> waitingToBeHeard;
    std::unique_ptr<QTimer> heardTimer;
};

} // namespace quintavo
