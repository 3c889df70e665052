#pragma once

#include "sound/AudioDriverSelection.h"
#include "sound/AudioOutputProblem.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quintavo {

class AudioPlayback;
class KeyValueStore;
class TestSound;

// The settings screen's "Audio Output" section: the driver (automatic — the
// launch default — or one that opens here), its device where it has a
// choice, the buffer in periods shown in milliseconds, the output latency
// the kit waits out, and "Test Sound", which plays one bar of the metronome
// and a snare through the choice. Every change is stored at once under
// "audioDriver", "audioDevice" and "audioPeriods"; playback reads them at
// its next start. A test sound that finds no output says so and offers the
// driver that opens instead.
class AudioOutputSection : public QWidget {
    Q_OBJECT

public:
    AudioOutputSection(KeyValueStore& store, AudioPlayback& engine, QWidget* parent = nullptr);
    ~AudioOutputSection() override;

    // "2 × 1024 frames = 46 ms": a buffer at the sample rate.
    static QString bufferText(int periods, int periodSize, double sampleRate);
    // Whole milliseconds, as the section shows a latency.
    static QString millisecondsText(qint64 nanoseconds);

    QComboBox* driverBox() const { return driverChoice; }
    QComboBox* deviceBox() const { return deviceChoice; }
    QSpinBox* periodsBox() const { return periodsChoice; }
    QLabel* bufferLabel() const { return bufferInfo; }
    QLabel* latencyLabel() const { return latencyInfo; }
    QLabel* statusLabel() const { return status; }
    QPushButton* testSoundButton() const { return testButton; }
    QPushButton* offerButton() const { return offer; }

    void testSound();

signals:
    // The test sound is over: played (no problem) or not.
    void testSoundFinished(bool played);

private:
    void fillDrivers();
    void fillDevices();
    void driverChosen();
    void deviceChosen();
    void periodsChosen(int periods);
    void showBuffer();
    void testSoundEnded(const std::optional<AudioOutputProblem>& problem, qint64 latencyNanoseconds);
    void takeOffer();
    QString chosenDriver() const;

    KeyValueStore& store;
    AudioPlayback& engine;
    TestSound* sound;
    std::optional<QString> offeredDriver;
    QString testedDriver;

    QComboBox* driverChoice;
    QLabel* deviceCaption;
    QComboBox* deviceChoice;
    QSpinBox* periodsChoice;
    QLabel* bufferInfo;
    QLabel* latencyInfo;
    QLabel* overrideNote;
    QPushButton* testButton;
    QLabel* status;
    QPushButton* offer;
};

} // namespace quintavo
