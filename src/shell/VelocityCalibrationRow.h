#pragma once

#include "input/VelocityCalibration.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace quintavo {

class KeyValueStore;
class MidiInput;

// The Playing Input section's velocity calibration: shows where the kit's
// velocities change step (ghost below, accent from), and on "Calibrate" asks
// for a few soft, medium and loud snare strokes and stores the thresholds
// they give ("Defaults" forgets them). Its own widget so the section only
// places it.
class VelocityCalibrationRow : public QWidget {
    Q_OBJECT

public:
    VelocityCalibrationRow(KeyValueStore& store, MidiInput& input, QWidget* parent = nullptr);

    void start();
    bool isCalibrating() const { return calibration.has_value(); }
    // A note from the kit; only snare strokes count (public for tests).
    void notePlayed(int note, int velocity);

    QLabel* thresholdsLabel() const { return current; }
    QLabel* statusLabel() const { return status; }

private:
    void showThresholds();

    KeyValueStore& store;
    QLabel* current;
    QLabel* status;
    QPushButton* calibrateButton;
    QPushButton* defaultsButton;
    std::optional<VelocityCalibration> calibration;
};

} // namespace quintavo
