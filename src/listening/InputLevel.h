#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace quintavo {

// Whether what the microphone hears can be judged: strokes under the noise
// of an unplugged or muted input, or cut flat by a gain set too high, give
// wrong times and wrong dynamics. Fed sample by sample on the capture
// thread (no allocation), read on the main thread between takes.
class InputLevelMeter {
public:
    // Quieter than this at its loudest, a take holds no stroke.
    static constexpr float silentPeak = 0.003f; // −50 dB full scale
    // A sample this close to full scale has been cut by the converter; a
    // run of a few in a row is a clipped stroke.
    static constexpr float clippedLevel = 0.99f;
    static constexpr int clippedRunFrames = 3;
    // More clipped strokes than this and the gain is too high.
    static constexpr int tolerableClippedRuns = 2;

    void feed(const float* mono, int frames) {
        for (int i = 0; i < frames; ++i) {
            const float level = mono[i] < 0 ? -mono[i] : mono[i];
            if (level > loudest)
                loudest = level;
            if (level >= clippedLevel) {
                if (++run == clippedRunFrames)
                    ++clippedRuns;
            } else {
                run = 0;
            }
        }
    }

    float peak() const { return loudest; }
    int clippedStrokes() const { return clippedRuns; }
    bool isSilent() const { return loudest < silentPeak; }
    bool isTooLoud() const { return clippedRuns > tolerableClippedRuns; }
    void reset() { *this = InputLevelMeter(); }

private:
    float loudest = 0;
    int run = 0;
    int clippedRuns = 0;
};

// The same judgement while listening live, from the loudest sample of each
// look at the meter (ten a second): silent when nothing in the last three
// seconds reached the silent level, too loud when more than a few looks in
// them touched full scale. Main thread; plain arithmetic.
class InputLevelWatch {
public:
    static constexpr int looksKept = 30;
    static constexpr int tolerableClippedLooks = InputLevelMeter::tolerableClippedRuns;

    void measured(float peak) {
        looks[next] = peak;
        next = (next + 1) % looksKept;
        if (count < looksKept)
            ++count;
    }
    // Until three seconds were heard nothing is said.
    bool isSilent() const {
        if (count < looksKept)
            return false;
        for (const float peak : looks)
            if (peak >= InputLevelMeter::silentPeak)
                return false;
        return true;
    }
    bool isTooLoud() const {
        int clipped = 0;
        for (int i = 0; i < count; ++i)
            if (looks[static_cast<std::size_t>(i)] >= InputLevelMeter::clippedLevel)
                ++clipped;
        return clipped > tolerableClippedLooks;
    }
    void reset() { *this = InputLevelWatch(); }

private:
    std::array<float, looksKept> looks{};
    int next = 0;
    int count = 0;
};

// What the user is told about the level, exactly as shown.
inline QString silentInputText() { return QStringLiteral("the input is silent"); }
inline QString tooLoudInputText() { return QStringLiteral("too loud: lower the gain"); }
// The live watch's verdict in those words; empty when the level is fine.
inline QString levelProblemText(const InputLevelWatch& watch) {
    return watch.isTooLoud() ? tooLoudInputText() : watch.isSilent() ? silentInputText() : QString();
}

} // namespace quintavo
