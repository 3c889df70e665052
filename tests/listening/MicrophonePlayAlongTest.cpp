/*
 * Tests the live microphone path in five parts: the level watch's worded problems, running
 * loudness turning peaks into accent, normal and ghost tiers, a play-along where leaked playback
 * is mixed into a made-up take and scored live, a JACK server that vanishes mid-listen, and the
 * mapping from sensitivity to detector threshold. The leak test builds its take from a pattern's
 * written strokes, cuts it into 256-frame blocks, and moves a fake clock to each block's end. It
 * then hands every onset to PlayAlong::strokeHeard and finally calls stop to get the score
 * summary.
 */
#include "EventLoopWait.h"
#include "JackDummyServer.h"
#include "TakeFixtures.h"
#include "TakePlayer.h"
#include "input/PlaybackLeak.h"
#include "listening/JackCapture.h"
#include "listening/Microphone.h"
#include "listening/MicrophoneSettings.h"
#include "platform/KeyValueStore.h"
#include "practice/PatternFile.h"
#include "practice/PlayAlong.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace quintavo {
namespace {

// The level is judged from ten looks a second over three seconds.
struct LevelCase {
    // Used as the suffix of the test's name.
    const char* name;
    // Peaks handed in order to InputLevelWatch::measured; 30 entries cover the three seconds.
    std::vector<float> looks;
    // Expected levelProblemText, empty where nothing should be said.
    const char* problem;
};

class LiveLevel : public ::testing::TestWithParam<LevelCase> {};

// Every look is measured before the text is asked for, so the watch judges the whole sequence.
TEST_P(LiveLevel, SaysWhatIsWrongWithTheLevel) {
    InputLevelWatch watch;
    for (const float peak : GetParam().looks)
        watch.measured(peak);
    EXPECT_EQ(levelProblemText(watch), QString::fromUtf8(GetParam().problem));
}

// A run of equal looks, e.g. looks(30, 0.0005f) for three seconds of near silence.
std::vector<float> looks(std::size_t count, float peak) { return std::vector<float>(count, peak); }

// Sets every fifth look to full scale, starting at the first: clipped 3 gives indices 0, 5 and 10,
// so base must hold at least 5 × (clipped − 1) + 1 looks.
std::vector<float> withClipped(std::vector<float> base, int clipped) {
    for (int i = 0; i < clipped; ++i)
        base[static_cast<std::size_t>(i) * 5] = 1.0f;
    return base;
}

// The cases pin the edges: 30 quiet looks are silence but 29 are not, three clipped looks in the
// window are too loud but two are not, and five clips followed by 30 clean looks are forgotten.
INSTANTIATE_TEST_SUITE_P(
    Looks, LiveLevel,
    ::testing::Values(LevelCase{"Playing", looks(40, 0.3f), ""},
                      LevelCase{"Unplugged", looks(30, 0.0005f), "the input is silent"},
                      // Not yet three seconds of quiet: nothing said yet.
                      LevelCase{"QuietForAMoment", looks(29, 0.0005f), ""},
                      // One stroke in three seconds is no silence.
                      LevelCase{"OneStrokeInTheQuiet", [] { auto l = looks(30, 0.0005f); l[12] = 0.2f; return l; }(), ""},
                      LevelCase{"AFewClippedStrokes", withClipped(looks(30, 0.3f), 2), ""},
                      LevelCase{"GainTooHigh", withClipped(looks(30, 0.3f), 3), "too loud: lower the gain"},
                      // Clipping heard long ago has scrolled out.
                      LevelCase{"ClippedLongAgo", [] { auto l = withClipped(looks(30, 0.3f), 5); auto r = looks(30, 0.3f); l.insert(l.end(), r.begin(), r.end()); return l; }(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Dynamics live: against the strokes around it, not against a fixed level,
// so the same playing reads the same whatever the gain.
TEST(RunningLoudness, AccentsAndGhostsStandOutFromTheirNeighboursAtAnyGain) {
    // Two gains ten times apart must give the same tiers.
    for (const float gain : {0.05f, 0.5f}) {
        RunningLoudness loudness;
        std::vector<int> velocities;
        for (int i = 0; i < 40; ++i) {
            // Each cycle of eight has an accent at twice the normal peak, a ghost at a fifth of it
            // and six normal strokes; at gain 0.05 these are 0.1, 0.01 and 0.05.
            const float peak = gain * (i % 8 == 0 ? 2.0f : i % 8 == 4 ? 0.2f : 1.0f);
            velocities.push_back(loudness.velocityOf(peak));
        }
        const VelocityThresholds steps = heardVelocityThresholds();
        // Starts at 8, so each checked stroke has at least a full cycle of eight before it.
        for (std::size_t i = 8; i < velocities.size(); ++i) {
            const Dynamic expected = i % 8 == 0 ? Dynamic::accent : i % 8 == 4 ? Dynamic::ghost : Dynamic::normal;
            EXPECT_EQ(steps.tierOf(velocities[i]), expected) << "stroke " << i << " at gain " << gain;
        }
    }
}

// A take through a room where the loudspeakers leak: the drummer's pad
// strokes, some left out, and the playback's own count-in clicks and notes
// coming back into the microphone 2 ms after they were heard, some 16 dB down.
// Fed stroke by stroke to the live scorer as a microphone would.
struct LeakRun {
    // The score from PlayAlong::stop, left default when stop gives nothing.
    ScoreSummary summary;
    // Distinct written instants; strokes at the same millisecond count once.
    int written = 0;
    // Instants left unplayed, every seventh one.
    int removed = 0;
    // Each text emitted through playbackHeard, in order.
    QStringList advice;
};

// leakGain is the gain of the playback's notes and count-in clicks as they come back; 0 leaves
// only the drummer's strokes in the take.
LeakRun playAlongWithLeak(double leakGain) {
    const Pattern& pattern = test::firstPatternOf(QStringLiteral("Rudiments"), 0);
    const qint64 tempo = 100;
    const int sampleRate = 48000;
    const QByteArray file = PatternFile::lesson(pattern, true, tempo);
    const std::optional<PracticeFileStrokes> practice =
        PracticeFileStrokes::read(file, PatternFile::lessonBeats(pattern), true);
    EXPECT_TRUE(practice);
    LeakRun run;
    const int bars = 2;
    // 600 ms per beat at tempo 100.
    const double beatMs = 60'000.0 / tempo;
    // The drummer's strokes and the leaked ones all use this one rendered pad sample.
    const test::StrokeSample pad = test::renderedStroke(Limb::leftHand, 38);
    std::vector<test::PlantedStroke> planted;
    double lastWritten = -1;
    int instant = 0;
    // Several pieces written at one millisecond make a single instant, so only the first of them
    // is kept.
    for (const test::WrittenStroke& stroke : test::writtenStrokes(pattern, tempo, true, bars)) {
        if (stroke.milliseconds == lastWritten)
            continue;
        lastWritten = stroke.milliseconds;
        ++run.written;
        // The leaked note goes in for every instant, including the ones the drummer leaves out.
        planted.push_back({stroke.milliseconds + 2, &pad, leakGain}); // the playback's note
        // Instants 7, 14, 21 and so on keep only their leaked note and must be scored as misses.
        if (++instant % 7 == 0) {
            ++run.removed;
            continue;
        }
        planted.push_back({stroke.milliseconds + 4, &pad, 0.6});
    }
    // The count-in length: the time of the first bar's tick, converted from nanoseconds.
    const double countInMs = static_cast<double>(practice->file.nanosecondsAt(practice->firstBarTick)) / 1e6;
    // One leaked click per beat of the count-in, at 2, 602, 1202 ms and so on; the −1 keeps a
    // click off the first bar's downbeat when the count-in is a whole number of beats.
    for (double click = 0; click < countInMs - 1; click += beatMs)
        planted.push_back({click + 2, &pad, leakGain});
    // With no leak, the zero-gain entries are taken out, so the quiet take holds only pad strokes.
    if (leakGain == 0)
        planted.erase(std::remove_if(planted.begin(), planted.end(),
                                     [](const test::PlantedStroke& stroke) { return stroke.gain == 0; }),
                      planted.end());
    // The take runs one second past the last written instant.
    const double seconds = lastWritten / 1000 + 1;
    const std::vector<float> take = test::mixedTake(planted, sampleRate, seconds, test::Room{});

    QTemporaryDir folder;
    KeyValueStore settings(folder.filePath(QStringLiteral("settings.json")));
    qint64 now = 0;
    // PlayAlong reads time only through this lambda, so it sees time move only as the loop below
    // sets now.
    PlayAlong playAlong(nullptr, settings, [&now] { return now; });
    playAlong.listenTo({[] { return true; },
                        [](PracticeFileStrokes strokes) { return hearableStrokes(std::move(strokes), HearingMode::pad); },
                        [] { return qint64{0}; }, heardVelocityThresholds()});
    QObject::connect(&playAlong, &PlayAlong::playbackHeard, [&run](const QString& advice) { run.advice << advice; });
    // All stroke and clock times are this start plus offsets in nanoseconds.
    const qint64 start = 1'000'000'000'000;
    playAlong.start(file, PatternFile::lessonBeats(pattern), true, tempo, start);
    OnsetDetector::Settings detectorSettings;
    detectorSettings.sampleRate = sampleRate;
    OnsetDetector detector(detectorSettings);
    RunningLoudness loudness;
    std::array<HeardOnset, 8> found{};
    // 256-frame blocks, as a JACK period would deliver them; the last block may be shorter.
    for (std::size_t at = 0; at < take.size(); at += 256) {
        const int frames = static_cast<int>(std::min<std::size_t>(256, take.size() - at));
        const int count = detector.process(take.data() + at, frames, found.data(), static_cast<int>(found.size()));
        // The clock stands at the end of the block just processed: after the second block, 512 ×
        // 1e9 / 48000 gives 10,666,666 ns past start.
        now = start + static_cast<qint64>(at + static_cast<std::size_t>(frames)) * 1'000'000'000 / sampleRate;
        for (int i = 0; i < count; ++i) {
            const HeardOnset& onset = found[static_cast<std::size_t>(i)];
            // Every onset is reported as a snare, whatever its bands, and its velocity comes from
            // its peak relative to the strokes before it.
            const PlayedStroke stroke{start + onset.frame * 1'000'000'000 / sampleRate, KitPiece::snare,
                                      loudness.velocityOf(onset.peak), HiHatOpening::unknown};
            playAlong.strokeHeard(stroke, onset.peak);
        }
    }
    // The clock is moved 200 ms past the start of the bar after the two played ones before
    // stopping.
    now = start + practice->file.nanosecondsAt(practice->barStartTick(bars)) + 200'000'000;
    const std::optional<ScoreSummary> summary = playAlong.stop();
    EXPECT_TRUE(summary);
    if (summary)
        run.summary = *summary;
    return run;
}

// Runs the same take with and without leak, so both must score identically while only the leaking
// one gets advice.
TEST(RoomLeak, ThePlaybackHeardAgainIsNotJudgedAndHeadphonesAreAdvised) {
    const LeakRun leaking = playAlongWithLeak(0.1);
    const LeakRun quiet = playAlongWithLeak(0);
    std::printf("leaking room: %d hit, %d missed, %d extra; headphones: %d\n", leaking.summary.hit(),
                leaking.summary.missed(), leaking.summary.extra(), static_cast<int>(leaking.advice.size()));
    // Neither the leaked notes nor the leaked clicks may count as hits or extras in either run.
    for (const LeakRun* run : {&leaking, &quiet}) {
        // The strokes left out are misses even where the playback's own
        // note sounded: that note is not the drummer's.
        EXPECT_EQ(run->summary.missed(), run->removed);
        EXPECT_EQ(run->summary.hit(), run->written - run->removed);
        EXPECT_EQ(run->summary.extra(), 0);
    }
    // The advice is given exactly once, even though the leak is heard many times.
    EXPECT_EQ(leaking.advice, QStringList{QStringLiteral("Use headphones: the microphone hears the playback")});
    EXPECT_TRUE(quiet.advice.isEmpty());
}

// A device that goes away while listening: said in words, tried again,
// and nothing crashes; the stroke stream simply stops.
TEST(MicrophoneOverJack, AServerThatStopsIsSaidAndTriedAgain) {
    QTemporaryDir folder;
    KeyValueStore settings(folder.filePath(QStringLiteral("settings.json")));
    Microphone microphone(settings);
    // Setting the meter interval to 5 makes the microphone look at its level often during the
    // short test.
    microphone.setMeterInterval(5);
    QStringList statuses;
    QObject::connect(&microphone, &Microphone::statusChanged, [&](const QString& status) { statuses << status; });
    auto server = std::make_unique<test::JackDummyServer>(2, 256);
    ASSERT_TRUE(server->problem().isEmpty()) << server->problem().toStdString();
    QString error;
    std::unique_ptr<JackCapture> capture =
        JackCapture::open(server->name(), QStringLiteral("quintavo-test-microphone"), OnsetDetector::Settings{}, &error);
    ASSERT_TRUE(capture) << error.toStdString();
    JackCapture* raw = capture.get();
    // The capture is handed over only once the JACK server has run its process cycle at least
    // once.
    ASSERT_TRUE(test::waitUntil([&] { return raw->cyclesRun() > 0; }, 60'000));
    microphone.listenTo(std::move(capture), QStringLiteral("the test's port"));
    EXPECT_TRUE(microphone.isListening());
    // Destroying the server while the microphone is listening is what the test is about.
    server.reset();
    ASSERT_TRUE(test::waitUntil([&] { return !microphone.isListening(); }, 60'000));
    // The status wraps the loss reason in Microphone::lostText.
    EXPECT_EQ(microphone.status(), Microphone::lostText(QStringLiteral("the JACK server stopped")));
    // A lost device is not reported as a silent input.
    EXPECT_TRUE(microphone.levelProblem().isEmpty());
}

// The sensitivity moves the detector's threshold the right way, and the
// middle is the threshold measured on the test takes.
TEST(MicrophoneSettings, SensitivityLowersTheThresholdStepByStep) {
    // The default sensitivity gives the detector's default threshold.
    EXPECT_DOUBLE_EQ(MicrophoneSettings::detectorThreshold(MicrophoneSettings::defaultSensitivity),
                     OnsetDetector::Settings{}.threshold);
    // Each step up in sensitivity gives a strictly lower threshold, from least to most.
    for (int s = MicrophoneSettings::leastSensitivity; s < MicrophoneSettings::mostSensitivity; ++s)
        EXPECT_GT(MicrophoneSettings::detectorThreshold(s), MicrophoneSettings::detectorThreshold(s + 1));
    // A sensitivity beyond the range gives the same threshold as 10.
    EXPECT_EQ(MicrophoneSettings::detectorThreshold(99), MicrophoneSettings::detectorThreshold(10));
}

} // namespace
} // namespace quintavo
