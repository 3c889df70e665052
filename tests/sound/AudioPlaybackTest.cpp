#include "SessionDriver.h"
#include "platform/Console.h"
#include "sound/AudioPlayback.h"

#include "SoundTestSupport.h"
#include "WavFile.h"
#include "sound/MidiGenerator.h"
#include "sound/ShippedSoundFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quintavo {
namespace {

using test::Hit;
using test::lane;

// One bar of every limb, with the bar marker, a crash on channel index 9 and
// note-offs written as note-ons of velocity 0.
MIDI fixtureLanes() {
    MIDI midi;
    midi.leftHand = lane({{480, {0, 38}}, {1440, {0, 38, 40}}});
    midi.leftFoot = lane({{0, {1, 24, 1}}, {960, {1, 44}}});
    midi.rightFoot = lane({{0, {2, 36}}, {960, {2, 36}}});
    midi.rightHand = QByteArray::fromHex("00c303") + lane({{0, {3, 42}}, {240, {3, 42}}, {720, {9, 57}}});
    return midi;
}

struct LimbNote {
    Limb limb;
    int key;
    bool operator==(const LimbNote&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LimbNote& note) {
    return out << rawValue(note.limb).toStdString() << " " << note.key;
}

// What the engine should deliver for a file with the given channels enabled.
std::vector<LimbNote> expectedEvents(const QByteArray& file, const ChannelFlags& enabled) {
    std::vector<LimbNote> notes;
    for (const test::ScheduledNote& note : test::scheduledNotes(file)) {
        const std::optional<Limb> limb = limbForChannel(note.channel);
        const int flag = note.channel <= 5 ? note.channel : 3;
        const bool barMarker = note.channel == 1 && note.key == barMarkerNote;
        if (limb && (enabled[static_cast<size_t>(flag)] || barMarker))
            notes.push_back({*limb, note.key});
    }
    return notes;
}

int threadCount() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QStringList lines(const std::string& captured) {
    return QString::fromStdString(captured).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class AudioPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        ASSERT_FALSE(test::shippedSoundFontPath().isEmpty()) << "resources/quintavo.sf2 is missing";
    }

    void TearDown() override {
        engine.stop();
        engine.midiEventHandler = nullptr;
    }

    QString songFile(const QByteArray& bytes, const QString& name = QStringLiteral("song.mid")) {
        return test::writeFile(directory, name, bytes);
    }

    // The threads of an idle engine. FluidSynth renders with OpenMP, and
    // libgomp keeps the workers of the first rendering for the rest of the
    // process: one play before counting, so that the count is the same
    // whether or not an earlier case in this process has played.
    int idleThreadCount() {
        EXPECT_TRUE(engine.play(songFile(quickSong(), QStringLiteral("first.mid")), true, true, true, true, true, true));
        engine.stop();
        return threadCount();
    }

    // A quick file: count-in bar and two groove bars at 1200 beats per
    // minute, 0.6 s in all.
    static QByteArray quickSong(const MIDI& lanes = fixtureLanes()) {
        return MidiGenerator::generate(lanes, true, 4, 1200, std::nullopt, 0);
    }

