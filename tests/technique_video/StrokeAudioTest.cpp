/*
 * Checks renderStrokeAudio, which turns a stroke timeline and the shipped font into stereo 16-bit
 * little-endian PCM of one loop, 4 bytes per sample frame. Bass-drum timelines from timelineWith
 * go through a VideoClock, and the tests read the left channel of the result. They check that each
 * stroke starts sounding right at its video frame's first sample, that sound ringing at the loop's
 * end is heard at its start, and that a missing font is an error naming the path.
 */
#include "StrokeAudio.h"

#include "platform/Bundle.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// index counts frames of 4 bytes, left sample first. The caller must keep it inside pcm.
qint16 leftSample(const QByteArray& pcm, qint64 index) {
    return qFromLittleEndian<qint16>(pcm.constData() + index * 4);
}

// The first sample from `from` on whose level passes the threshold.
qint64 firstLoud(const QByteArray& pcm, qint64 from, qint64 to, int threshold) {
    // The level must strictly exceed the threshold. The search returns -1 when nothing in [from,
    // to) does.
    for (qint64 index = from; index < to; ++index)
        if (std::abs(leftSample(pcm, index)) > threshold)
            return index;
    return -1;
}

// A 60-beat-a-minute loop of 4 bars × 4 beats × 480 ticks = 7680 ticks. Every stroke is the same
// bass-drum note: channel 2, note 36, velocity 120, 60 ticks long.
StrokeTimeline timelineWith(std::vector<int> ticks) {
    StrokeTimeline timeline;
    timeline.tempo = 60;
    timeline.loopTicks = 4 * 4 * 480;
    for (const int tick : ticks) {
        VideoStroke stroke;
        stroke.tick = tick;
        stroke.code = QStringLiteral("bd");
        stroke.limb = Limb::rightFoot;
        stroke.channel = 2;
        stroke.note = 36;
        stroke.velocity = 120;
        stroke.lengthTicks = 60;
        timeline.strokes.push_back(stroke);
    }
    return timeline;
}

TEST(StrokeAudio, EachStrokeSoundsFromTheFirstSampleOfItsFrame) {
    const std::optional<QString> font = Bundle::pathForResource(QStringLiteral("quintavo"), QStringLiteral("sf2"));
    ASSERT_TRUE(font);
    // Ticks 960 and 4800 are beats 2 and 10, both on frame boundaries at this tempo.
    const StrokeTimeline timeline = timelineWith({960, 4800});
    const VideoClock clock(60, 1);
    QString error;
    const std::optional<QByteArray> pcm = renderStrokeAudio(timeline, clock, *font, &error);
    ASSERT_TRUE(pcm) << qPrintable(error);
    const qint64 samples = clock.sampleAt(timeline.loopTicks);
    // One 4-byte frame for each sample the clock gives the loop, with nothing beyond the loop's
    // end.
    ASSERT_EQ(pcm->size(), samples * 4);
    for (const int tick : {960, 4800}) {
        const qint64 start = clock.sampleAt(tick);
        EXPECT_EQ(start % VideoClock::samplesPerFrame, 0);
        // Quiet up to the stroke's sample, loud within the sample's attack
        // (a few milliseconds; a frame lasts 33).
        EXPECT_EQ(firstLoud(*pcm, start - 4800, start, 200), -1) << tick;
        const qint64 onset = firstLoud(*pcm, start, start + 4800, 2000);
        ASSERT_GE(onset, 0) << tick;
        // The onset must fall within 240 samples of the frame's first sample.
        EXPECT_LT(onset - start, 240) << tick;
    }
}

TEST(StrokeAudio, WhatRingsAtTheEndOfThePassIsHeardAtItsStart) {
    const std::optional<QString> font = Bundle::pathForResource(QStringLiteral("quintavo"), QStringLiteral("sf2"));
    ASSERT_TRUE(font);
    // One stroke a frame before the loop's end: its sound carries over the
    // seam into the first frames of the pass.
    const StrokeTimeline timeline = timelineWith({4 * 4 * 480 - 16});
    // A null error pointer is accepted.
    const std::optional<QByteArray> pcm = renderStrokeAudio(timeline, VideoClock(60, 1), *font, nullptr);
    ASSERT_TRUE(pcm);
    // No stroke sits at tick 0, so only the tail wrapped over the seam can exceed 1000 in the
    // first 1600 samples.
    EXPECT_GE(firstLoud(*pcm, 0, 1600, 1000), 0);
}

TEST(StrokeAudio, AMissingSoundFontIsAnError) {
    QString error;
    // A font that cannot load makes the result empty, and the error must name the path.
    EXPECT_FALSE(renderStrokeAudio(timelineWith({0}), VideoClock(60, 1), QStringLiteral("/nonexistent.sf2"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("/nonexistent.sf2"))) << qPrintable(error);
}

} // namespace
} // namespace quintavo
