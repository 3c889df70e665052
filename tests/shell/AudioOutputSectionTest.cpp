/*
 * Tests the audio output settings section against a running dummy JACK server. The fixture starts
 * the server, sets the driver override variable aside, and builds a fresh AudioOutputSection over
 * the shared store and engine for each check, so a later section reads what an earlier one stored.
 * Choices are made as a user makes them, by setting a combo box and emitting activated. The test
 * sound is awaited through the section's testSoundFinished signal.
 */
#include "ShellFixture.h"

#include "JackDummyServer.h"
#include "shell/AudioOutputSection.h"

#include "platform/widgets/Hud.h"
#include "sound/AudioDriverSelection.h"
#include "sound/AudioOutputs.h"
#include "sound/AudioPlayback.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <memory>

namespace quintavo {
namespace {

// Hang guard only: a test sound lasts about two and a half seconds.
constexpr int testSoundLimitMilliseconds = 20'000;

// The section against a real JACK server with its dummy back end, the
// fixture's own settings file and engine; the environment
// variables that would override the choice are unset meanwhile.
class AudioOutputSectionTest : public ShellFixture {
protected:
    // A server that failed to start stops the test here, with its reported problem as the message.
    void SetUp() override {
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        // Unsetting the variable for the test lets the stored driver choice decide; TearDown puts
        // the saved value back.
        savedDriver = qgetenv(AudioDriverSelection::driverVariable);
        qunsetenv(AudioDriverSelection::driverVariable);
    }
    void TearDown() override {
        // The engine is stopped first so no sound outlives the test.
        engine.stop();
        // An empty saved value counts as never set, and the variable stays unset.
        if (!savedDriver.isEmpty())
            qputenv(AudioDriverSelection::driverVariable, savedDriver);
    }

    std::unique_ptr<AudioOutputSection> section() {
        return std::make_unique<AudioOutputSection>(store, engine);
    }

