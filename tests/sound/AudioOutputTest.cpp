/*
 * Checks how the audio output is chosen and how it behaves: the order in which command line,
 * environment, stored settings and the launch default decide the driver, the clamping of stored
 * periods, which FluidSynth drivers are offered, the test sound rendered through the file driver,
 * and live playback into dummy JACK and PulseAudio servers that the tests start and stop
 * themselves. Environment variables and the process-wide command-line choice are shared by the
 * whole process, so CleanOutputEnvironment clears them for each case and puts them back
 * afterwards. The live tests drive a real AudioPlayback through a SessionDriver. Any handler a
 * test installs captures that test's locals, so the handler is removed before those locals go
 * away.
 */
#include "sound/AlsaOutput.h"
#include "sound/AudioDriverSelection.h"
#include "sound/AudioOutputs.h"
#include "SessionDriver.h"
#include "sound/AudioPlayback.h"
#include "sound/HeardClock.h"
#include "sound/JackOutput.h"
#include "sound/MidiGenerator.h"
#include "sound/TestSound.h"

#include "JackDummyServer.h"
#include "PulseAudioDummyServer.h"
#include "SoundTestSupport.h"
#include "WavFile.h"
#include "platform/KeyValueStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace quintavo {
namespace {

// Hang guards only: each awaited event normally comes within a second.
constexpr int eventLimitMilliseconds = 20'000;

// The JACK client name the engine of this process is expected to register, e.g. "quintavo-4242"
// for process 4242; the connection listing is filtered by it.
QString engineJackClient() {
    return QStringLiteral("quintavo-%1").arg(QCoreApplication::applicationPid());
}

// The environment variables of the output choice, unset for the test and
// restored afterwards.
class CleanOutputEnvironment {
public:
    // The optional keeps "unset" apart from "set to an empty value", so the destructor can restore
    // either state exactly.
    CleanOutputEnvironment() {
        for (const char* name : names) {
            saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
    }
    ~CleanOutputEnvironment() {
        // saved was filled in the order of names, one entry per name, so index i refers to the
        // same variable in both arrays.
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (saved[i])
                qputenv(names[i], *saved[i]);
            else
                qunsetenv(names[i]);
        }
        // Clearing the process-wide choice with an empty driver and device keeps a command-line
        // case from deciding the cases and tests that run after it.
        AudioDriverSelection::chooseForProcess({}, {});
    }

private:
    // The order of these two names is the order of the entries in saved.
    static constexpr const char* names[] = {AudioDriverSelection::driverVariable,
                                            AudioDriverSelection::deviceVariable};
    std::vector<std::optional<QByteArray>> saved;
};

AudioDriverSelection output(const QString& driver, const QString& device = {}) {
    AudioDriverSelection selection;
    selection.driver = driver;
    selection.device = device;
    // /dev/null means that if the file driver is picked, its output goes nowhere; a test that
    // wants the audio sets its own fileName.
    selection.fileName = QStringLiteral("/dev/null");
    return selection;
}

TEST(AudioDriverSelection, CommandLineThenEnvironmentThenSettingsThenTheLaunchDefault) {
    struct Case {
        const char* name;
        const char* commandLineDriver;
        const char* commandLineDevice;
        const char* environmentDriver;
        const char* environmentDevice;
        const char* storedDriver;
        const char* storedDevice;
        QString driver;
        QString device;
        AudioDriverSelection::Source source;
    };
    using Source = AudioDriverSelection::Source;
    // The expected driver for every case where nothing valid was chosen, worked out once through
    // the same call the program uses.
    const QString launchDefault = AudioOutputs::launchDefault();
    // Read row by row: a stored device without a stored driver counts as no choice, an environment
    // driver drops the stored device instead of borrowing it, and an empty command-line device
    // gives an empty device even when other sources name one.
    const std::vector<Case> cases{
        {"nothing chosen", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, launchDefault, {},
         Source::launchDefault},
        {"stored driver and device", nullptr, nullptr, nullptr, nullptr, "alsa", "hw:1", "alsa", "hw:1",
         Source::settings},
        {"a stored device alone is no choice", nullptr, nullptr, nullptr, nullptr, nullptr, "hw:1", launchDefault,
         {}, Source::launchDefault},
        {"environment wins over settings, without their device", nullptr, nullptr, "file", nullptr, "alsa",
         "hw:1", "file", {}, Source::environment},
        {"environment device", nullptr, nullptr, "jack", "system:playback_3", "alsa", "hw:1", "jack",
         "system:playback_3", Source::environment},
        {"command line wins over all", "pulseaudio", "", "file", nullptr, "alsa", "hw:1", "pulseaudio", {},
         Source::commandLine},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty environment and a fresh settings file; both are undone
        // when the case's loop body ends.
        CleanOutputEnvironment clean;
        QTemporaryDir folder;
        KeyValueStore store(folder.filePath(QStringLiteral("settings.json")));
        if (c.storedDriver)
            store.setValue(QString::fromLatin1(AudioDriverSelection::storedDriverKey), QString::fromUtf8(c.storedDriver));
        if (c.storedDevice)
            store.setValue(QString::fromLatin1(AudioDriverSelection::storedDeviceKey), QString::fromUtf8(c.storedDevice));
        if (c.environmentDriver)
            qputenv(AudioDriverSelection::driverVariable, c.environmentDriver);
        if (c.environmentDevice)
            qputenv(AudioDriverSelection::deviceVariable, c.environmentDevice);
        // Only a case with a command-line driver calls chooseForProcess, so the other cases test
        // the sources below it.
        if (c.commandLineDriver)
            AudioDriverSelection::chooseForProcess(QString::fromUtf8(c.commandLineDriver),
                                                   QString::fromUtf8(c.commandLineDevice));
        // The resolution under test: the driver, the device and the source that supplied them are
        // all compared.
        const AudioDriverSelection chosen = AudioDriverSelection::current(store);
        EXPECT_EQ(chosen.driver, c.driver) << c.name;
        EXPECT_EQ(chosen.device, c.device) << c.name;
        EXPECT_EQ(chosen.source, c.source) << c.name;
    }
}

TEST(AudioDriverSelection, StoredPeriodsStayWithinTheBufferRange) {
    struct Case {
        QVariant stored;
        int periods;
    };
    // Stored periods are clamped to 2 through 8: unset gives 2, 1 and 0 are raised to 2, 99 is
    // lowered to 8, the string "3" reads as 3, and a string that is no number falls back to 2.
    const std::vector<Case> cases{{QVariant(), 2}, {4, 4}, {8, 8}, {1, 2}, {0, 2}, {99, 8}, {QStringLiteral("3"), 3},
                                  {QStringLiteral("many"), 2}};
    for (const Case& c : cases) {
        QTemporaryDir folder;
        KeyValueStore store(folder.filePath(QStringLiteral("settings.json")));
        if (c.stored.isValid())
            store.setValue(QString::fromLatin1(AudioDriverSelection::storedPeriodsKey), c.stored);
        EXPECT_EQ(AudioDriverSelection::storedPeriods(store), c.periods) << c.stored.toString().toStdString();
    }
}

TEST(AudioOutputs, OnlyDriversOfThisFluidSynthAreOffered) {
    // isBuilt answers from what this FluidSynth was built with, so "file" is present and an
    // invented name is not.
    EXPECT_TRUE(AudioOutputs::isBuilt(QStringLiteral("file")));
    EXPECT_FALSE(AudioOutputs::isBuilt(QStringLiteral("nonesuch")));
    const std::optional<QString> reason = AudioOutputs::unopenableReason(QStringLiteral("nonesuch"));
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->contains(QStringLiteral("no audio driver named \"nonesuch\""))) << reason->toStdString();
    EXPECT_FALSE(AudioOutputs::unopenableReason(QStringLiteral("file")).has_value());
    // The file driver writes; it never becomes the default or the offer.
    EXPECT_FALSE(AudioOutputs::preferenceOrder().contains(QStringLiteral("file")));
}

