#pragma once

#include <QAbstractButton>

namespace quintavo {

// An on/off switch: a rounded track, red when on, with a round knob. Space
// and clicks toggle it; it is read by screen readers as a check box.
class SwitchControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchControl(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quintavo
