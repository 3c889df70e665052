/*
 * Test-side audio measuring built on FluidSynth. RenderedAudio holds one render as separate left
 * and right float buffers and derives peak, RMS, a mono sum and a frame-by-frame difference from
 * them. decibels and estimatedFrequency turn those buffers into numbers tests can compare.
 * SynthRenderer owns a settings object and a synth with no audio driver, at the program's playback
 * gain. Tests load a font, select a preset, send note-ons, then render, which advances the synth's
 * time in whole 64-frame blocks; silence ends the voices before the next note.
 */
#include "SynthRenderer.h"

#include "sound/PlaybackGain.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace quintavo {

namespace {

// The gain AudioPlayback gives every synthesizer it builds.


constexpr int blockFrames = 64;

} // namespace

// Returns 0 for empty audio, because the result starts at 0 and only absolute values are compared.
double RenderedAudio::peak() const {
    double result = 0.0;
    for (const std::vector<float>* side : {&left, &right}) {
        for (float value : *side)
            result = std::max(result, static_cast<double>(std::fabs(value)));
    }
    return result;
}

// Times become frame indices by truncation, with from clamped to 0 and to clamped to the length.
// For example, 0.1 to 0.2 s at 44100 Hz covers frames 4410 to 8820. An empty or reversed range
// gives 0.
double RenderedAudio::rms(double from, double to) const {
    const auto first = static_cast<std::size_t>(std::max(0.0, from * sampleRate));
    const auto last = std::min(left.size(), static_cast<std::size_t>(to * sampleRate));
    if (first >= last)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
    // Each frame adds two squares, so the divisor is twice the frame count.
    return std::sqrt(sum / static_cast<double>(2 * (last - first)));
}

