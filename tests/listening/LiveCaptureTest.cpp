#include "EventLoopWait.h"
#include "JackDummyServer.h"
#include "TakeFixtures.h"
#include "TakePlayer.h"
#include "listening/JackCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace quintavo {
namespace {

// A pad take played into the capture port at 256-frame periods: the strokes
// come out on the main thread, in order, at the frames they were played.
TEST(MicrophoneOverJack, HearsAPadTakeStrokeByStroke) {
    test::JackDummyServer server(2, 256);
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    test::TakeRecipe recipe = test::takeRecipes().front();
    recipe.sampleRate = test::JackDummyServer::sampleRate;
    const test::BuiltTake built = test::buildTake(recipe);

    QString error;
    const std::unique_ptr<JackCapture> capture =
        JackCapture::open(server.name(), QStringLiteral("quintavo-test-microphone"), OnsetDetector::Settings{}, &error);
    ASSERT_TRUE(capture) << error.toStdString();
    EXPECT_EQ(capture->sampleRate(), test::JackDummyServer::sampleRate);
    EXPECT_EQ(capture->periodFrames(), 256);
    std::vector<CapturedOnset> heard;
    capture->watch([&] {
        capture->collectWake();
        CapturedOnset onset;
        while (capture->pop(&onset))
            heard.push_back(onset);
    });

    test::TakePlayer player(server.name(), built.samples);
    ASSERT_TRUE(player.isOpen());
    EXPECT_TRUE(capture->capturePorts().contains(player.portName()));
    ASSERT_TRUE(capture->listenTo(player.portName()));
    player.start();
    ASSERT_TRUE(test::waitUntil([&] { return player.finished() && heard.size() >= built.plantedMs.size() * 97 / 100; }, 60'000))
        << heard.size() << " of " << built.plantedMs.size();
    EXPECT_EQ(capture->droppedOnsets(), 0u);
    EXPECT_GT(capture->takePeak(), 0.1f);

    std::vector<double> heardMs;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // The room's noise setting in as the take starts is heard as a
        // stroke: it falls in the count-in, which is never judged.
        const double at = player.takeMilliseconds(heard[i].serverFrame);
        if (at > built.plantedMs.front() - 100)
            heardMs.push_back(at);
        if (i > 0) {
            EXPECT_GT(heard[i].stampNanoseconds, heard[i - 1].stampNanoseconds);
        }
    }
    const test::DetectionFigures figures = test::compare(built.plantedMs, heardMs);
    std::printf("live pad take: %zu strokes planted, %.1f %% found, %.1f %% false, mean error %+.2f ms\n",
                built.plantedMs.size(), figures.foundPercent, figures.falsePercent, figures.meanErrorMs);
    EXPECT_GE(figures.foundPercent, 97.0);
    EXPECT_LE(figures.falsePercent, 2.0);
    EXPECT_LE(std::abs(figures.meanErrorMs), 3.0);
}

} // namespace
} // namespace quintavo
