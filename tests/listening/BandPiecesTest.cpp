#include "TakeMaker.h"
#include "listening/HeardStrokes.h"
#include "listening/OnsetDetector.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace quintavo {
namespace {

struct BandCase {
    const char* name;
    Limb limb;
    int note;
    bool bassDrum;
    bool snare;
    bool hiHat;
};

class BandPieces : public ::testing::TestWithParam<BandCase> {};

// Each of the sound font's strokes alone, heard through the detector,
// stands for its own piece and no other.
TEST_P(BandPieces, AStrokeAloneIsItsOwnPiece) {
    const BandCase& stroke = GetParam();
    const test::StrokeSample sample = test::renderedStroke(stroke.limb, stroke.note);
    std::vector<float> stream(static_cast<std::size_t>(sample.sampleRate), 0.0f);
    std::copy(sample.samples.begin(), sample.samples.end(), stream.begin() + sample.sampleRate / 4);
    OnsetDetector::Settings settings;
    settings.sampleRate = sample.sampleRate;
    OnsetDetector detector(settings);
    std::array<HeardOnset, 16> found{};
    const int count = detector.process(stream.data(), static_cast<int>(stream.size()), found.data(), 16);
    // The bass drum's body swings on after its beater: a second onset, far
    // softer, is heard in digital silence (a room's noise hides it).
    ASSERT_GE(count, 1);
    for (int i = 1; i < count; ++i)
        EXPECT_LT(found[static_cast<std::size_t>(i)].peak, found[0].peak / 4) << "onset " << i;
    std::printf("%s: low %.2f high %.2f\n", stroke.name, found[0].lowShare, found[0].highShare);
    const auto pieces = piecesFromBands(found[0]);
    EXPECT_EQ(pieces.bassDrum, stroke.bassDrum);
    EXPECT_EQ(pieces.snare, stroke.snare);
    EXPECT_EQ(pieces.hiHat, stroke.hiHat);
}

INSTANTIATE_TEST_SUITE_P(
    SoundFont, BandPieces,
    ::testing::Values(BandCase{"BassDrum", Limb::rightFoot, 36, true, false, false},
                      BandCase{"Snare", Limb::leftHand, 38, false, true, false},
                      BandCase{"SnareAccent", Limb::rightHand, 40, false, true, false},
                      BandCase{"ClosedHiHat", Limb::rightHand, 42, false, false, true},
                      BandCase{"Ride", Limb::rightHand, 51, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quintavo
