#pragma once

#include "input/LatencyCalibration.h"

#include <QGroupBox>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QFormLayout;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace quintavo {

class KeyValueStore;
class PlaybackEngine;
class PlaybackSession;
class Microphone;
class MidiInput;
class VelocityCalibrationRow;

// The settings screen's "Playing Input" section: where strokes come from —
// the electronic kit or a microphone. For the kit: which MIDI input to
// listen to (the list follows kits plugged in and out), the input latency
// with its calibration, the velocity steps with their calibration, and the
// kit's note overrides (hit a pad to pick its note). For the microphone:
// the capture device, its level meter with what is wrong with the level,
// the sensitivity, how strokes are told apart and its own latency with the
// same calibration. The matching window serves both. Every change is
// stored at once.
class ElectronicKitSection : public QGroupBox {
    Q_OBJECT

public:
    // The calibration's clicks play through `engine` in a session of their
    // own, so no lesson hears them.
    // `microphone` may be null: then only the kit is offered.
    ElectronicKitSection(KeyValueStore& store, MidiInput& input, PlaybackEngine& engine, QWidget* parent = nullptr,
                         Microphone* microphone = nullptr);
    ~ElectronicKitSection() override;

    // Starts the latency calibration: 16 clicks to tap along with.
    void calibrate();
    bool isCalibrating() const { return calibration != nullptr; }

    QComboBox* inputChooser() const { return chooser; }
    QSpinBox* latencyField() const { return latency; }
    QSpinBox* windowField() const { return window; }
    QListWidget* overrideList() const { return overrides; }
    QLabel* calibrationStatus() const { return calibrationLabel; }
    VelocityCalibrationRow* velocityCalibration() const { return velocityRow; }
    QComboBox* sourceChooser() const { return source; }
    QComboBox* microphoneChooser() const { return microphoneDevice; }
    QProgressBar* levelMeter() const { return meter; }
    QLabel* levelProblemLabel() const { return levelProblem; }
    QSpinBox* sensitivityField() const { return sensitivity; }
    QComboBox* hearingChooser() const { return hearing; }
    QSpinBox* microphoneLatencyField() const { return microphoneLatency; }
    QLabel* microphoneStatusLabel() const { return microphoneStatus; }
    // How far the meter is filled for a peak: −60 dB empty, full scale full.
    static int meterValue(float peak);

private:
    void fillChooser();
    void chooseInput(int index);
    void showConnection();
    void noteFromKit(int note, qint64 stamp);
    void addOverride();
    void removeOverride();
    void fillOverrides();
    void clickHeard(qint64 heardAtNanoseconds);
    void finishCalibration();
    // Adds the microphone's rows; returns its latency row, for the caller to place.
    QWidget* addMicrophoneRows(QFormLayout* form);
    void fillMicrophones();
    void showSource();
    bool usesMicrophone() const;

    KeyValueStore& store;
    MidiInput& input;
    PlaybackEngine& engine;
    std::shared_ptr<PlaybackSession> clicks;
    QComboBox* chooser;
    QLabel* connection;
    QSpinBox* latency;
    QPushButton* calibrateButton;
    QLabel* calibrationLabel;
    QSpinBox* window;
    QSpinBox* overrideNote;
    QComboBox* overridePiece;
    QListWidget* overrides;
    std::unique_ptr<LatencyCalibration> calibration;
    VelocityCalibrationRow* velocityRow = nullptr;
    Microphone* microphone;
    QFormLayout* form = nullptr;
    QComboBox* source = nullptr;
    QComboBox* microphoneDevice = nullptr;
    QLabel* microphoneStatus = nullptr;
    QProgressBar* meter = nullptr;
    QLabel* levelProblem = nullptr;
    QSpinBox* sensitivity = nullptr;
    QComboBox* hearing = nullptr;
    QSpinBox* microphoneLatency = nullptr;
    QPushButton* microphoneCalibrateButton = nullptr;
    QList<QWidget*> kitRows;
    QList<QWidget*> microphoneRows;
    int calibrationRun = 0;
    bool filling = false;
};

} // namespace quintavo
