#include "OnsetDetector.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace quintavo {

struct OnsetDetector::Aubio {
    aubio_onset_t* onset = nullptr;
    fvec_t* input = nullptr;
    fvec_t* output = nullptr;
    ~Aubio() {
        if (onset != nullptr)
            del_aubio_onset(onset);
        if (input != nullptr)
            del_fvec(input);
        if (output != nullptr)
            del_fvec(output);
    }
};

namespace {

// One-pole smoothing coefficient for a corner frequency.
float onePole(double cornerHz, int sampleRate) {
    return static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cornerHz / sampleRate));
}

constexpr double lowCornerHz = 150;
constexpr double highCornerHz = 5000;
// Energies are summed over blocks this long when the attack is looked for:
// short enough to place it within a fraction of a millisecond, long enough
// that one quiet sample between two loud ones is not mistaken for silence.
constexpr int energyBlockMicroseconds = 500;
// How much more energy a stroke's first milliseconds must hold than as many
// before it. Measured on the test takes: 1.5 dB already loses a ghost note
// a 16th after an accent that still rings; 0.8 dB keeps it and drops the
// swells of a ringing snare that the detector takes for strokes.
constexpr double minimumRise = 1.2;

} // namespace

OnsetDetector::OnsetDetector(const Settings& settings)
    : rate(settings.sampleRate), aubio(std::make_unique<Aubio>()), raw(historyFrames), low(historyFrames),
      high(historyFrames) {
    // About 5 ms of analysis window and a quarter of it as hop, whatever
    // the rate, so timing and sensitivity do not depend on the device.
    window = static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::lround(rate * 0.0053))));
    hop = window / 4;
    holdFrames = static_cast<int>(std::lround(rate * 0.008));
    minimumGapFrames = static_cast<int>(std::lround(rate * settings.minimumGapMs / 1000));
    // aubio fires some 10 ms after the attack (its peak picker waits for
    // the frames after a peak); 30 ms back holds the attack at any rate.
    searchFrames = static_cast<int>(std::lround(rate * 0.030));
    aubio->onset = new_aubio_onset(settings.method, static_cast<uint_t>(window), static_cast<uint_t>(hop),
                                   static_cast<uint_t>(rate));
    if (aubio->onset == nullptr)
        aubio->onset = new_aubio_onset("default", static_cast<uint_t>(window), static_cast<uint_t>(hop),
                                       static_cast<uint_t>(rate));
    aubio_onset_set_threshold(aubio->onset, static_cast<smpl_t>(settings.threshold));
    aubio_onset_set_silence(aubio->onset, static_cast<smpl_t>(settings.silenceDb));
    aubio_onset_set_minioi_ms(aubio->onset, static_cast<smpl_t>(settings.minimumGapMs));
    aubio->input = new_fvec(static_cast<uint_t>(hop));
    aubio->output = new_fvec(1);
    lowCoefficient = onePole(lowCornerHz, rate);
    highCoefficient = onePole(highCornerHz, rate);
}

OnsetDetector::~OnsetDetector() = default;

int OnsetDetector::process(const float* mono, int frames, HeardOnset* found, int capacity) {
    int written = 0;
    for (int i = 0; i < frames; ++i) {
        const float x = mono[i];
        // Two one-pole stages each: the low band keeps the bass drum's body,
        // the high band what is left above the cymbals' corner.
        lowState[0] += lowCoefficient * (x - lowState[0]);
        lowState[1] += lowCoefficient * (lowState[0] - lowState[1]);
        highState[0] += highCoefficient * (x - highState[0]);
        highState[1] += highCoefficient * (highState[0] - highState[1]);
        const std::size_t slot = static_cast<std::size_t>(fed) & historyMask;
        raw[slot] = x;
        low[slot] = lowState[1];
        high[slot] = x - highState[1];
        aubio->input->data[hopFill++] = x;
        ++fed;
        if (hopFill == hop) {
            hopFill = 0;
            aubio_onset_do(aubio->onset, aubio->input, aubio->output);
            if (aubio->output->data[0] > 0)
                detectedAt(fed);
        }
        while (pendingCount > 0 && pending[0] + holdFrames <= fed) {
            HeardOnset onsetFound;
            const bool kept = finishPending(&onsetFound);
            if (!kept)
                continue;
            if (written < capacity)
                found[written++] = onsetFound;
            else
                ++dropped;
        }
    }
    return written;
}

