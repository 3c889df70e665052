/*
 * A − and + pair stepping an integer clamped to a range; both buttons and callers go through
 * setValue, which refreshes the buttons and emits only on a real change.
 */
#include "Stepper.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace quintavo {

Stepper::Stepper(QWidget* parent) : QWidget(parent), minus(new QToolButton(this)), plus(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    minus->setText(QStringLiteral("−"));
    plus->setText(QStringLiteral("+"));
    for (QToolButton* button : {minus, plus}) {
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        button->setFont(font);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Holding a button repeats its click, one step per repeat.
        button->setAutoRepeat(true);
        layout->addWidget(button);
    }
    minus->setAccessibleName(tr("Decrement"));
    plus->setAccessibleName(tr("Increment"));
    connect(minus, &QToolButton::clicked, this, [this] { setValue(current - step); });
    connect(plus, &QToolButton::clicked, this, [this] { setValue(current + step); });
    updateButtons();
}

void Stepper::setRange(int newMinimum, int newMaximum) {
    minimum = newMinimum;
    // A maximum below the minimum collapses to the minimum; the value is re-clamped, so
    // setRange(10, 120) on a value of 0 moves it to 10 and emits.
    maximum = std::max(newMinimum, newMaximum);
    setValue(current);
    updateButtons();
}

void Stepper::setStep(int newStep) {
    step = std::max(1, newStep);
}

void Stepper::setValue(int value) {
    const int limited = std::clamp(value, minimum, maximum);
    // Same value: no signal, but the buttons still follow a changed range.
    if (limited == current) {
        updateButtons();
        return;
    }
    current = limited;
    updateButtons();
    emit valueChanged(current);
}

void Stepper::updateButtons() {
    minus->setEnabled(current > minimum);
    plus->setEnabled(current < maximum);
}

} // namespace quintavo
