/*
 * Runs the tempo trainer popup. Two steppers write the increment and the interval straight into
 * the store through a UserSettings parented to the view, and both labels redraw from the stored
 * values after each change. "Disable" stores 0, moves the stepper to match and dismisses the popup
 * after a short pause.
 */
#include "PracticeTempoView.h"

#include "PracticePopupLook.h"
#include "Stepper.h"
#include "progress/UserSettings.h"
#include "ui_PracticeTempoView.h"

#include <QTimer>

namespace quintavo {

namespace {

constexpr int largestIncrement = 20;
constexpr int shortestInterval = 10;
constexpr int longestInterval = 120;
constexpr int intervalStep = 10;
constexpr int dismissDelayMilliseconds = 300;

} // namespace

PracticeTempoView::PracticeTempoView(ProgressStore& store, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::PracticeTempoView>()), settings(new UserSettings(store, this)) {
    ui->setupUi(this);
    setTitle(tr("Practice Tempo"));
    ui->incrementStepper->setRange(0, largestIncrement);
    ui->incrementStepper->setStep(1);
    // The range is set before the value, so a stored value outside it is clamped on screen; the
    // connections come later, so that first value is not written back.
    ui->incrementStepper->setValue(static_cast<int>(settings->practiceTempoIncrement()));
    ui->intervalStepper->setRange(shortestInterval, longestInterval);
    ui->intervalStepper->setStep(intervalStep);
    ui->intervalStepper->setValue(static_cast<int>(settings->practiceTempoInterval()));
    applyPracticePopupLook(ui->titleLabel, ui->disableButton);
    connect(ui->incrementStepper, &Stepper::valueChanged, this, [this](int value) {
        settings->setPracticeTempoIncrement(value);
        showValues();
    });
    connect(ui->intervalStepper, &Stepper::valueChanged, this, [this](int value) {
        settings->setPracticeTempoInterval(value);
        showValues();
    });
    connect(ui->disableButton, &QPushButton::clicked, this, [this] { disable(); });
    showValues();
}

PracticeTempoView::~PracticeTempoView() = default;

QString PracticeTempoView::incrementText(qint64 beatsPerMinute) {
    // Anything below 1, negatives included, reads "Off"; 5 reads "5 BPM".
    return beatsPerMinute < 1 ? tr("Off") : QString::number(beatsPerMinute) + tr(" BPM");
}

QString PracticeTempoView::intervalText(qint64 seconds) {
    return QString::number(seconds) + tr(" Sec");
}

void PracticeTempoView::showValues() {
    ui->incrementLabel->setText(incrementText(settings->practiceTempoIncrement()));
    ui->intervalLabel->setText(intervalText(settings->practiceTempoInterval()));
}

void PracticeTempoView::disable() {
    settings->setPracticeTempoIncrement(0);
    // The stepper emits, storing 0 again, only if it was not already at 0; the next line redraws
    // in either case.
    ui->incrementStepper->setValue(0);
    showValues();
    // With the view as context, the dismissal is dropped if the popup is destroyed before the
    // timer fires.
    QTimer::singleShot(dismissDelayMilliseconds, this, [this] { dismiss(); });
}

} // namespace quintavo