    // Plays until the position passes the length, as the lesson screen's
    // tick decides that the file has ended, and collects the events.
    std::vector<LimbNote> playToTheEnd(const QString& path, const ChannelFlags& flags) {
        std::vector<LimbNote> received;
        const QThread* mainThread = QCoreApplication::instance()->thread();
        engine.midiEventHandler = [&](Limb limb, int key) {
            EXPECT_EQ(QThread::currentThread(), mainThread);
            received.push_back({limb, key});
        };
        if (!engine.play(path, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5])) {
            ADD_FAILURE() << "play failed";
            return received;
        }
        EXPECT_TRUE(test::processEventsUntil(
            [&] { return engine.positionMilliseconds() >= engine.lengthMilliseconds() + 50; }, 10'000));
        test::processEventsUntil([] { return false; }, 20);
        engine.midiEventHandler = nullptr;
        return received;
    }

    QTemporaryDir directory;
    test::HeadlessAudioOutput output;
    AudioPlayback realEngine;
    test::SessionDriver engine{realEngine};
};

TEST_F(AudioPlaybackTest, LimbEventsArriveOnTheMainThreadInOrder) {
    const QByteArray song = quickSong();
    const ChannelFlags all{true, true, true, true, true, true};
    const std::vector<LimbNote> received = playToTheEnd(songFile(song), all);
    EXPECT_EQ(received, expectedEvents(song, all));
    // The count-in reaches every limb as note 37, once per beat.
    for (Limb limb : allLimbs)
        EXPECT_EQ(std::count(received.begin(), received.end(), LimbNote{limb, 37}), 4)
            << rawValue(limb).toStdString();
}

// A muted limb is not shown, and a muted right hand takes the crash with it;
// the bar marker still arrives from a muted left foot.
TEST_F(AudioPlaybackTest, MutedLimbProducesNoEvents) {
    const QByteArray song = quickSong();
    const QString path = songFile(song);
    for (int channel = 0; channel < 4; ++channel) {
        ChannelFlags flags{true, true, true, true, false, true};
        flags[static_cast<size_t>(channel)] = false;
        const std::vector<LimbNote> received = playToTheEnd(path, flags);
        const std::vector<LimbNote> expected = expectedEvents(song, flags);
        EXPECT_EQ(received, expected) << "channel " << channel << " muted";
        const Limb mutedLimb = *limbForChannel(channel);
        const auto shown = std::count_if(received.begin(), received.end(), [&](const LimbNote& note) {
            return note.limb == mutedLimb && note.key != barMarkerNote;
        });
        EXPECT_EQ(shown, 0) << "channel " << channel;
    }
    const std::vector<LimbNote> footMuted = playToTheEnd(path, {true, false, true, true, true, true});
    EXPECT_EQ(std::count(footMuted.begin(), footMuted.end(), LimbNote{Limb::leftFoot, barMarkerNote}), 2);
}

TEST_F(AudioPlaybackTest, PlayPrintsItsConsoleLinesAndKnowsTheLengthAtOnce) {
    setConsoleDetail(true);
    const QByteArray song = quickSong();
    const QString path = songFile(song);
    const std::optional<MidiFileLength> length = MidiFileLength::read(song);
    ASSERT_TRUE(length);
    const qint64 expectedLength =
        length->milliseconds(length->longestTrackTicks, length->microsecondsPerQuarter);
    ASSERT_GT(expectedLength, 500);

    testing::internal::CaptureStdout();
    const bool started = engine.play(path, true, true, true, true, true, true);
    const qint64 lengthAtReturn = engine.lengthMilliseconds();
    const QStringList printed = lines(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(started);
    EXPECT_EQ(lengthAtReturn, expectedLength);
    EXPECT_TRUE(engine.isPlaying());
    ASSERT_EQ(printed.size(), 3) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printed[0], QStringLiteral("Playing: ") + path);
    const QByteArray fontBytes = ShippedSoundFont::fileNameBytes(test::shippedSoundFontPath());
    const QRegularExpression sfload(QStringLiteral("^fluid_synth_sfload on \\[(.*)\\] returned: (\\d+)$"));
    const QRegularExpressionMatch match = sfload.match(printed[1]);
    ASSERT_TRUE(match.hasMatch()) << printed[1].toStdString();
    EXPECT_EQ(QStringLiteral("[%1]").arg(match.captured(1)), ShippedSoundFont::bracketedByteList(fontBytes));
    EXPECT_GE(match.captured(2).toInt(), 1);
    EXPECT_EQ(printed[2], QStringLiteral("track length:%1").arg(expectedLength));

    // Without --verbose the sound font's line stays out of the terminal.
    setConsoleDetail(false);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(engine.play(path, true, true, true, true, true, true));
    const QStringList quiet = lines(testing::internal::GetCapturedStdout());
    EXPECT_EQ(quiet, (QStringList{QStringLiteral("Playing: ") + path,
                                  QStringLiteral("track length:%1").arg(expectedLength)}));
}

// An install folder with non-ASCII characters reaches FluidSynth as UTF-8,
// and the console line shows the bytes (negative above 127).
TEST_F(AudioPlaybackTest, LoadsTheSoundFontFromANonAsciiFolder) {
    const QString folder = directory.filePath(QStringLiteral("Klänge für Übungen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(test::shippedSoundFontPath(), folder + QStringLiteral("/quintavo.sf2")));
    const QString path = songFile(quickSong());
    const QByteArray savedResources = qgetenv("QUINTAVO_RESOURCE_DIR");
    qputenv("QUINTAVO_RESOURCE_DIR", folder.toUtf8());
    setConsoleDetail(true);
    testing::internal::CaptureStdout();
    const bool started = engine.play(path, true, true, true, true, true, true);
    const QStringList printed = lines(testing::internal::GetCapturedStdout());
    setConsoleDetail(false);
    qputenv("QUINTAVO_RESOURCE_DIR", savedResources);
    EXPECT_TRUE(started);
    ASSERT_GE(printed.size(), 2);
    const QByteArray fontBytes = (folder + QStringLiteral("/quintavo.sf2")).toUtf8();
    EXPECT_EQ(printed[1], QStringLiteral("fluid_synth_sfload on %1 returned: 1")
                              .arg(ShippedSoundFont::bracketedByteList(fontBytes)));
    EXPECT_TRUE(printed[1].contains(QStringLiteral("-61, -92"))) << "ä as UTF-8";
}

// Each play is a session of its own: the next play ends the one before, whose
// listeners hear nothing more, and a listener destroyed while its session
// plays is simply never called again.
TEST_F(AudioPlaybackTest, EachSessionsHitsReachOnlyItsOwnListeners) {
    const QString path = songFile(quickSong());
    const ChannelFlags all{true, true, true, true, true, true};
    auto first = realEngine.play(path, all);
    ASSERT_TRUE(first);
    std::shared_ptr<PlaybackSession> earlier = std::move(*first);
    int earlierHits = 0;
    int earlierEnds = 0;
    auto* goneListener = new QObject;
    int goneCalls = 0;
    QObject::connect(earlier.get(), &PlaybackSession::hitHeard, [&earlierHits] { ++earlierHits; });
    QObject::connect(earlier.get(), &PlaybackSession::ended, [&earlierEnds] { ++earlierEnds; });
    QObject::connect(earlier.get(), &PlaybackSession::hitHeard, goneListener, [&goneCalls] { ++goneCalls; });
    ASSERT_TRUE(test::processEventsUntil([&] { return earlierHits > 0; }, 10'000));
    delete goneListener;
    const int callsBeforeDelete = goneCalls;

    auto second = realEngine.play(path, all);
    ASSERT_TRUE(second);
    std::shared_ptr<PlaybackSession> later = std::move(*second);
    EXPECT_TRUE(earlier->hasEnded());
    EXPECT_EQ(earlierEnds, 1);
    EXPECT_FALSE(earlier->isPlaying());
    const int earlierHitsAtSwitch = earlierHits;
    int laterHits = 0;
    QObject::connect(later.get(), &PlaybackSession::hitHeard, [&laterHits] { ++laterHits; });
    ASSERT_TRUE(test::processEventsUntil([&] { return laterHits > 8; }, 10'000));
    EXPECT_EQ(earlierHits, earlierHitsAtSwitch);
    EXPECT_EQ(goneCalls, callsBeforeDelete);
    // An ended session changes nothing of the one playing now.
    earlier->setTempo(300);
    earlier->stop();
    EXPECT_TRUE(realEngine.isPlaying());
    EXPECT_EQ(realEngine.state(), EngineState::playing);
    later->stop();
    EXPECT_EQ(realEngine.state(), EngineState::idle);
}

// Whatever the audio thread queued before stop stays with that playback.
TEST_F(AudioPlaybackTest, StopDropsHitsNotYetDelivered) {
    std::vector<LimbNote> received;
    engine.midiEventHandler = [&](Limb limb, int key) { received.push_back({limb, key}); };
    // Control: the same wait without a stop does leave hits waiting for the
    // event loop, so an empty result below means they were dropped.
    ASSERT_TRUE(engine.play(songFile(quickSong()), true, true, true, true, true, true));
    QThread::msleep(100);
    test::processEventsUntil([&] { return !received.empty(); }, 50);
    ASSERT_FALSE(received.empty()) << "nothing was queued within 100 ms";
    engine.stop();
    test::processEventsUntil([] { return false; }, 50);
    received.clear();

    ASSERT_TRUE(engine.play(songFile(quickSong()), true, true, true, true, true, true));
    // The count-in's first beat is queued within the first audio block; the
    // event loop does not run meanwhile.
    QThread::msleep(100);
    engine.stop();
    test::processEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(received.empty()) << received.size() << " hits after stop";
}

TEST_F(AudioPlaybackTest, NoteOnAnotherChannelIsReportedAndNotShown) {
    MIDI lanes = fixtureLanes();
    lanes.leftHand = lane({{480, {7, 60, 100}}});
    const QByteArray song = quickSong(lanes);
    testing::internal::CaptureStdout();
    const std::vector<LimbNote> received = playToTheEnd(songFile(song), {true, true, true, true, true, true});
    const QStringList printed = lines(testing::internal::GetCapturedStdout());
    EXPECT_EQ(printed.count(QStringLiteral("❌ Other channel: 7 60 100")), 2);
    EXPECT_EQ(received, expectedEvents(song, {true, true, true, true, true, true}));
}

TEST_F(AudioPlaybackTest, SetTempoWhileIdleChangesNothing) {
    engine.stop();
    const int tempoBefore = engine.bpm();
    engine.setTempo(tempoBefore + 17);
    EXPECT_EQ(engine.bpm(), tempoBefore);
    EXPECT_EQ(engine.positionMilliseconds(), 0);
    EXPECT_EQ(engine.lengthMilliseconds(), 0);

    // The next file plays at its own tempo.
    const QByteArray song = MidiGenerator::generate(fixtureLanes(), true, 4, 120, std::nullopt, 2);
    ASSERT_TRUE(engine.play(songFile(song), true, true, true, true, true, true));
    const std::optional<MidiFileLength> length = MidiFileLength::read(song);
    EXPECT_EQ(engine.lengthMilliseconds(), length->milliseconds(length->longestTrackTicks, 500'000));
}

// Where the kicks of a recording begin, in frames: a rise above a third of
// the loudest sample after a quiet stretch.
std::vector<qint64> kickOnsets(const test::WavFile& wav) {
    const std::vector<float> magnitude = wav.monoMagnitude();
    const float loudest = *std::max_element(magnitude.begin(), magnitude.end());
    const float threshold = loudest / 3;
    const auto quietFrames = static_cast<qint64>(wav.sampleRate / 10);
    std::vector<qint64> onsets;
    qint64 lastLoud = -quietFrames;
    for (qint64 i = 0; i < static_cast<qint64>(magnitude.size()); ++i) {
        if (magnitude[static_cast<std::size_t>(i)] < threshold)
            continue;
        if (i - lastLoud >= quietFrames)
            onsets.push_back(i);
        lastLoud = i;
    }
    return onsets;
}

// A tempo change while playing changes the rate at once: the length and the
// position are counted at the new tempo, and in the sound itself the kicks
// come twice as often. The rate is measured in the recording's frames, so a
// busy machine cannot move it.
TEST_F(AudioPlaybackTest, SetTempoDuringPlayChangesTheRate) {
    const QString recording = directory.filePath(QStringLiteral("tempo.wav"));
    test::HeadlessAudioOutput toFile(recording);
    MIDI kicks; // two kicks a bar: one a second at 120, two at 240
    kicks.leftFoot = lane({{0, {1, 24, 1}}});
    kicks.rightFoot = lane({{0, {2, 36}}, {960, {2, 36}}});
    const QByteArray song = MidiGenerator::generate(kicks, false, 4, 120, std::nullopt, 2);
    ASSERT_TRUE(engine.play(songFile(song), false, false, true, false, false, false));
    const qint64 lengthAt120 = engine.lengthMilliseconds();
    ASSERT_TRUE(test::processEventsUntil([&] { return engine.positionMilliseconds() >= 2500; }, 20'000));

    engine.setTempo(240);
    EXPECT_EQ(engine.bpm(), 240);
    EXPECT_EQ(engine.lengthMilliseconds(), lengthAt120 / 2);
    // Counted at the new tempo, the 2.5 s of file played so far are at
    // least 1.25 s.
    const qint64 after = engine.positionMilliseconds();
    EXPECT_GE(after, 1250);
    ASSERT_TRUE(test::processEventsUntil([&] { return engine.positionMilliseconds() >= after + 2500; }, 20'000));
    engine.stop();

    QString error;
    const std::optional<test::WavFile> wav = test::WavFile::read(recording, &error);
    ASSERT_TRUE(wav) << error.toStdString();
    const std::vector<qint64> onsets = kickOnsets(*wav);
    ASSERT_GE(onsets.size(), 6U);
    // One 64-frame block either way: FluidSynth starts notes on block edges.
    const double second = wav->sampleRate;
    EXPECT_NEAR(static_cast<double>(onsets[1] - onsets[0]), second, 130);
    EXPECT_NEAR(static_cast<double>(onsets.back() - onsets[onsets.size() - 2]), second / 2, 130);
}

TEST_F(AudioPlaybackTest, RefusedTempoIsReportedAndTheOldOneKept) {
    ASSERT_TRUE(engine.play(songFile(MidiGenerator::generate(fixtureLanes(), true, 4, 120, std::nullopt, 2)),
                            true, true, true, true, true, true));
    const qint64 lengthAt120 = engine.lengthMilliseconds();
    engine.setTempo(240);
    ASSERT_EQ(engine.lengthMilliseconds(), lengthAt120 / 2);
    for (const int refused : {0, -60}) {
        testing::internal::CaptureStdout();
        engine.setTempo(refused);
        const QStringList printed = lines(testing::internal::GetCapturedStdout());
        ASSERT_EQ(printed.size(), 1) << refused;
        EXPECT_TRUE(printed[0].startsWith(QStringLiteral("❌ fluid_player_set_bpm returned: "))) << refused;
        // The tempo in use stays 240, not the file's 120 nor the refused value.
        EXPECT_EQ(engine.lengthMilliseconds(), lengthAt120 / 2) << refused;
        EXPECT_TRUE(engine.isPlaying()) << refused;
    }
}

TEST_F(AudioPlaybackTest, SetChannelMutedIgnoresChannelsOutsideZeroToFive) {
    // Mutes belong to a session.
    ASSERT_TRUE(engine.play(songFile(quickSong()), true, true, true, true, true, true));
    for (int channel = 0; channel < 6; ++channel)
        engine.setChannelMuted(false, channel);
    for (int channel : {-1, 6, 9, 13, 100})
        engine.setChannelMuted(true, channel);
    for (int channel = 0; channel < 6; ++channel)
        EXPECT_TRUE(engine.isChannelEnabled(channel)) << channel;
    engine.setChannelMuted(true, 4);
    EXPECT_FALSE(engine.isChannelEnabled(4));
    EXPECT_TRUE(engine.isChannelEnabled(3));
}

// Each play builds a new synthesizer, player and driver and releases the old
// ones: the audio thread count stays at one driver's worth.
TEST_F(AudioPlaybackTest, PlayingTwiceLeavesOneDriverAndStopReleasesIt) {
    const int idleThreads = idleThreadCount();
    const QString path = songFile(quickSong());
    ASSERT_TRUE(engine.play(path, true, true, true, true, true, true));
    const int playingThreads = threadCount();
    EXPECT_GT(playingThreads, idleThreads);
    ASSERT_TRUE(engine.play(path, true, true, true, true, true, true));
    EXPECT_EQ(threadCount(), playingThreads);
    EXPECT_TRUE(engine.isPlaying());
    engine.stop();
    EXPECT_EQ(threadCount(), idleThreads);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(engine.positionMilliseconds(), 0);
    EXPECT_EQ(engine.lengthMilliseconds(), 0);
    engine.stop();
    EXPECT_FALSE(engine.isPlaying());
}

TEST_F(AudioPlaybackTest, IsPlayingBecomesFalseAfterTheFilesEnd) {
    // Short sounds only: FluidSynth lets the last ones ring out before it
    // reports the end, and a crash rings for seconds.
    MIDI lanes;
    lanes.rightFoot = lane({{0, {2, 36}}});
    ASSERT_TRUE(engine.play(songFile(quickSong(lanes)), true, true, true, true, true, true));
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(test::processEventsUntil([&] { return !engine.isPlaying(); }, 15'000));
    EXPECT_GE(engine.positionMilliseconds(), engine.lengthMilliseconds());
}

// Without a working audio output play says so once, leaves nothing running
// and reports the failure, instead of a silent "playing" forever.
TEST_F(AudioPlaybackTest, MissingAudioOutputLeavesTheEngineIdle) {
    struct Case {
        const char* name;
        QString driver;
        QString file;
    };
    const std::vector<Case> cases{
        {"output file in a folder that does not exist", QStringLiteral("file"),
         QStringLiteral("/nonexistent/quintavo/out.wav")},
        {"a driver this FluidSynth lacks", QStringLiteral("nonesuch"), QString()},
    };
    const QString path = songFile(quickSong());
    const int idleThreads = idleThreadCount();
    for (const Case& c : cases) {
        test::HeadlessAudioOutput brokenOutput(c.file, c.driver);
        testing::internal::CaptureStdout();
        const bool started = engine.play(path, true, true, true, true, true, true);
        const QStringList printed = lines(testing::internal::GetCapturedStdout());
        EXPECT_FALSE(started) << c.name;
        EXPECT_FALSE(engine.isPlaying()) << c.name;
        EXPECT_EQ(engine.lengthMilliseconds(), 0) << c.name;
        EXPECT_EQ(threadCount(), idleThreads) << c.name;
        ASSERT_FALSE(printed.isEmpty()) << c.name;
        EXPECT_TRUE(printed.last().startsWith(QStringLiteral("❌ No audio output: ") + c.driver + QStringLiteral(": ")))
            << printed.last().toStdString();
        EXPECT_EQ(printed.filter(QRegularExpression(QStringLiteral("^❌ "))).size(), 1) << c.name;
        EXPECT_TRUE(printed.filter(QStringLiteral("track length:")).isEmpty()) << c.name;
        ASSERT_TRUE(engine.lastOutputProblem().has_value()) << c.name;
        EXPECT_EQ(engine.lastOutputProblem()->driver, c.driver) << c.name;
        EXPECT_FALSE(engine.lastOutputProblem()->whilePlaying) << c.name;
    }
}

TEST_F(AudioPlaybackTest, UnreadableFileIsReportedAndNothingPlays) {
    const QString missing = directory.filePath(QStringLiteral("missing.mid"));
    const QString notMidi = songFile(QByteArray("not a MIDI file"), QStringLiteral("text.mid"));
    for (const QString& path : {missing, notMidi}) {
        testing::internal::CaptureStdout();
        const bool started = engine.play(path, true, true, true, true, true, true);
        const QStringList printed = lines(testing::internal::GetCapturedStdout());
        EXPECT_FALSE(started);
        EXPECT_FALSE(engine.isPlaying());
        ASSERT_EQ(printed.size(), 2);
        EXPECT_TRUE(printed[1].startsWith(QStringLiteral("❌ Couldn't read the MIDI file ") + path))
            << printed[1].toStdString();
    }
}

} // namespace
} // namespace quintavo
