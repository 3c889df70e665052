#pragma once

#include "ChannelSwitches.h"

#include <QString>
#include <functional>

namespace quintavo {

// Renders a MIDI file into a WAV file as fast as the machine allows, through
// the shipped sound font and the same playback callback as live playback, so
// muting, the crash channel and the gain sound exactly as they would live.
// The command line's render command and the engine's audio tests use it.
//
// A long file is cut into one chunk per core, rendered side by side, each by
// a synthesizer of its own that starts playing well before its chunk (the
// pre-roll), so that what rings across a seam — a cymbal, the reverb — is
// already sounding when the chunk begins; the pre-roll itself is not kept.
// Chunks are written straight into their place in the file.
class OfflineRenderer {
public:
    enum class SampleFormat { signed16, float32 };

    struct Progress {
        double renderedSeconds = 0;
        double totalSeconds = 0; // the file's length, or the limit when shorter
    };
    // Called on the calling thread after every block of audio, or while
    // chunks render side by side every few milliseconds; returning false
    // stops the render, which then fails as cancelled.
    using ProgressHook = std::function<bool(const Progress&)>;

    explicit OfflineRenderer(const ChannelFlags& channelsEnabled = {true, true, true, true, true, true});

    // Heard from that channel's next note-on; also during a render, from the
    // progress hook (in every chunk that renders then).
    void setChannelMuted(bool muted, int channel);
    void setSampleFormat(SampleFormat format) { sampleFormat = format; }
    // Stop after this much audio even when the file goes on; 0: no limit. A
    // limit shorter than one frame makes render() fail: it would be an
    // empty file reported as written.
    void setMaximumSeconds(double seconds) { maximumSeconds = seconds; }
    // Reverb and chorus are on, as in live playback; off, the audio holds
    // only the notes themselves, so a measurement can tell where a sound
    // ends rather than where its room falls silent.
    void setEffectsEnabled(bool enabled) { effectsEnabled = enabled; }
    // How many chunks render side by side; 0: one per core. Files too short
    // to be worth cutting render in one piece. One by default: a chunk still
    // parts from the render in one piece some way after its seam (-38 dB
    // full scale, see the disabled test), which must not reach a user.
    void setThreadCount(int threads) { threadCount = threads; }

    // Chunks are never shorter than this: below it a chunk's pre-roll and its
    // own synthesizer's start cost more than rendering it beside the others.
    static constexpr double shortestChunkSeconds = 60;
    // What a chunk renders before it and throws away: longer than the
    // longest ring of the font's cymbals and the reverb's tail.
    static constexpr double prerollSeconds = 10;

    // Writes the WAV file at wavPath (replacing it). On failure returns false
    // with the reason; a partly written file may remain, which the caller
    // removes (the command line renders into a temporary name).
    bool render(const QString& midiPath, const QString& wavPath, const ProgressHook& hook, QString* error);
    // The same from the file's bytes, so that no scratch copy is needed.
    // wavPath is a file-system name, as bytes.
    bool renderBytes(const QByteArray& midi, const QByteArray& wavPath, const ProgressHook& hook,
                     QString* error);

private:
    ChannelSwitches switches;
    SampleFormat sampleFormat = SampleFormat::signed16;
    double maximumSeconds = 0;
    bool effectsEnabled = true;
    int threadCount = 1;
};

} // namespace quintavo