// The detector fired at `detectorFrame` (the end of the hop it judged): the
// attack lies somewhere in the frames just before. It is where the energy,
// in short blocks, first climbs halfway (in decibels) from the quietest
// block before the loudest one to the loudest.
void OnsetDetector::detectedAt(qint64 detectorFrame) {
    const int block = std::max(1, rate * energyBlockMicroseconds / 1'000'000);
    const qint64 start = std::max<qint64>({0, detectorFrame - searchFrames, lastAttack + minimumGapFrames});
    const int blocks = static_cast<int>((detectorFrame - start) / block);
    if (blocks < 2)
        return;
    // Blocks are at most searchFrames / block (about 50): kept on the stack.
    std::array<float, 256> energy{};
    const int counted = std::min<int>(blocks, static_cast<int>(energy.size()));
    const qint64 first = detectorFrame - static_cast<qint64>(counted) * block;
    int loudest = 0;
    for (int b = 0; b < counted; ++b) {
        float sum = 1e-12f;
        for (int k = 0; k < block; ++k) {
            const float x = rawAt(first + static_cast<qint64>(b) * block + k);
            sum += x * x;
        }
        energy[static_cast<std::size_t>(b)] = sum;
        if (sum > energy[static_cast<std::size_t>(loudest)])
            loudest = b;
    }
    int quietest = 0;
    for (int b = 0; b <= loudest; ++b)
        if (energy[static_cast<std::size_t>(b)] < energy[static_cast<std::size_t>(quietest)])
            quietest = b;
    const float halfway =
        std::sqrt(energy[static_cast<std::size_t>(quietest)] * energy[static_cast<std::size_t>(loudest)]);
    int attackBlock = loudest;
    for (int b = quietest; b <= loudest; ++b)
        if (energy[static_cast<std::size_t>(b)] >= halfway) {
            attackBlock = b;
            break;
        }
    // Within the block, the first sample that reaches the level its energy
    // stands for.
    const qint64 blockStart = first + static_cast<qint64>(attackBlock) * block;
    const float level = std::sqrt(halfway / static_cast<float>(block));
    qint64 attack = blockStart;
    for (int k = 0; k < block; ++k)
        if (std::abs(rawAt(blockStart + k)) >= level) {
            attack = blockStart + k;
            break;
        }
    if (attack <= lastAttack)
        return;
    lastAttack = attack;
    if (pendingCount < pendingCapacity)
        pending[static_cast<std::size_t>(pendingCount++)] = attack;
    else
        ++dropped;
}

bool OnsetDetector::finishPending(HeardOnset* result) {
    const qint64 attack = pending[0];
    for (int i = 1; i < pendingCount; ++i)
        pending[static_cast<std::size_t>(i - 1)] = pending[static_cast<std::size_t>(i)];
    --pendingCount;
    // Beyond the kept history (a caller that fed a huge block at once): the
    // attack's samples are gone, so is the stroke.
    if (fed - attack > static_cast<qint64>(historyFrames))
        return false;
    double before = 1e-12;
    for (qint64 frame = std::max<qint64>(0, attack - holdFrames); frame < attack; ++frame)
        before += static_cast<double>(rawAt(frame)) * rawAt(frame);
    float peak = 0;
    double all = 1e-12;
    double lowEnergy = 0;
    double highEnergy = 0;
    for (qint64 frame = attack; frame < attack + holdFrames; ++frame) {
        const std::size_t slot = static_cast<std::size_t>(frame) & historyMask;
        peak = std::max(peak, std::abs(raw[slot]));
        all += static_cast<double>(raw[slot]) * raw[slot];
        lowEnergy += static_cast<double>(low[slot]) * low[slot];
        highEnergy += static_cast<double>(high[slot]) * high[slot];
    }
    if (all < minimumRise * before)
        return false;
    result->frame = attack;
    result->peak = peak;
    result->lowShare = static_cast<float>(std::min(1.0, lowEnergy / all));
    result->highShare = static_cast<float>(std::min(1.0, highEnergy / all));
    return true;
}

} // namespace quintavo
