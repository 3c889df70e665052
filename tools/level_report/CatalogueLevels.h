#pragma once

#include "catalogue/Pattern.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace quintavo {

// How loud a pattern plays through the shipped sound font with every limb,
// the metronome and the bass line on, at its own tempo: the lesson form (two
// passes after the count-in) and, for each fill, the fills player's form up
// to the groove bar after the fill, where the crash accent comes.
struct PatternLevel {
    const Pattern* pattern = nullptr;
    // 0 for the lesson form, k for the fills player with fill k.
    int fill = 0;
    // Largest absolute sample, full scale 1; above 1 the audio clips.
    float peak = 0;

    double peakDecibels() const;
};

// Renders one form of a pattern offline into a float WAV file in `folder`
// and reads its peak back; nothing on failure, with the reason.
std::optional<PatternLevel> measurePatternLevel(const Pattern& pattern, int fill, const QString& folder,
                                                QString* error);

// Every form of every playable pattern of the catalogue, in catalogue order.
// `progress` is told each pattern before it is rendered.
std::vector<PatternLevel> measureCatalogueLevels(const QString& folder,
                                                 const std::function<void(const Pattern&)>& progress,
                                                 QStringList* errors);

// The largest sample of a WAV file of 32-bit float samples, as FluidSynth's
// file renderer writes them with the "float" format.
std::optional<float> peakOfFloatWav(const QString& path, QString* error);

} // namespace quintavo
