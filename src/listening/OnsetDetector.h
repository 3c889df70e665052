#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace quintavo {

// One stroke heard: where in the stream it began (refined to the attack of
// the sound, not the detector's frame), how loud it was and how its energy
// spread over the bands that tell a bass drum from a snare and a cymbal.
struct HeardOnset {
    qint64 frame = 0;     // stream position of the attack, in frames
    float peak = 0;       // the largest sample in the first milliseconds
    float lowShare = 0;   // energy below ~150 Hz, as a share of all
    float highShare = 0;  // energy above ~5 kHz, as a share of all
};

// Finds strokes in a mono stream with aubio's onset detector, block by
// block. Everything it needs is allocated by the constructor, so process()
// can run on a capture thread: no lock, no allocation, no system call.
// The detector's frame is a few milliseconds late and hop-sized; the attack
// is found again in the samples it keeps (the first frame whose energy
// crosses halfway, in decibels, from the quiet before to the peak), so a
// stroke's time is good to a fraction of a millisecond.
class OnsetDetector {
public:
    struct Settings {
        int sampleRate = 48000;
        // aubio's detection function; chosen by measurement (see
        // docs/architecture.md, "Microphone").
        const char* method = "specflux";
        // aubio's peak-picking threshold: lower hears softer strokes.
        double threshold = 0.3;
        // Frames quieter than this (dB full scale) hold no stroke.
        double silenceDb = -55;
        // Two strokes closer than this are one (a flam is one stroke).
        double minimumGapMs = 30;
    };

    explicit OnsetDetector(const Settings& settings);
    OnsetDetector(const OnsetDetector&) = delete;
    OnsetDetector& operator=(const OnsetDetector&) = delete;
    ~OnsetDetector();

    // Feeds the next frames of the stream and writes the onsets it finished
    // into `found` (at most `capacity`; more in one call are dropped and
    // counted). Returns how many it wrote. An onset is finished a few
    // milliseconds after its attack, once its level and bands are measured.
    int process(const float* mono, int frames, HeardOnset* found, int capacity);

    // Frames fed so far: the stream position of the next frame.
    qint64 position() const { return fed; }
    int hopFrames() const { return hop; }
    int sampleRate() const { return rate; }
    // Onsets dropped because `found` was full.
    qint64 droppedOnsets() const { return dropped; }

private:
    void detectedAt(qint64 detectorFrame);
    bool finishPending(HeardOnset* onset);
    float rawAt(qint64 frame) const { return raw[static_cast<std::size_t>(frame) & historyMask]; }

    static constexpr std::size_t historyFrames = 1 << 15;
    static constexpr std::size_t historyMask = historyFrames - 1;
    static constexpr int pendingCapacity = 8;

    int rate;
    int window;
    int hop;
    int holdFrames;   // measured after the attack before an onset is finished
    int searchFrames; // looked back from a detection for its attack
    int minimumGapFrames;
    struct Aubio;
    std::unique_ptr<Aubio> aubio;
    int hopFill = 0;
    qint64 fed = 0;
    qint64 lastAttack = -1;
    qint64 dropped = 0;

    // The recent stream, raw and through the two band filters.
    std::vector<float> raw;
    std::vector<float> low;
    std::vector<float> high;
    float lowState[2] = {0, 0};
    float highState[2] = {0, 0};
    float lowCoefficient = 0;
    float highCoefficient = 0;

    // Attacks found, waiting for their hold to pass.
    std::array<qint64, pendingCapacity> pending{};
    int pendingCount = 0;
};

} // namespace quintavo