// A musician's machine runs JACK under the default name and a desktop sound
// server; a test process must reach neither (the test main isolates it), or
// every answer below would depend on them, and libjack, which serves one
// server per process, would mix the user's server up with the tests' own.
TEST(AudioOutputs, ATestProcessReachesNoSoundServerOfTheMachine) {
    // With the test main isolating the process, both server drivers must report a reason, since
    // neither has a server it can reach.
    for (const char* driver : {AudioOutputs::jack, AudioOutputs::pulseAudio}) {
        const std::optional<QString> reason = AudioOutputs::unopenableReason(QString::fromLatin1(driver));
        EXPECT_TRUE(reason.has_value()) << driver << " reached a server the test did not start";
    }
    EXPECT_TRUE(AudioOutputs::devices(QString::fromLatin1(AudioOutputs::jack)).isEmpty());
}

TEST(AudioOutputs, AlsaListsThePlaybackDevicesOfTheCards) {
    // Both the cards file and a card are needed; otherwise ALSA has nothing to list and an empty
    // list would not be a failure.
    if (!QFile::exists(QStringLiteral("/proc/asound/cards")) || !alsa::hasSoundCard())
        GTEST_SKIP() << "no sound card here (/proc/asound/cards is missing or lists none)";
    const QList<AudioDevice> devices = AudioOutputs::devices(QStringLiteral("alsa"));
    ASSERT_FALSE(devices.isEmpty());
    for (const AudioDevice& device : devices) {
        EXPECT_FALSE(device.name.isEmpty());
        // "null" is a sink that discards sound, so it must not appear among the playback devices
        // offered.
        EXPECT_NE(device.name, QStringLiteral("null"));
    }
}

