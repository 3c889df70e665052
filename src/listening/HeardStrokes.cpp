#include "HeardStrokes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quintavo {

namespace {

// Shares of an onset's energy in its first 8 ms, measured on the sound
// font's own strokes alone (bass drum: low 0.34, high 0.02; snare: low
// 0.07, high 0.05 to 0.13; hi-hat and ride: low 0.00, high 0.64 to 0.71):
// a bass drum has a third of it below the low corner, a cymbal two thirds
// above the high one, a snare most of it between. A bass drum's beater
// also sounds between, so the snare is only heard where no bass drum is:
// a bass drum and a snare struck together count as the bass drum.
constexpr float bassDrumLowShare = 0.22f;
constexpr float hiHatHighShare = 0.30f;
constexpr float snareMiddleShare = 0.50f;

} // namespace

KitPiece heardPiece(KitPiece written, HearingMode mode) {
    if (mode != HearingMode::byBand)
        return KitPiece::snare;
    switch (written) {
    case KitPiece::bassDrum:
        return KitPiece::bassDrum;
    case KitPiece::hiHat:
    case KitPiece::hiHatPedal:
    case KitPiece::ride:
    case KitPiece::rideBell:
    case KitPiece::crash:
        return KitPiece::hiHat;
    case KitPiece::snare:
    case KitPiece::crossStick:
    case KitPiece::rackTom:
    case KitPiece::floorTom:
        return KitPiece::snare;
    }
    return KitPiece::snare;
}

std::vector<ExpectedStroke> expectedHeardStrokes(const PracticeFileStrokes& practice, HearingMode mode) {
    const PracticeFileStrokes hearable = hearableStrokes(practice, mode);
    std::vector<ExpectedStroke> expected;
    expected.reserve(hearable.strokes.size());
    for (std::size_t i = 0; i < hearable.strokes.size(); ++i)
        expected.push_back(hearable.expected(i, hearable.file.nanosecondsAt(hearable.strokes[i].tick)));
    return expected;
}

BandPieces piecesFromBands(const HeardOnset& onset) {
    BandPieces pieces;
    const float middle = 1.0f - onset.lowShare - onset.highShare;
    pieces.bassDrum = onset.lowShare >= bassDrumLowShare;
    pieces.hiHat = onset.highShare >= hiHatHighShare;
    pieces.snare = middle >= snareMiddleShare && !pieces.bassDrum;
    if (!pieces.bassDrum && !pieces.hiHat && !pieces.snare)
        pieces.snare = true;
    return pieces;
}

int heardPiecesOf(const HeardOnset& onset, HearingMode mode, std::array<KitPiece, 3>* pieces) {
    if (mode != HearingMode::byBand) {
        (*pieces)[0] = KitPiece::snare;
        return 1;
    }
    const BandPieces bands = piecesFromBands(onset);
    int count = 0;
    if (bands.bassDrum)
        (*pieces)[static_cast<std::size_t>(count++)] = KitPiece::bassDrum;
    if (bands.snare)
        (*pieces)[static_cast<std::size_t>(count++)] = KitPiece::snare;
    if (bands.hiHat)
        (*pieces)[static_cast<std::size_t>(count++)] = KitPiece::hiHat;
    return count;
}

PracticeFileStrokes hearableStrokes(PracticeFileStrokes practice, HearingMode mode) {
    std::vector<PracticeFileStrokes::Stroke> heard;
    heard.reserve(practice.strokes.size());
    for (PracticeFileStrokes::Stroke stroke : practice.strokes) {
        if (mode == HearingMode::pad && stroke.limb != Limb::leftHand && stroke.limb != Limb::rightHand)
            continue;
        stroke.piece = heardPiece(stroke.piece, mode);
        // Strokes come in tick order: a note struck together with one of
        // the same judged piece is already there.
        bool together = false;
        for (auto other = heard.rbegin(); other != heard.rend() && other->tick == stroke.tick && !together; ++other)
            together = other->piece == stroke.piece;
        if (!together)
            heard.push_back(stroke);
    }
    practice.strokes = std::move(heard);
    return practice;
}

VelocityThresholds heardVelocityThresholds() {
    return VelocityThresholds{58, 122};
}

int RunningLoudness::velocityOf(float peak) {
    recent[next] = peak;
    next = (next + 1) % strokesKept;
    count = std::min(count + 1, strokesKept);
    std::array<float, strokesKept> sorted = recent;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count / 2);
    std::nth_element(sorted.begin(), middle, end);
    return relativeVelocity(peak, *middle);
}

int relativeVelocity(float peak, float typicalPeak) {
    if (typicalPeak <= 0)
        return 100;
    const double velocity = 100.0 * std::sqrt(static_cast<double>(peak) / typicalPeak);
    return static_cast<int>(std::clamp<long>(std::lround(velocity), 1, 127));
}

std::vector<HeardStroke> heardStrokes(const std::vector<HeardOnset>& onsets, int sampleRate, HearingMode mode,
                                      qint64 latencyNanoseconds) {
    std::vector<float> peaks;
    peaks.reserve(onsets.size());
    for (const HeardOnset& onset : onsets)
        peaks.push_back(onset.peak);
    float typical = 0;
    if (!peaks.empty()) {
        const auto middle = peaks.begin() + static_cast<std::ptrdiff_t>(peaks.size() / 2);
        std::nth_element(peaks.begin(), middle, peaks.end());
        typical = *middle;
    }
    std::vector<HeardStroke> strokes;
    strokes.reserve(onsets.size());
    for (const HeardOnset& onset : onsets) {
        // Whole nanoseconds from whole frames: exact for any rate up to
        // hours of stream.
        const qint64 time = onset.frame * 1'000'000'000LL / sampleRate - latencyNanoseconds;
        const int velocity = relativeVelocity(onset.peak, typical);
        std::array<KitPiece, 3> pieces{};
        const int count = heardPiecesOf(onset, mode, &pieces);
        for (int i = 0; i < count; ++i)
            strokes.push_back({{time, pieces[static_cast<std::size_t>(i)]}, velocity});
    }
    return strokes;
}

} // namespace quintavo
