#pragma once

#include <QWidget>

class QToolButton;

namespace quintavo {

// A − and + pair that steps a whole number within a range, as the practice
// popups set minutes, beats per minute and seconds. The value is shown
// elsewhere (a label beside it); the buttons grey out at the ends.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    void setStep(int step);
    int value() const { return current; }
    // Kept within the range; emits valueChanged only when the value changes.
    void setValue(int value);

    QToolButton* decrementButton() const { return minus; }
    QToolButton* incrementButton() const { return plus; }

signals:
    void valueChanged(int value);

private:
    void updateButtons();

    QToolButton* minus;
    QToolButton* plus;
    int minimum = 0;
    int maximum = 100;
    int step = 1;
    int current = 0;
};

} // namespace quintavo