TEST(TestSound, IsOneBarOfMetronomeWithASnareOnTwoAndFour) {
    // Only the first bar of channels 0 and 4 is compared, so later bars and other channels cannot
    // disturb the expectation.
    const QList<test::ScheduledNote> notes = test::scheduledNotes(TestSound::file());
    std::vector<std::pair<qint64, int>> firstBar; // (tick, channel)
    for (const test::ScheduledNote& note : notes)
        if (note.tick < TestSound::beatsPerBar * test::ticksPerBeat && (note.channel == 0 || note.channel == 4))
            firstBar.emplace_back(note.tick, note.channel);
    // Beats fall 480 ticks apart: channel 4 sounds on each of the four beats, and channel 0 joins
    // it on the second and fourth (ticks 480 and 1440), listed before channel 4 at the same tick.
    const std::vector<std::pair<qint64, int>> expected{{0, 4}, {480, 0}, {480, 4}, {960, 4}, {1440, 0}, {1440, 4}};
    EXPECT_EQ(firstBar, expected);
    // Every channel-0 note in the file, not just in the first bar, must be the snare key.
    for (const test::ScheduledNote& note : notes) {
        if (note.channel == 0) {
            EXPECT_EQ(note.key, TestSound::snareNote);
        }
    }
}

// The test sound through the file driver: the bar is rendered into a WAV
// file, and the engine is idle again when it says it is done.
TEST(TestSound, PlaysItsBarAndStops) {
    QTemporaryDir folder;
    const QString wav = folder.filePath(QStringLiteral("test-sound.wav"));
    AudioPlayback engine;
    TestSound sound(engine);
    // The outer optional records that finished arrived at all; the inner one holds the problem,
    // which is empty on success.
    std::optional<std::optional<AudioOutputProblem>> result;
    // Starting at -1 means the later check for a positive value also proves the signal set it.
    qint64 latency = -1;
    QObject::connect(&sound, &TestSound::finished, [&](const std::optional<AudioOutputProblem>& problem, qint64 ns) {
        result = problem;
        latency = ns;
    });
    AudioDriverSelection selection = output(QStringLiteral("file"));
    selection.fileName = wav;
    ASSERT_TRUE(sound.start(selection));
    EXPECT_EQ(engine.outputDriver(), QStringLiteral("file"));
    // The test sound ends by itself, so the test waits for finished instead of stopping the
    // engine.
    ASSERT_TRUE(test::processEventsUntil([&] { return result.has_value(); }, eventLimitMilliseconds));
    EXPECT_FALSE(result->has_value()) << (*result)->detail().toStdString();
    EXPECT_GT(latency, 0);
    // After finished the engine must have released its output and be idle, so a following play
    // starts from nothing.
    EXPECT_TRUE(engine.outputDriver().isEmpty());
    EXPECT_FALSE(engine.isPlaying());
    QString error;
    const std::optional<test::WavFile> audio = test::WavFile::read(wav, &error);
    ASSERT_TRUE(audio.has_value()) << error.toStdString();
    // The recording must last at least one bar; after that, windows of 0.1 s starting every 0.5 s
    // each have to reach a peak above 0.01, one window per beat.
    EXPECT_GE(audio->seconds(), TestSound::barMilliseconds() / 1000.0);
    // Every beat clicks, and beats two and four add the snare.
    for (int beat = 0; beat < TestSound::beatsPerBar; ++beat)
        EXPECT_GT(audio->peak(beat * 0.5, beat * 0.5 + 0.1), 0.01) << "beat " << beat + 1 << " is silent";
}

