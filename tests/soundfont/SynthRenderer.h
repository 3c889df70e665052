#pragma once

#include <QString>
#include <fluidsynth.h>
#include <vector>

namespace quintavo {

// Stereo audio as FluidSynth renders it, at `sampleRate` frames per second.
struct RenderedAudio {
    std::vector<float> left;
    std::vector<float> right;
    double sampleRate = 44100.0;

    // Largest absolute sample of either side.
    double peak() const;
    // Root mean square over both sides between the two times (seconds).
    double rms(double from, double to) const;
    // Left and right added, one value per frame.
    std::vector<float> mono() const;
    // This audio minus `other`, frame by frame, over the shorter of the two.
    RenderedAudio minus(const RenderedAudio& other) const;
};

double decibels(double amplitude);

// The fundamental frequency of a steady tone between `lowest` and `highest`
// Hz, from the first strong peak of the normalised autocorrelation (the
// first, so that a strong second harmonic does not pass for the tone).
double estimatedFrequency(const std::vector<float>& samples, double sampleRate, double lowest,
                          double highest);

// A real FluidSynth synthesizer with no audio driver: tests play notes into
// it and render what it would have sent to the sound card. Reverb and chorus
// are off so that what a note leaves behind is the note itself; the gain is
// the program's playback gain.
class SynthRenderer {
public:
    explicit SynthRenderer(bool dynamicSampleLoading = false);
    ~SynthRenderer();
    SynthRenderer(const SynthRenderer&) = delete;
    SynthRenderer& operator=(const SynthRenderer&) = delete;

    // fluid_synth_sfload; with `resetPresets`, as the program loads its font,
    // every channel gets the preset its bank and program select. Returns the
    // font id, or -1 on failure.
    int load(const QString& path, bool resetPresets = true);
    // The preset a MIDI program change selects (bank 0 on channels 0 to 8).
    void programChange(int channel, int program);
    // A preset chosen by bank and program, whatever the channel.
    void select(int channel, int fontId, int bank, int program);
    void noteOn(int channel, int key, int velocity);
    void noteOff(int channel, int key);
    // Renders at least `seconds`, rounded up to whole blocks of 64 frames,
    // FluidSynth's unit of rendering: a note-on between two renders then
    // starts exactly where the first one ended.
    RenderedAudio render(double seconds);
    // Stops every voice at once and discards what is left of them.
    void silence();

private:
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

} // namespace quintavo
