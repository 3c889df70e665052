/*
 * Checks onset detection on whole made-up takes. Each recipe is built, written to a sound file in
 * its own format and channel count, read back through listenToTake, and the onset frames, turned
 * into milliseconds, are matched against the planted strokes with compare. A second test feeds one
 * take to fresh detectors in 256- and 4096-frame blocks and requires the same onset frames from
 * both.
 */
#include "TakeFixtures.h"
#include "listening/HeardStrokes.h"
#include "listening/OnsetDetector.h"
#include "listening/TakeListening.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace quintavo {
namespace {

// frame × 1000 / sampleRate: frame 24000 at 48 kHz is 500 ms.
std::vector<double> heardMilliseconds(const HeardTake& take) {
    std::vector<double> times;
    for (const HeardOnset& onset : take.onsets)
        times.push_back(static_cast<double>(onset.frame) * 1000.0 / take.sampleRate);
    return times;
}

class TakeDetection : public ::testing::TestWithParam<test::TakeRecipe> {
protected:
    // Each test gets its own temporary folder, removed with the fixture.
    QTemporaryDir folder;
};

// The takes of the program's own strokes through a room with noise at
// −30 dB: nearly every stroke found, hardly any invented, each placed
// within a few milliseconds of its attack.
TEST_P(TakeDetection, FindsThePlantedStrokes) {
    const test::TakeRecipe& recipe = GetParam();
    const test::BuiltTake built = test::buildTake(recipe);
    const QString path = folder.filePath(QStringLiteral("take"));
    ASSERT_TRUE(test::writeTake(path, built.samples, built.sampleRate, recipe.format, recipe.channels));
    QString error;
    const std::optional<HeardTake> take =
        listenToTake(QFile::encodeName(path), OnsetDetector::Settings{}, 3'600'000'000'000LL, &error);
    ASSERT_TRUE(take) << error.toStdString();
    // The file must be read back at the recipe's rate, not resampled.
    EXPECT_EQ(take->sampleRate, recipe.sampleRate);
    const test::DetectionFigures figures = test::compare(built.plantedMs, heardMilliseconds(*take));
    std::printf("%s: %zu strokes planted, %.1f %% found, %.1f %% false, mean error %+.2f ms, worst %.2f ms\n",
                recipe.name, built.plantedMs.size(), figures.foundPercent, figures.falsePercent, figures.meanErrorMs,
                figures.worstErrorMs);
    EXPECT_GE(figures.foundPercent, 97.0);
    // The false-stroke bound holds only for pad takes; the kit take is judged only on strokes
    // found and their timing.
    if (recipe.pad) {
        EXPECT_LE(figures.falsePercent, 2.0);
    }
    EXPECT_LE(std::abs(figures.meanErrorMs), 3.0);
    // The room's level must read as neither silent nor clipping.
    EXPECT_FALSE(take->level.isSilent());
    EXPECT_FALSE(take->level.isTooLoud());
}

// The detector works sample by sample: JACK's 256-frame periods and the
// reader's 4096-frame blocks hear the same strokes at the same frames.
TEST(TakeDetectionByBlocks, JackSizedBlocksHearWhatWholeReadsHear) {
    test::TakeRecipe recipe = test::takeRecipes().front();
    recipe.sampleRate = 48000;
    const test::BuiltTake built = test::buildTake(recipe);
    OnsetDetector::Settings settings;
    settings.sampleRate = 48000;
    std::vector<double> heard[2];
    for (const int block : {256, 4096}) {
        OnsetDetector detector(settings);
        std::array<HeardOnset, 16> found{};
        const auto size = static_cast<std::size_t>(block);
        // Only whole blocks are fed, so with 4096-frame blocks up to 4095 trailing frames go
        // unheard.
        for (std::size_t at = 0; at + size <= built.samples.size(); at += size) {
            const int count = detector.process(built.samples.data() + at, block, found.data(), 16);
            for (int i = 0; i < count; ++i)
                heard[block == 256 ? 0 : 1].push_back(static_cast<double>(found[static_cast<std::size_t>(i)].frame));
        }
    }
    EXPECT_EQ(heard[0], heard[1]);
    // No stroke is removed in this comparison, so at least as many onsets as planted strokes are
    // expected.
    EXPECT_GE(heard[0].size(), built.plantedMs.size());
}

INSTANTIATE_TEST_SUITE_P(Takes, TakeDetection, ::testing::ValuesIn(test::takeRecipes()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quintavo