// Live playback through a real sound server: the shipped sound font, a file
// of kicks, and an engine of its own.
class LiveOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Live playback needs the shipped sound font, and the folder holds the generated song
        // files.
        ASSERT_FALSE(test::shippedSoundFontPath().isEmpty());
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        // Handlers set during a test capture that test's locals by reference; clearing them after
        // stop keeps a late callback from touching destroyed variables.
        engine.stop();
        engine.midiEventHandler = nullptr;
        engine.outputLostHandler = nullptr;
    }

    QString song() {
        MIDI midi;
        // Two right-foot kicks, key 36 on channel 2, at ticks 0 and 960; any limb other than the
        // right foot is ignored by playUntilHeard.
        midi.rightFoot = test::lane({{0, {2, 36}}, {960, {2, 36}}});
        return test::writeFile(folder, QStringLiteral("kicks.mid"),
                               MidiGenerator::generate(midi, false, 4, 120, std::nullopt, 2));
    }

    // Plays until the first kick is handed to the screen.
    bool playUntilHeard(const AudioDriverSelection& selection) {
        int kicks = 0;
        engine.midiEventHandler = [&kicks](Limb limb, int) { kicks += limb == Limb::rightFoot ? 1 : 0; };
        // A refused play returns false at once, so a test can tell a failed start from a silent
        // one.
        if (!engine.play(song(), true, true, true, true, false, false, &selection))
            return false;
        // Heard means at least one right-foot event reached the main thread before the limit; the
        // handler is then removed because it refers to the local counter.
        const bool heard = test::processEventsUntil([&] { return kicks > 0; }, eventLimitMilliseconds);
        engine.midiEventHandler = nullptr;
        return heard;
    }
    // An empty device leaves the choice of playback pair to the engine, which the pair test
    // expects to be the first pair.
    bool playUntilHeard(const QString& device) { return playUntilHeard(output(QStringLiteral("jack"), device)); }

    // Stops the server while playing and waits until the engine notices.
    std::vector<AudioOutputProblem> stopWhilePlaying(const std::function<void()>& stopServer, QString* printed) {
        std::vector<AudioOutputProblem> lost;
        engine.outputLostHandler = [&lost](const AudioOutputProblem& problem) { lost.push_back(problem); };
        // Stdout is captured across the server stop so the caller can check the engine's console
        // line about the lost output.
        testing::internal::CaptureStdout();
        stopServer();
        // The wait's result is not checked here; callers assert on the number of problems
        // collected instead.
        test::processEventsUntil([&] { return !lost.empty(); }, eventLimitMilliseconds);
        *printed = QString::fromStdString(testing::internal::GetCapturedStdout());
        engine.outputLostHandler = nullptr;
        return lost;
    }

    QTemporaryDir folder;
    AudioPlayback realEngine;
    // Members are built in declaration order, so realEngine exists before the SessionDriver that
    // wraps it, and is destroyed after it.
    test::SessionDriver engine{realEngine};
};

