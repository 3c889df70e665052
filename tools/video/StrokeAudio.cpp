/*
 * Renders a loop of strokes to PCM with FluidSynth. renderStrokeAudio turns the timeline into
 * note-on and note-off events over two passes and sorts them. It then advances the synthesizer
 * block by block up to each event's frame before sending the event, so every event lands on its
 * exact frame. Failures come back as std::nullopt with the message in `error`, and the unique_ptr
 * deleters release the synthesizer and settings on every return.
 */
#include "StrokeAudio.h"

#include "sound/PlaybackGain.h"

#include <QtEndian>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace quintavo {

namespace {

// The program's own playback gain, so a video sounds as loud as a lesson.

constexpr int programCount = 6;

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};

// An event at a frame position of the rendered output; note-offs carry velocity 0.
struct NoteEvent {
    qint64 sample = 0;
    bool isOn = false;
    int channel = 0;
    int note = 0;
    int velocity = 0;
};

// Writes the message only when a pointer was given, then yields nullopt so callers can return it
// directly.
std::optional<QByteArray> fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> renderStrokeAudio(const StrokeTimeline& timeline, const VideoClock& clock,
                                            const QString& soundFontPath, QString* error) {
    const std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    // The settings are applied before new_fluid_synth, which reads them when it creates the
    // synthesizer.
    fluid_settings_setnum(settings.get(), "synth.sample-rate", VideoClock::sampleRate);
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    const std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth)
        return fail(error, QStringLiteral("FluidSynth could not create a synthesizer"));
    fluid_synth_set_gain(synth.get(), playbackGain);
    // The final 1 asks FluidSynth to reset the presets to the font just loaded.
    if (fluid_synth_sfload(synth.get(), soundFontPath.toUtf8().constData(), 1) == FLUID_FAILED)
        return fail(error, QStringLiteral("FluidSynth could not load the sound font %1").arg(soundFontPath));
    // The channels take the programs the lesson files give them: one kit per
    // limb, then the metronome click and the bass.
    for (int channel = 0; channel < programCount; ++channel)
        fluid_synth_program_change(synth.get(), channel, channel);

    // Frames in one pass of the loop; the buffers hold two passes.
    const qint64 passSamples = clock.sampleAt(timeline.loopTicks);
    std::vector<NoteEvent> events;
    for (int pass = 0; pass < 2; ++pass) {
        for (const VideoStroke& stroke : timeline.strokes) {
            // Strokes with velocity 0 make no sound and produce no events.
            if (stroke.velocity == 0)
                continue;
            const qint64 offset = pass * passSamples;
            // Example: with 96000 frames per pass, a stroke at frame 1000 is struck at 1000 and
            // again at 97000.
            events.push_back({clock.sampleAt(stroke.tick) + offset, true, stroke.channel, stroke.note, stroke.velocity});
            // Note-offs of the second pass can fall past the buffer's end; renderUntil stops at
            // totalSamples, so they change nothing.
            events.push_back({clock.sampleAt(stroke.tick + stroke.lengthTicks) + offset, false, stroke.channel,
                              stroke.note, 0});
        }
    }
    // Releases first where a release and a stroke share a sample, so a note
    // struck again is not cut by its own earlier release.
    std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
        // Between events at the same frame and of the same kind, stable_sort keeps their insertion
        // order.
        return a.sample != b.sample ? a.sample < b.sample : (!a.isOn && b.isOn);
    });

    const qint64 totalSamples = 2 * passSamples;
    std::vector<float> left(static_cast<std::size_t>(totalSamples));
    std::vector<float> right(static_cast<std::size_t>(totalSamples));
    qint64 written = 0;
    auto renderUntil = [&](qint64 sample) {
        sample = std::min(sample, totalSamples);
        while (written < sample) {
            // At most 4096 frames per call. Left and right go to separate buffers with a stride of
            // 1, not interleaved.
            const int block = static_cast<int>(std::min<qint64>(sample - written, 4096));
            fluid_synth_write_float(synth.get(), block, left.data() + written, 0, 1, right.data() + written, 0, 1);
            written += block;
        }
    };
    for (const NoteEvent& event : events) {
        renderUntil(event.sample);
        if (event.isOn)
            fluid_synth_noteon(synth.get(), event.channel, event.note, event.velocity);
        else
            fluid_synth_noteoff(synth.get(), event.channel, event.note);
    }
    // Renders the tail after the last event.
    renderUntil(totalSamples);

    // Four bytes per frame: two channels of 16 bits each.
    QByteArray pcm(static_cast<qsizetype>(passSamples * 4), Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(pcm.data());
    auto toSample = [](float value) {
        // Clamped before scaling, so loud peaks saturate. Example: 0.5 rounds to 16384, and 1.3
        // becomes 32767.
        return static_cast<qint16>(std::lround(std::clamp(value, -1.0F, 1.0F) * 32767.0F));
    };
    for (qint64 index = 0; index < passSamples; ++index) {
        // Only the second pass is copied, since it already holds the tails still ringing from the
        // first.
        const auto source = static_cast<std::size_t>(passSamples + index);
        qToLittleEndian(toSample(left[source]), out + index * 4);
        qToLittleEndian(toSample(right[source]), out + index * 4 + 2);
    }
    return pcm;
}

} // namespace quintavo
