/*
 * Tests the settings section that chooses between an electronic kit and a microphone as the
 * playing input. Sections are built over the fixture's store and engine plus a MIDI input and a
 * microphone. The tests check which rows the chosen source shows, that each choice is written to
 * the store at once, and that the microphone's level, problem and status signals show in the
 * section. A separate test pins how a peak level maps onto the 0-to-100 meter.
 */
#include "ShellFixture.h"

#include "shell/ElectronicKitSection.h"

#include "input/MidiInput.h"
#include "listening/Microphone.h"
#include "listening/MicrophoneSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>

namespace quintavo {
namespace {

// The settings' "Playing Input" section with the kit input and the
// microphone: the source decides which rows are there, every choice is
// stored at once, and what the microphone says shows in the section.
class PlayingInputSectionTest : public ShellFixture {
protected:
    // The MIDI input is limited to ALSA, and the microphone reads and writes the fixture's store.
    // Every section in a test shares these two.
    MidiInput input{MidiInput::Systems::alsaOnly};
    Microphone microphone{store};
};

TEST_F(PlayingInputSectionTest, TheSourceShowsItsOwnRowsAndIsStored) {
    ElectronicKitSection section(store, input, engine, nullptr, &microphone);
    section.show();
    settle();
    QComboBox* source = section.sourceChooser();
    ASSERT_NE(source, nullptr);
    // With nothing stored, the section opens on the kit and shows only the kit's input chooser.
    EXPECT_EQ(source->currentText(), QStringLiteral("Electronic kit"));
    EXPECT_TRUE(section.inputChooser()->isVisible());
    EXPECT_FALSE(section.microphoneChooser()->isVisible());
    EXPECT_FALSE(section.levelMeter()->isVisible());

    source->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, because Qt sends activated only for a user's
    // choice. The test emits it to act as the user.
    emit source->activated(1);
    settle();
    EXPECT_TRUE(MicrophoneSettings::usesMicrophone(store));
    EXPECT_FALSE(section.inputChooser()->isVisible());
    for (QWidget* row : std::initializer_list<QWidget*>{section.microphoneChooser(), section.levelMeter(),
                                                        section.sensitivityField(), section.hearingChooser(),
                                                        section.microphoneLatencyField()})
        EXPECT_TRUE(row->isVisible()) << row->accessibleName().toStdString();
    // The chooser always holds the stored device, found or not.
    EXPECT_GE(section.microphoneChooser()->findData(MicrophoneSettings::device(store)), 0);

    // The spin boxes write on their own value change. The hearing chooser, like the source
    // chooser, writes only when activated is emitted.
    section.sensitivityField()->setValue(8);
    EXPECT_EQ(MicrophoneSettings::sensitivity(store), 8);
    section.hearingChooser()->setCurrentIndex(1);
    emit section.hearingChooser()->activated(1);
    EXPECT_EQ(MicrophoneSettings::hearing(store), HearingMode::pad);
    section.microphoneLatencyField()->setValue(23);
    EXPECT_EQ(MicrophoneSettings::latencyMs(store), 23);

    // Back to the kit: a new section opens on it.
    source->setCurrentIndex(0);
    emit source->activated(0);
    EXPECT_FALSE(MicrophoneSettings::usesMicrophone(store));
    // The stored source decides where a new section opens. After switching back, it opens on index
    // 0, the kit.
    ElectronicKitSection again(store, input, engine, nullptr, &microphone);
    EXPECT_EQ(again.sourceChooser()->currentIndex(), 0);
}

TEST_F(PlayingInputSectionTest, TheLevelAndItsProblemShow) {
    // The microphone is stored as the source before the section is built, so the section opens in
    // microphone mode.
    store.setValue(MicrophoneSettings::playingInputKey, QStringLiteral("microphone"));
    ElectronicKitSection section(store, input, engine, nullptr, &microphone);
    // A peak of 1.0 is full scale and fills the meter to 100.
    emit microphone.levelMeasured(1.0f);
    EXPECT_EQ(section.levelMeter()->value(), 100);
    emit microphone.levelProblemChanged(tooLoudInputText());
    EXPECT_EQ(section.levelProblemLabel()->text(), QStringLiteral("too loud: lower the gain"));
    emit microphone.statusChanged(Microphone::lostText(QStringLiteral("the input went away (No such device)")));
    EXPECT_TRUE(section.microphoneStatusLabel()->text().startsWith(QStringLiteral("The microphone went away")));
}

// The meter spans -60 dB to 0 dB of peak. 0.001 is -60 dB and gives 0, and 0.0316228 is -30 dB and
// gives 50. 0.5 is about -6.02 dB, or 89.97, which shows as 90. Peaks of 0.001 and below,
// including zero and negatives, give 0, and peaks above 1 stay at 100.
TEST(PlayingInputMeter, FillsFromMinusSixtyDecibelsToFullScale) {
    const std::vector<std::pair<float, int>> cases{
        {0.0f, 0}, {-1.0f, 0}, {0.0005f, 0}, {0.001f, 0}, {0.0316228f, 50}, {0.5f, 90}, {1.0f, 100}, {2.0f, 100}};
    for (const auto& [peak, value] : cases)
        EXPECT_EQ(ElectronicKitSection::meterValue(peak), value) << peak;
}

// Without a microphone the section is the kit's alone.
TEST_F(PlayingInputSectionTest, WithoutAMicrophoneOnlyTheKitIsOffered) {
    // With no microphone passed, the section has no source chooser and no microphone chooser, and
    // both accessors return null.
    ElectronicKitSection section(store, input, engine);
    EXPECT_EQ(section.sourceChooser(), nullptr);
    EXPECT_EQ(section.microphoneChooser(), nullptr);
}

} // namespace
} // namespace quintavo