class JackOutputTest : public LiveOutputTest {
protected:
    void SetUp() override {
        // A server that failed to start would make every JACK test fail for a different reason, so
        // its problem is reported first.
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        LiveOutputTest::SetUp();
    }

    // Built after the base members, so each JACK test gets its own running server before SetUp
    // runs.
    test::JackDummyServer server{4};
};

TEST_F(JackOutputTest, ARunningServerOpensAndOffersItsPlaybackPairs) {
    EXPECT_FALSE(AudioOutputs::unopenableReason(QStringLiteral("jack")).has_value());
    // Devices are stereo pairs of playback ports, each named by its first port: 1 with 2, and 3
    // with 4.
    const QList<AudioDevice> expected{{QStringLiteral("system:playback_1"),
                                       QStringLiteral("system:playback_1 + system:playback_2")},
                                      {QStringLiteral("system:playback_3"),
                                       QStringLiteral("system:playback_3 + system:playback_4")}};
    EXPECT_EQ(AudioOutputs::devices(QStringLiteral("jack")), expected);
    // With no desktop sound server here, a running JACK comes first.
    const bool desktopServer = !AudioOutputs::unopenableReason(QStringLiteral("pulseaudio"));
    EXPECT_EQ(AudioOutputs::firstOpeningDriver(), desktopServer ? QStringLiteral("pulseaudio") : QStringLiteral("jack"));

    // Once the server stops, JACK must give the no-server reason, list no devices and no longer be
    // the first opening driver.
    server.stop();
    const std::optional<QString> reason = AudioOutputs::unopenableReason(QStringLiteral("jack"));
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(*reason, QStringLiteral("no JACK server is running"));
    EXPECT_TRUE(AudioOutputs::devices(QStringLiteral("jack")).isEmpty());
    EXPECT_NE(AudioOutputs::firstOpeningDriver(), QStringLiteral("jack"));
}

