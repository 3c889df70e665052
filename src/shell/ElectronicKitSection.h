#pragma once

#include "input/LatencyCalibration.h"

#include <QGroupBox>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace quintavo {

class KeyValueStore;
class PlaybackEngine;
class PlaybackSession;
class MidiInput;
class VelocityCalibrationRow;

// The settings screen's "Electronic Kit" section: which MIDI input to listen
// to (the list follows kits plugged in and out), the input latency with its
// calibration, the matching window, the velocity steps with their
// calibration, and the kit's note overrides (hit a pad
// to pick its note). Every change is stored at once.
class ElectronicKitSection : public QGroupBox {
    Q_OBJECT

public:
    // The calibration's clicks play through `engine` in a session of their
    // own, so no lesson hears them.
    ElectronicKitSection(KeyValueStore& store, MidiInput& input, PlaybackEngine& engine, QWidget* parent = nullptr);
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
    int calibrationRun = 0;
    bool filling = false;
};

} // namespace quintavo
