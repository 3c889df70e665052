#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace quintavo::test {

// The audio of a RIFF/WAVE file as written by FluidSynth's file renderer
// (16-bit integer or 32-bit float samples), read independently of it.
struct WavFile {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples; // interleaved, full scale ±1

    static std::optional<WavFile> read(const QString& path, QString* error);

    qint64 frames() const { return channels > 0 ? static_cast<qint64>(samples.size()) / channels : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
    // Largest absolute sample of any channel between the two times.
    float peak(double fromSeconds, double toSeconds) const;
    // Frame-by-frame largest absolute sample across the channels.
    std::vector<float> monoMagnitude() const;
};

} // namespace quintavo::test