TEST_F(JackOutputTest, PlaysIntoTheChosenPairAtTheServersRate) {
    struct Case {
        QString device;
        QStringList connections;
    };
    const QString client = engineJackClient();
    // An empty device connects to the first pair; naming playback_3 connects to ports 3 and 4.
    const std::vector<Case> cases{
        {{}, {QStringLiteral("system:playback_1"), QStringLiteral("system:playback_2")}},
        {QStringLiteral("system:playback_3"), {QStringLiteral("system:playback_3"), QStringLiteral("system:playback_4")}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(playUntilHeard(c.device)) << c.device.toStdString();
        EXPECT_EQ(engine.outputDriver(), QStringLiteral("jack"));
        QString reason;
        const std::unique_ptr<jack::OutputLink> observer = jack::OutputLink::open(&reason);
        ASSERT_TRUE(observer) << reason.toStdString();
        QStringList targets;
        // Only the part after " -> " is kept, the target port of each connection the engine's
        // client made.
        for (const QString& connection : observer->engineConnections(client))
            targets.append(connection.section(QStringLiteral(" -> "), 1));
        EXPECT_EQ(targets, c.connections) << c.device.toStdString();
        // What the kit waits out: two of the server's periods, at its rate.
        EXPECT_EQ(engine.outputLatencyNanoseconds(),
                  HeardClock(test::JackDummyServer::sampleRate, server.periodFrames(), 3)
                      .outputLatencyNanoseconds());
        // Stopping before the next case makes each case open its output from scratch.
        engine.stop();
    }
}

TEST_F(JackOutputTest, AMissingPortOrServerIsSaidWithTheDriver) {
    struct Case {
        const char* name;
        QString device;
        bool stopServer;
        QString reason;
    };
    // The no-server case has to come last: stopping the server cannot be undone within this test.
    const std::vector<Case> cases{
        {"no such playback port", QStringLiteral("system:playback_9"), false,
         QStringLiteral("the JACK server has no playback port \"system:playback_9\"")},
        {"no server", {}, true, QStringLiteral("no JACK server is running")},
    };
    for (const Case& c : cases) {
        if (c.stopServer)
            server.stop();
        testing::internal::CaptureStdout();
        const AudioDriverSelection jack = output(QStringLiteral("jack"), c.device);
        EXPECT_FALSE(engine.play(song(), true, true, true, true, true, true, &jack)) << c.name;
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
        // The console line and lastOutputProblem carry the same text, prefixed with the driver.
        EXPECT_TRUE(printed.contains(QStringLiteral("❌ No audio output: jack: ") + c.reason)) << printed.toStdString();
        ASSERT_TRUE(engine.lastOutputProblem().has_value()) << c.name;
        EXPECT_EQ(engine.lastOutputProblem()->detail(), QStringLiteral("jack: ") + c.reason) << c.name;
        // The driver offered next after a failure must never be the one that just failed.
        EXPECT_NE(engine.lastOutputProblem()->nextDriver, std::optional<QString>(QStringLiteral("jack"))) << c.name;
        EXPECT_TRUE(engine.outputDriver().isEmpty()) << c.name;
        EXPECT_FALSE(engine.isPlaying()) << c.name;
    }
}

TEST_F(JackOutputTest, ADriverThatCannotOpenOffersTheRunningServer) {
    // Both skips make the running JACK server the only output that opens, so it has to be the one
    // offered after ALSA fails.
    if (!AudioOutputs::unopenableReason(QStringLiteral("pulseaudio")))
        GTEST_SKIP() << "a PulseAudio or PipeWire server answers here: it would be the offer";
    if (!AudioOutputs::unopenableReason(QStringLiteral("alsa")))
        GTEST_SKIP() << "ALSA opens here, so it cannot show a failing driver";
    testing::internal::CaptureStdout();
    const AudioDriverSelection alsa = output(QStringLiteral("alsa"));
    EXPECT_FALSE(engine.play(song(), true, true, true, true, true, true, &alsa));
    // The captured text is thrown away; capturing only keeps the expected error line out of the
    // test log.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(engine.lastOutputProblem().has_value());
    EXPECT_EQ(engine.lastOutputProblem()->driver, QStringLiteral("alsa"));
    EXPECT_FALSE(engine.lastOutputProblem()->reason.isEmpty());
    EXPECT_EQ(engine.lastOutputProblem()->nextDriver, std::optional<QString>(QStringLiteral("jack")));
}

// The server goes away while playing: the engine notices through JACK's
// own client, stops itself and says so once; nothing hangs, and the next
// play says there is no server.
TEST_F(JackOutputTest, ServerGoingAwayWhilePlayingStopsPlaybackCleanly) {
    ASSERT_TRUE(playUntilHeard(QString()));
    QString printed;
    const std::vector<AudioOutputProblem> lost = stopWhilePlaying([this] { server.stop(); }, &printed);
    // The loss is reported exactly once, although the engine notices it while the song is still
    // playing.
    ASSERT_EQ(lost.size(), 1U);
    EXPECT_EQ(lost.front().detail(), QStringLiteral("jack: the JACK server went away"));
    EXPECT_TRUE(lost.front().whilePlaying);
    EXPECT_TRUE(printed.contains(QStringLiteral("❌ No audio output: jack: the JACK server went away")))
        << printed.toStdString();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(engine.outputDriver().isEmpty());
    // A lost output leaves the engine as a stop would: idle, with no driver and the position back
    // at zero.
    EXPECT_EQ(engine.positionMilliseconds(), 0);
    // A second stop on an engine that stopped itself must do nothing harmful.
    engine.stop();

    testing::internal::CaptureStdout();
    const AudioDriverSelection jack = output(QStringLiteral("jack"));
    // With the server gone, the next play fails at once with the no-server reason instead of the
    // went-away one.
    EXPECT_FALSE(engine.play(song(), true, true, true, true, true, true, &jack));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(engine.lastOutputProblem().has_value());
    EXPECT_EQ(engine.lastOutputProblem()->reason, QStringLiteral("no JACK server is running"));
}

class PulseAudioOutputTest : public LiveOutputTest {
protected:
    void SetUp() override {
        // Without a dummy PulseAudio server there is nothing to test, so the case is skipped, not
        // failed.
        if (!pulse.problem().isEmpty())
            GTEST_SKIP() << pulse.problem().toStdString();
        LiveOutputTest::SetUp();
    }

    test::PulseAudioDummyServer pulse;
};

// The launch default's order, with real servers: PulseAudio (or PipeWire
// serving its protocol) before a running JACK, JACK once it is gone.
TEST_F(PulseAudioOutputTest, ADesktopServerComesBeforeARunningJack) {
    // A JACK server started only for this test, so that both kinds of server are running when the
    // order is checked.
    test::JackDummyServer jack;
    ASSERT_TRUE(jack.problem().isEmpty()) << jack.problem().toStdString();
    EXPECT_FALSE(AudioOutputs::unopenableReason(QStringLiteral("pulseaudio")).has_value());
    EXPECT_EQ(AudioOutputs::firstOpeningDriver(), QStringLiteral("pulseaudio"));
    // Once PulseAudio is stopped, the launch order falls to JACK, and JACK is the next working
    // driver after the stopped one.
    pulse.stop();
    const std::optional<QString> reason = AudioOutputs::unopenableReason(QStringLiteral("pulseaudio"));
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->startsWith(QStringLiteral("no PulseAudio or PipeWire server answers"))) << reason->toStdString();
    EXPECT_EQ(AudioOutputs::firstOpeningDriver(), QStringLiteral("jack"));
    EXPECT_EQ(AudioOutputs::nextWorkingDriver(QStringLiteral("pulseaudio")), std::optional(QStringLiteral("jack")));
}

