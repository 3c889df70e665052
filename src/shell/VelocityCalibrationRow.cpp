/*
 * Shows the stored velocity thresholds with Calibrate and Defaults buttons, and drives a
 * VelocityCalibration from the kit's played notes. start makes a fresh calibration and disables
 * Calibrate; each snare note advances it until done, when the thresholds are stored as text under
 * the input settings key, or the reason none were found is shown. Defaults drops any running
 * calibration and writes an empty string to that key. After each store write, showThresholds reads
 * the values back, so the label reflects what is stored.
 */
#include "VelocityCalibrationRow.h"

#include "input/InputSettings.h"
#include "input/MidiInput.h"
#include "platform/KeyValueStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quintavo {

VelocityCalibrationRow::VelocityCalibrationRow(KeyValueStore& store, MidiInput& input, QWidget* parent)
    : QWidget(parent), store(store), current(new QLabel(this)), status(new QLabel(this)),
      calibrateButton(new QPushButton(tr("Calibrate"), this)), defaultsButton(new QPushButton(tr("Defaults"), this)) {
    status->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(current, 1);
    row->addWidget(calibrateButton);
    row->addWidget(defaultsButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(status);

    connect(calibrateButton, &QPushButton::clicked, this, &VelocityCalibrationRow::start);
    connect(defaultsButton, &QPushButton::clicked, this, [this] {
        calibration.reset();
        this->store.setValue(InputSettings::velocityThresholdsKey, QString());
        status->setText(tr("The defaults suit a kit that plays the lessons' own velocities."));
        showThresholds();
    });
    // The note's timestamp is not used.
    connect(&input, &MidiInput::notePlayed, this, [this](int note, int velocity, qint64) { notePlayed(note, velocity); });
    status->setText(tr("Calibrate: play a few soft, medium and loud strokes on the snare."));
    showThresholds();
}

void VelocityCalibrationRow::start() {
    calibration.emplace();
    calibrateButton->setEnabled(false);
    status->setText(calibration->instruction());
}

void VelocityCalibrationRow::notePlayed(int note, int velocity) {
    // Notes arriving outside a calibration are ignored.
    if (!calibration)
        return;
    // The note map is read from the store on every note, so a remapped kit counts at once.
    const std::optional<KitPiece> piece = InputSettings::noteMap(store).pieceFor(note);
    if (!piece || *piece != KitPiece::snare)
        return;
    calibration->played(velocity);
    if (calibration->step() != VelocityCalibration::Step::done) {
        status->setText(calibration->instruction());
        return;
    }
    QString problem;
    const std::optional<VelocityThresholds> found = calibration->thresholds(&problem);
    // The calibration ends whether or not it produced thresholds, and Calibrate can be pressed
    // again.
    calibration.reset();
    calibrateButton->setEnabled(true);
    if (!found) {
        status->setText(problem);
        return;
    }
    store.setValue(InputSettings::velocityThresholdsKey, found->text());
    status->setText(tr("Calibrated: ghost notes below %1, accents from %2.").arg(found->soft).arg(found->loud));
    showThresholds();
}

void VelocityCalibrationRow::showThresholds() {
    const VelocityThresholds thresholds = InputSettings::velocityThresholds(store);
    // Values equal to the default-constructed thresholds count as uncalibrated, which also
    // disables Defaults.
    const bool calibrated = thresholds != VelocityThresholds{};
    current->setText(tr("Ghost below %1, accent from %2%3")
                         .arg(thresholds.soft)
                         .arg(thresholds.loud)
                         .arg(calibrated ? QString() : tr(" (defaults)")));
    defaultsButton->setEnabled(calibrated);
}

} // namespace quintavo