// A sum, not an average: a centred signal comes out at twice each side's value. right must be at
// least as long as left.
std::vector<float> RenderedAudio::mono() const {
    std::vector<float> result(left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        result[i] = left[i] + right[i];
    return result;
}

// Covers the shorter of the two and keeps this audio's sample rate.
RenderedAudio RenderedAudio::minus(const RenderedAudio& other) const {
    RenderedAudio result;
    result.sampleRate = sampleRate;
    const std::size_t frames = std::min(left.size(), other.left.size());
    for (std::size_t i = 0; i < frames; ++i) {
        result.left.push_back(left[i] - other.left[i]);
        result.right.push_back(right[i] - other.right[i]);
    }
    return result;
}

// The floor of 1e-12 turns silence into −240 dB instead of −infinity. An amplitude of 0.5 gives
// about −6.02 dB.
double decibels(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

// Frequency bounds become lag bounds. At 44100 Hz and 100–1000 Hz, lags run from 44 to 441
// samples, and at least 884 samples are needed.
double estimatedFrequency(const std::vector<float>& samples, double sampleRate, double lowest,
                          double highest) {
    const auto shortestLag = static_cast<std::size_t>(sampleRate / highest);
    const auto longestLag = static_cast<std::size_t>(sampleRate / lowest);
    if (samples.size() <= 2 * longestLag + 1)
        return 0.0;
    // Lags run one past the longest so that a peak there can be recognised.
    const std::size_t span = samples.size() - longestLag - 1;
    // Energy over the same span makes each correlation a fraction of the zero-lag value.
    double energy = 0.0;
    for (std::size_t i = 0; i < span; ++i)
        energy += static_cast<double>(samples[i]) * samples[i];
    if (energy == 0.0)
        return 0.0;
    // Sized so that index longestLag + 1 exists. Entries below shortestLag stay 0 and are never
    // read as peaks.
    std::vector<double> correlation(longestLag + 2, 0.0);
    for (std::size_t lag = shortestLag; lag <= longestLag + 1; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < span; ++i)
            sum += static_cast<double>(samples[i]) * samples[i + lag];
        correlation[lag] = sum / energy;
    }
    const double strongest =
        *std::max_element(correlation.begin() + static_cast<std::ptrdiff_t>(shortestLag), correlation.end());
    // Takes the first local peak reaching 90% of the strongest, which is the shortest lag.
    // Multiples of the period correlate about as well but come later.
    for (std::size_t lag = shortestLag + 1; lag <= longestLag; ++lag) {
        const bool isPeak =
            correlation[lag] >= correlation[lag - 1] && correlation[lag] >= correlation[lag + 1];
        if (isPeak && correlation[lag] >= 0.9 * strongest) {
            // A parabola through the peak and its neighbours finds it between samples.
            const double before = correlation[lag - 1];
            const double at = correlation[lag];
            const double after = correlation[lag + 1];
            const double curvature = before - 2.0 * at + after;
            // Parabolic offset toward the larger neighbour. For example, before 0.8, at 1.0 and
            // after 0.9 give curvature −0.3 and offset 0.167. A flat top gives curvature 0 and no
            // offset.
            const double offset = curvature != 0.0 ? 0.5 * (before - after) / curvature : 0.0;
            return sampleRate / (static_cast<double>(lag) + offset);
        }
    }
    // No interior peak qualified, for instance when the strongest value sits at an edge of the lag
    // range.
    return 0.0;
}

// Settings are written before new_fluid_synth, which reads them when it creates the synth.
SynthRenderer::SynthRenderer(bool dynamicSampleLoading) {
    settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", dynamicSampleLoading ? 1 : 0);
    synth = new_fluid_synth(settings);
    // Same gain as playback, so levels measured here match what the program plays.
    fluid_synth_set_gain(synth, playbackGain);
}

// The synth is deleted before the settings it was created from.
SynthRenderer::~SynthRenderer() {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

// encodeName gives the local file-name encoding that the C API expects. FluidSynth's FLUID_FAILED
// becomes -1.
int SynthRenderer::load(const QString& path, bool resetPresets) {
    const QByteArray encoded = QFile::encodeName(path);
    const int id = fluid_synth_sfload(synth, encoded.constData(), resetPresets ? 1 : 0);
    return id == FLUID_FAILED ? -1 : id;
}

// Uses whatever bank the channel currently has, unlike select, which names font and bank.
void SynthRenderer::programChange(int channel, int program) {
    fluid_synth_program_change(synth, channel, program);
}

void SynthRenderer::select(int channel, int fontId, int bank, int program) {
    fluid_synth_program_select(synth, channel, fontId, bank, program);
}

void SynthRenderer::noteOn(int channel, int key, int velocity) {
    fluid_synth_noteon(synth, channel, key, velocity);
}

void SynthRenderer::noteOff(int channel, int key) {
    fluid_synth_noteoff(synth, channel, key);
}

// The rate is read back from the settings, keeping 44100 if that read fails. Frames round up to a
// multiple of 64: 0.05 s gives 2205, then 2240.
RenderedAudio SynthRenderer::render(double seconds) {
    RenderedAudio audio;
    double rate = 44100.0;
    fluid_settings_getnum(settings, "synth.sample-rate", &rate);
    audio.sampleRate = rate;
    const int frames = (static_cast<int>(seconds * rate) + blockFrames - 1) / blockFrames * blockFrames;
    audio.left.resize(static_cast<std::size_t>(frames));
    audio.right.resize(static_cast<std::size_t>(frames));
    // Left and right go to separate buffers, each from offset 0 with a stride of 1.
    fluid_synth_write_float(synth, frames, audio.left.data(), 0, 1, audio.right.data(), 0, 1);
    return audio;
}

// Stops voices on every channel (-1), then renders 0.01 s (448 frames) and drops the result. That
// render advances the synth past the stop before the next note.
void SynthRenderer::silence() {
    fluid_synth_all_sounds_off(synth, -1);
    render(0.01);
}

} // namespace quintavo