// A server that stops taking sound (as an unplugged device would) is
// noticed by the stalled stream; playback stops, nothing hangs.
TEST_F(PulseAudioOutputTest, PlaysThroughTheServerAndStopsWhenItGoesAway) {
    ASSERT_TRUE(playUntilHeard(output(QStringLiteral("pulseaudio"))));
    EXPECT_EQ(engine.outputDriver(), QStringLiteral("pulseaudio"));
    // Rendering runs one of the two 1024-frame periods ahead.
    EXPECT_EQ(engine.outputLatencyNanoseconds(),
              HeardClock(engine.sampleRate(), AudioPlayback::periodSize, 2).outputLatencyNanoseconds());
    QString printed;
    const std::vector<AudioOutputProblem> lost = stopWhilePlaying([this] { pulse.stop(); }, &printed);
    // The printed text is attached so that a wrong count shows what the engine reported.
    ASSERT_EQ(lost.size(), 1U) << printed.toStdString();
    EXPECT_EQ(lost.front().driver, QStringLiteral("pulseaudio"));
    EXPECT_TRUE(lost.front().whilePlaying);
    // Only the driver prefix is checked; the reason text for a stalled stream may vary.
    EXPECT_TRUE(printed.contains(QStringLiteral("❌ No audio output: pulseaudio: "))) << printed.toStdString();
    EXPECT_FALSE(engine.isPlaying());
}

} // namespace
} // namespace quintavo