    // setCurrentIndex alone does not emit activated, which QComboBox sends only for user choices,
    // so emitting it by hand makes the section react as to a user's pick. A missing data value
    // fails the assertion, which returns from this helper only, not from the calling test.
    static void choose(QComboBox* box, const QString& data) {
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << data.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Presses "Test Sound" (or the given button) and waits for the result.
    static bool testSound(AudioOutputSection& shown, QPushButton* button = nullptr) {
        QSignalSpy finished(&shown, &AudioOutputSection::testSoundFinished);
        (button != nullptr ? button : shown.testSoundButton())->click();
        // The signal may already have been emitted during click(); only when it has not does the
        // spy wait, up to the hang guard.
        if (finished.isEmpty() && !finished.wait(testSoundLimitMilliseconds))
            return false;
        // The first argument of the first emission is the result: true when the sound played.
        return finished.first().first().toBool();
    }

    QString stored(const char* key) const { return store.object(QString::fromLatin1(key)).toString(); }

    test::JackDummyServer server{4};
    QByteArray savedDriver;
};

TEST(AudioOutputText, BufferInMillisecondsAtTheSampleRate) {
    struct Case {
        int periods;
        int periodSize;
        double rate;
        const char* text;
    };
    // Milliseconds are periods × frames ÷ rate, rounded: 2×1024/44100 s is 46.4 ms, 4×1024/44100
    // is 92.9 and shows 93, 2×1024/48000 is 42.7 and shows 43; a rate of 0 yields 0 ms instead of
    // a division error.
    const Case cases[] = {{2, 1024, 44100, "× 1024 frames = 46 ms"},
                          {4, 1024, 44100, "× 1024 frames = 93 ms"},
                          {2, 1024, 48000, "× 1024 frames = 43 ms"},
                          {2, 1024, 0, "× 1024 frames = 0 ms"}};
    for (const Case& c : cases)
        EXPECT_EQ(AudioOutputSection::bufferText(c.periods, c.periodSize, c.rate), QString::fromUtf8(c.text));
}

TEST_F(AudioOutputSectionTest, ChoicesAreStoredAndShownAgain) {
    {
        const auto shown = section();
        // Automatic is the choice until one is made, and names the default.
        EXPECT_EQ(shown->driverBox()->currentData().toString(), QString());
        EXPECT_TRUE(shown->driverBox()->currentText().contains(
            AudioOutputs::displayName(AudioOutputs::launchDefault())));
    }
    {
        // ALSA's buffer is ours to set (whether or not it opens here).
        store.setValue(QString::fromLatin1(AudioDriverSelection::storedDriverKey), QStringLiteral("alsa"));
        const auto shown = section();
        EXPECT_EQ(shown->driverBox()->currentData().toString(), QStringLiteral("alsa"));
        // Before the periods change, the label shows the 2 × 1024 frames at 44100 Hz case from the
        // table above.
        EXPECT_EQ(shown->bufferLabel()->text(), QStringLiteral("× 1024 frames = 46 ms"));
        shown->periodsBox()->setValue(4);
        // Changing the spin box writes the store at once, and the label follows.
        EXPECT_EQ(store.integerValue(QString::fromLatin1(AudioDriverSelection::storedPeriodsKey)), 4);
        EXPECT_EQ(shown->bufferLabel()->text(), QStringLiteral("× 1024 frames = 93 ms"));

        choose(shown->driverBox(), QStringLiteral("jack"));
        EXPECT_EQ(stored(AudioDriverSelection::storedDriverKey), QStringLiteral("jack"));
        // JACK's ports are the devices; its server sets the buffer.
        EXPECT_TRUE(shown->deviceBox()->isVisibleTo(shown.get()));
        EXPECT_EQ(shown->deviceBox()->count(), 3);
        EXPECT_FALSE(shown->periodsBox()->isVisibleTo(shown.get()));
        EXPECT_EQ(shown->bufferLabel()->text(), QStringLiteral("set by the JACK server: 1024 frames at 48000 Hz"));
        choose(shown->deviceBox(), QStringLiteral("system:playback_3"));
        EXPECT_EQ(stored(AudioDriverSelection::storedDeviceKey), QStringLiteral("system:playback_3"));
    }
    {
        // As after a restart: the choice comes back from the store.
        const auto shown = section();
        EXPECT_EQ(shown->driverBox()->currentData().toString(), QStringLiteral("jack"));
        EXPECT_EQ(shown->deviceBox()->currentData().toString(), QStringLiteral("system:playback_3"));
        EXPECT_EQ(shown->periodsBox()->value(), 4);
        // AudioDriverSelection::current reads the same store, so what the section stored is what
        // playback will use.
        EXPECT_EQ(AudioDriverSelection::current(store).driver, QStringLiteral("jack"));
        EXPECT_EQ(AudioDriverSelection::current(store).device, QStringLiteral("system:playback_3"));
        // Going back to automatic forgets the driver and its device.
        choose(shown->driverBox(), QString());
        EXPECT_FALSE(store.contains(QString::fromLatin1(AudioDriverSelection::storedDriverKey)));
        EXPECT_FALSE(store.contains(QString::fromLatin1(AudioDriverSelection::storedDeviceKey)));
    }
    {
        // A stored driver that cannot open now is shown, not replaced.
        store.setValue(QString::fromLatin1(AudioDriverSelection::storedDriverKey), QStringLiteral("sdl2"));
        const auto shown = section();
        EXPECT_EQ(shown->driverBox()->currentData().toString(), QStringLiteral("sdl2"));
        // The stored value stays selected with a not-available label instead of falling back to
        // automatic, and no device box is offered for it.
        EXPECT_TRUE(shown->driverBox()->currentText().contains(QStringLiteral("not available")));
        EXPECT_FALSE(shown->deviceBox()->isVisibleTo(shown.get()));
    }
}

TEST_F(AudioOutputSectionTest, TestSoundPlaysThroughTheChoiceAndMeasuresTheLatency) {
    store.setValue(QString::fromLatin1(AudioDriverSelection::storedDriverKey), QStringLiteral("jack"));
    const auto shown = section();
    ASSERT_TRUE(testSound(*shown)) << shown->statusLabel()->text().toStdString();
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Played through JACK."));
    // Two of the dummy server's 1024-frame periods at 48 kHz.
    EXPECT_TRUE(shown->latencyLabel()->text().startsWith(QStringLiteral("43 ms, measured")))
        << shown->latencyLabel()->text().toStdString();
    // After the test sound the engine is stopped again and the button re-enabled for another try.
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(shown->testSoundButton()->isEnabled());
}

TEST_F(AudioOutputSectionTest, AFailedTestSoundSaysWhyAndOffersTheDriverThatOpens) {
    // unopenableReason gives a reason only when the driver cannot open; the two skips make sure
    // ALSA fails here and no PulseAudio server would be offered ahead of JACK.
    if (!AudioOutputs::unopenableReason(QStringLiteral("pulseaudio")))
        GTEST_SKIP() << "a PulseAudio or PipeWire server answers here: it would be the offer";
    if (!AudioOutputs::unopenableReason(QStringLiteral("alsa")))
        GTEST_SKIP() << "ALSA opens here, so it cannot show a failing driver";
    store.setValue(QString::fromLatin1(AudioDriverSelection::storedDriverKey), QStringLiteral("alsa"));
    // A stored ALSA device is set so that taking the offer can be seen to drop it.
    store.setValue(QString::fromLatin1(AudioDriverSelection::storedDeviceKey), QStringLiteral("hw:0"));
    const auto shown = section();
    shown->show();
    EXPECT_FALSE(testSound(*shown));
    EXPECT_TRUE(shown->statusLabel()->text().startsWith(QStringLiteral("No audio output: alsa: ")))
        << shown->statusLabel()->text().toStdString();
    // A Hud among the window's direct children must show the same text as the status label.
    bool hudShown = false;
    for (QObject* child : shown->window()->children())
        if (auto* hud = qobject_cast<Hud*>(child))
            hudShown = hud->text() == shown->statusLabel()->text();
    EXPECT_TRUE(hudShown);
    ASSERT_TRUE(shown->offerButton()->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->offerButton()->text(), QStringLiteral("Use JACK"));

    // Taking the offer stores it, forgets ALSA's device and plays again.
    EXPECT_TRUE(testSound(*shown, shown->offerButton())) << shown->statusLabel()->text().toStdString();
    EXPECT_EQ(stored(AudioDriverSelection::storedDriverKey), QStringLiteral("jack"));
    EXPECT_FALSE(store.contains(QString::fromLatin1(AudioDriverSelection::storedDeviceKey)));
    EXPECT_EQ(shown->driverBox()->currentData().toString(), QStringLiteral("jack"));
    EXPECT_FALSE(shown->offerButton()->isVisibleTo(shown.get()));
}

} // namespace
} // namespace quintavo
