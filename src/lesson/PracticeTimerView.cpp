/*
 * Runs the practice timer popup: one stepper of whole minutes writes straight into the store
 * through a UserSettings parented to the view, and the label redraws from the stored value.
 */
#include "PracticeTimerView.h"

#include "PracticePopupLook.h"
#include "Stepper.h"
#include "progress/UserSettings.h"
#include "ui_PracticeTimerView.h"

#include <QTimer>

namespace quintavo {

namespace {

constexpr int longestPracticeMinutes = 20;
constexpr int dismissDelayMilliseconds = 300;

} // namespace

PracticeTimerView::PracticeTimerView(ProgressStore& store, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::PracticeTimerView>()), settings(new UserSettings(store, this)) {
    ui->setupUi(this);
    setTitle(tr("Practice Timer"));
    ui->stepper->setRange(0, longestPracticeMinutes);
    ui->stepper->setStep(1);
    // Range first, so a stored length above 20 shows as 20; the connection comes after, so that
    // clamp is not stored.
    ui->stepper->setValue(static_cast<int>(settings->practiceTimer()));
    ui->stepper->setToolTip(tr("Practice length in minutes"));
    applyPracticePopupLook(ui->titleLabel, ui->disableButton);
    connect(ui->stepper, &Stepper::valueChanged, this, [this](int minutes) {
        settings->setPracticeTimer(minutes);
        showValue();
    });
    connect(ui->disableButton, &QPushButton::clicked, this, [this] { disable(); });
    showValue();
}

PracticeTimerView::~PracticeTimerView() = default;

QString PracticeTimerView::valueText(qint64 minutes) {
    // 0 or less reads "Off"; 12 reads "12 min".
    return minutes < 1 ? tr("Off") : QString::number(minutes) + tr(" min");
}

void PracticeTimerView::showValue() {
    ui->valueLabel->setText(valueText(settings->practiceTimer()));
}

void PracticeTimerView::disable() {
    settings->setPracticeTimer(0);
    // Emits, and stores 0 again, only when the stepper was elsewhere; showValue covers the case
    // where it was already at 0.
    ui->stepper->setValue(0);
    showValue();
    QTimer::singleShot(dismissDelayMilliseconds, this, [this] { dismiss(); });
}

} // namespace quintavo
