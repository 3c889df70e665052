#include "EventLoopWait.h"
#include "JackDummyServer.h"
#include "TakeFixtures.h"
#include "TakePlayer.h"
#include "listening/AlsaCapture.h"
#include "listening/JackCapture.h"

#include <QTemporaryDir>
#include <QFile>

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

// The same take through ALSA: a device defined as a file of samples (the
// null device with its capture fed from a file), read on our own capture
// thread at 256-frame periods. Its frame clock is the frames read, so the
// strokes must come out at the very frames planted.
TEST(MicrophoneOverAlsa, HearsAPadTakeFromADefinedDevice) {
    test::TakeRecipe recipe = test::takeRecipes().front();
    recipe.sampleRate = 48000;
    const test::BuiltTake built = test::buildTake(recipe);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString samples = folder.filePath(QStringLiteral("take.raw"));
    {
        QFile file(samples);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(built.samples.data()),
                   static_cast<qint64>(built.samples.size() * sizeof(float)));
    }
    const QByteArray definition = QStringLiteral("pcm.take { type file slave.pcm { type null } file \"/dev/null\" "
                                                 "infile \"%1\" format raw }\n")
                                      .arg(samples)
                                      .toUtf8();
    QString error;
    const std::unique_ptr<AlsaCapture> capture =
        AlsaCapture::openDefined(definition, QStringLiteral("take"), OnsetDetector::Settings{}, 256, &error);
    ASSERT_TRUE(capture) << error.toStdString();
    EXPECT_EQ(capture->sampleRate(), 48000);
    EXPECT_EQ(capture->periodFrames(), 256);
    std::vector<CapturedOnset> heard;
    const auto drain = [&] {
        capture->collectWake();
        CapturedOnset onset;
        while (capture->pop(&onset))
            heard.push_back(onset);
    };
    capture->watch(drain);
    // The file is read as fast as it goes: the last stroke is the event.
    const double lastPlantedMs = built.plantedMs.back();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return (!heard.empty() && static_cast<double>(heard.back().serverFrame) / 48.0 >= lastPlantedMs - 20) ||
                   !capture->lostReason().isEmpty();
        },
        60'000))
        << heard.size() << " of " << built.plantedMs.size() << "; " << capture->lostReason().toStdString();
    drain();
    EXPECT_EQ(capture->droppedOnsets(), 0u);
    std::vector<double> heardMs;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const double at = 1000.0 * static_cast<double>(heard[i].serverFrame) / 48000.0;
        if (at > built.plantedMs.front() - 100)
            heardMs.push_back(at);
        // A file is read as fast as it goes, so only the frames say when.
        if (i > 0) {
            EXPECT_GT(heard[i].serverFrame, heard[i - 1].serverFrame);
        }
    }
    EXPECT_TRUE(capture->lostReason().isEmpty()) << capture->lostReason().toStdString();
    const test::DetectionFigures figures = test::compare(built.plantedMs, heardMs);
    std::printf("ALSA pad take: %zu strokes planted, %.1f %% found, %.1f %% false, mean error %+.2f ms\n",
                built.plantedMs.size(), figures.foundPercent, figures.falsePercent, figures.meanErrorMs);
    EXPECT_GE(figures.foundPercent, 97.0);
    EXPECT_LE(figures.falsePercent, 2.0);
    EXPECT_LE(std::abs(figures.meanErrorMs), 3.0);
}

TEST(MicrophoneOverAlsa, ADeviceThatDoesNotOpenIsSaidByName) {
    QString error;
    EXPECT_FALSE(AlsaCapture::open(QStringLiteral("no-such-microphone"), OnsetDetector::Settings{}, 256, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("no-such-microphone does not open"))) << error.toStdString();
}

} // namespace
} // namespace quintavo
