/*
 * Tests buildTimeline, which turns a VideoSource's step strings and sticking into ticked strokes.
 * Each stroke carries a limb, kind, channel, note, velocity and length, or the call fails with a
 * Diagnostics entry. sourceWith fixes four 4/4 bars at a given tempo, so 7680 ticks are shared
 * among each voice's steps, and voice builds one voice line. The VideoClock cases pin how ticks
 * map to 30-a-second frames and their first samples. The last test checks that mirroredForLeftHand
 * swaps hands and sounds, undoes itself when applied twice, and refuses the ride.
 */
#include "StrokeTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quintavo {
namespace {

// A source with a rhythm of four 4/4 bars at a tempo, for timeline tests.
VideoSource sourceWith(int tempo, const QList<VideoVoice>& voices, const QString& sticking = {}) {
    VideoSource source;
    source.file = QStringLiteral("test.video");
    source.name = QStringLiteral("Technique-Test");
    source.title = QStringLiteral("Test");
    source.tempo = tempo;
    // Four bars at 480 ticks a beat give loopTicks 7680: 32 steps are 240 ticks each, and 4 steps
    // are 1920.
    source.bars = 4;
    source.voices = voices;
    source.sticking = sticking;
    return source;
}

VideoVoice voice(const char* code, const char* steps, std::optional<Limb> limb = std::nullopt) {
    return VideoVoice{QString::fromLatin1(code), limb, QString::fromLatin1(steps), 1};
}

TEST(StrokeTimeline, StepsBecomeTicksAndTheStickingPicksTheHand) {
    // Eighths over four bars: 32 steps of 240 ticks.
    const VideoSource source =
        sourceWith(60, {voice("sn", "DttuDttuDttuDttuDttuDttuDttuDttg")},
                   QStringLiteral("RLRLRLRLRLRLRLRLRLRLRLRLRLRLRL--"));
    Diagnostics diagnostics;
    const std::optional<StrokeTimeline> timeline = buildTimeline(source, &diagnostics);
    // value(0) instead of first() still prints something when no diagnostic was written.
    ASSERT_TRUE(timeline) << qPrintable(diagnostics.value(0).text());
    ASSERT_EQ(timeline->strokes.size(), 32U);
    EXPECT_EQ(timeline->loopTicks, 4 * 4 * 480);
    struct Expected {
        std::size_t index;
        int tick;
        Limb limb;
        StrokeKind kind;
        int note;
        int velocity;
    };
    // Step 0 'D' with R gives tick 0. Step 1 't' with L gives 240, step 3 'u' gives 3 × 240 = 720,
    // and step 31 'g' gives 7440.
    const Expected cases[] = {
        {0, 0, Limb::rightHand, StrokeKind::down, 40, 120},  // the snare accent
        {1, 240, Limb::leftHand, StrokeKind::tap, 38, 45},
        {3, 720, Limb::leftHand, StrokeKind::up, 38, 45},
        // No sticking under the last steps: the snare's usual hand, and the
        // left hand's ghost-note sound.
        {31, 7440, Limb::leftHand, StrokeKind::ghost, 52, 35},
    };
    for (const Expected& e : cases) {
        const VideoStroke& stroke = timeline->strokes.at(e.index);
        EXPECT_EQ(stroke.tick, e.tick) << e.index;
        EXPECT_EQ(stroke.limb, e.limb) << e.index;
        EXPECT_EQ(stroke.kind, e.kind) << e.index;
        EXPECT_EQ(stroke.note, e.note) << e.index;
        EXPECT_EQ(stroke.velocity, e.velocity) << e.index;
        // Only hands play here: the right hand is on channel 3 and the left on 0.
        EXPECT_EQ(stroke.channel, stroke.limb == Limb::rightHand ? 3 : 0) << e.index;
    }
}

// Each limb's voice uses its own channel and note set, and two kinds of one voice can differ in
// note.
TEST(StrokeTimeline, EachLimbPlaysItsOwnNotes) {
    const VideoSource source = sourceWith(60, {voice("click", "Xxxx"), voice("bd", "xgxg"), voice("hf", "hxhX"),
                                               voice("hh", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxo"), voice("sw", "xxxx")});
    Diagnostics diagnostics;
    const std::optional<StrokeTimeline> timeline = buildTimeline(source, &diagnostics);
    ASSERT_TRUE(timeline) << qPrintable(diagnostics.value(0).text());
    // The first stroke of a voice and kind, or null when there is none; the ASSERT_NE below relies
    // on that.
    auto first = [&](const char* code, StrokeKind kind) -> const VideoStroke* {
        for (const VideoStroke& stroke : timeline->strokes)
            if (stroke.code == QLatin1String(code) && stroke.kind == kind)
                return &stroke;
        return nullptr;
    };
    struct Case {
        const char* code;
        StrokeKind kind;
        int channel;
        int note;
        bool silent;
    };
    // The hi-hat heel still makes a stroke, but a silent one, with velocity 0 and note 0.
    const Case cases[] = {
        {"click", StrokeKind::accent, 4, 37, false}, {"bd", StrokeKind::normal, 2, 36, false},
        {"bd", StrokeKind::ghost, 2, 35, false},     {"hf", StrokeKind::heel, 1, 0, true},
        {"hf", StrokeKind::accent, 1, 44, false},    {"hh", StrokeKind::open, 3, 46, false},
        {"sw", StrokeKind::normal, 0, 58, false},
    };
    for (const Case& c : cases) {
        const VideoStroke* stroke = first(c.code, c.kind);
        ASSERT_NE(stroke, nullptr) << c.code;
        EXPECT_EQ(stroke->channel, c.channel) << c.code;
        EXPECT_EQ(stroke->note, c.note) << c.code;
        EXPECT_EQ(stroke->velocity == 0, c.silent) << c.code;
    }
    // The sweep sounds on until just before the next one; a stroke is
    // released after 60 ticks.
    EXPECT_EQ(first("sw", StrokeKind::normal)->lengthTicks, 440);
    EXPECT_EQ(first("bd", StrokeKind::normal)->lengthTicks, 60);
}

TEST(StrokeTimeline, RefusesWhatTheVideoCannotShow) {
    struct Case {
        const char* what;
        VideoSource source;
        const char* message;
    };
    const Case cases[] = {
        // At 64 beats a minute an eighth note lasts 14.06 frames.
        {"a stroke between frames", sourceWith(64, {voice("sn", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")}),
         "falls between two video frames"},
        {"too short a loop", sourceWith(120, {voice("sn", "xxxx")}), "it must last 15 to 60 s"},
        {"a hand the ride does not have", sourceWith(60, {voice("ride", "xxxx", Limb::leftHand)}),
         "the left hand plays no ride"},
        {"a foot with a hand", sourceWith(60, {voice("bd", "xxxx", Limb::rightHand)}), "feet take no hand suffix"},
        {"open on the snare", sourceWith(60, {voice("sn", "oooo")}), "no open stroke"},
        {"heel on the snare", sourceWith(60, {voice("sn", "hhhh")}), "the hi-hat foot line only"},
        {"an unknown stroke", sourceWith(60, {voice("sn", "xxzx")}), "unknown stroke \"z\" at step 3"},
        {"steps that do not fit", sourceWith(60, {voice("sn", "xxxxxxx")}), "do not divide"},
        {"two strokes of one hand at once", sourceWith(60, {voice("sn", "xxxx"), voice("sn", "x---", Limb::leftHand)}),
         "plays two strokes at once"},
    };
    for (const Case& c : cases) {
        Diagnostics diagnostics;
        EXPECT_FALSE(buildTimeline(c.source, &diagnostics)) << c.what;
        ASSERT_FALSE(diagnostics.isEmpty()) << c.what;
        // Only the first diagnostic is checked, by its message fragment.
        EXPECT_TRUE(diagnostics.first().message.contains(QLatin1String(c.message)))
            << c.what << ": " << qPrintable(diagnostics.first().text());
    }
    // At 30 beats a minute, 16 beats are 32 s and allowed, but the half-speed variant doubles that
    // to 64 s.
    VideoSource slow = sourceWith(30, {voice("sn", "xxxx")});
    slow.hasSlowVariant = true; // 32 s, twice that is too long
    Diagnostics diagnostics;
    EXPECT_FALSE(buildTimeline(slow, &diagnostics));
    EXPECT_TRUE(diagnostics.value(0).message.contains(QLatin1String("half-speed loop")));
}

TEST(VideoClock, StrokesOnFramesStartOnTheFramesFirstSample) {
    struct Case {
        int tempo;
        int slowdown;
        int tick;
        bool onFrame;
        int frame;
    };
    // At 60, tick 240 is 0.5 s, frame 15. At 75, 160 ticks are a third of 0.8 s, 0.267 s, frame 8.
    // At 64, 0.469 s is 14.06 frames and truncates to 14. Tick 7680 is 16 s, frame 480.
    const Case cases[] = {
        {60, 1, 240, true, 15},  // an eighth at 60: half a second
        {60, 2, 240, true, 30},  // at half speed, twice as many frames
        {50, 1, 120, true, 9},   // a sixteenth at 50: 0.3 s
        {75, 1, 160, true, 8},   // a triplet eighth at 75
        {64, 1, 240, false, 14}, // 14.06 frames
        {60, 1, 7680, true, 480},
    };
    for (const Case& c : cases) {
        const VideoClock clock(c.tempo, c.slowdown);
        EXPECT_EQ(clock.isOnFrame(c.tick), c.onFrame) << c.tempo << " " << c.tick;
        EXPECT_EQ(clock.frameAt(c.tick), c.frame) << c.tempo << " " << c.tick;
        if (c.onFrame) {
            EXPECT_EQ(clock.sampleAt(c.tick), qint64(c.frame) * VideoClock::samplesPerFrame) << c.tempo;
            // On a frame, tickAtFrame inverts frameAt exactly.
            EXPECT_DOUBLE_EQ(clock.tickAtFrame(c.frame), c.tick) << c.tempo;
        }
    }
}

TEST(StrokeTimeline, TheLeftHandedRhythmSwapsHandsAndTheirSounds) {
    const VideoSource source =
        sourceWith(60, {voice("sn", "Xgxg"), voice("bd", "x-x-"), voice("click", "xxxx")}, QStringLiteral("RLRL"));
    const std::optional<StrokeTimeline> timeline = buildTimeline(source, nullptr);
    ASSERT_TRUE(timeline);
    QString error;
    const std::optional<StrokeTimeline> mirrored = mirroredForLeftHand(*timeline, &error);
    ASSERT_TRUE(mirrored) << qPrintable(error);
    ASSERT_EQ(mirrored->strokes.size(), timeline->strokes.size());
    for (std::size_t index = 0; index < timeline->strokes.size(); ++index) {
        const VideoStroke& before = timeline->strokes[index];
        const VideoStroke& after = mirrored->strokes[index];
        EXPECT_EQ(after.tick, before.tick);
        EXPECT_EQ(after.kind, before.kind);
        if (before.limb == Limb::rightHand)
            EXPECT_EQ(after.limb, Limb::leftHand);
        else if (before.limb == Limb::leftHand)
            EXPECT_EQ(after.limb, Limb::rightHand);
        else
            EXPECT_EQ(after.limb, before.limb) << "feet and the click stay";
    }
    // The left hand's ghost is its own soft snare sound (52); in the right
    // hand it becomes the right hand's soft snare (38).
    const auto ghostIndex = static_cast<std::size_t>(
        std::find_if(timeline->strokes.begin(), timeline->strokes.end(),
                     [](const VideoStroke& s) { return s.kind == StrokeKind::ghost; }) -
        timeline->strokes.begin());
    ASSERT_LT(ghostIndex, timeline->strokes.size());
    const VideoStroke& ghost = mirrored->strokes[ghostIndex];
    ASSERT_EQ(timeline->strokes[ghostIndex].note, 52);
    EXPECT_EQ(ghost.note, 38);
    EXPECT_EQ(ghost.channel, 3);
    // Mirroring twice must restore every note and limb of the original.
    const std::optional<StrokeTimeline> twice = mirroredForLeftHand(*mirrored, nullptr);
    ASSERT_TRUE(twice);
    for (std::size_t index = 0; index < timeline->strokes.size(); ++index) {
        EXPECT_EQ(twice->strokes[index].note, timeline->strokes[index].note);
        EXPECT_EQ(twice->strokes[index].limb, timeline->strokes[index].limb);
    }

    // The ride is played only by the right hand, so its mirror has no hand to go to and the call
    // fails with that message.
    const std::optional<StrokeTimeline> ride = buildTimeline(sourceWith(60, {voice("ride", "xxxx")}), nullptr);
    ASSERT_TRUE(ride);
    EXPECT_FALSE(mirroredForLeftHand(*ride, &error));
    EXPECT_TRUE(error.contains(QLatin1String("left hand plays no ride"))) << qPrintable(error);
}

} // namespace
} // namespace quintavo
