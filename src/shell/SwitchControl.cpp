/*
 * Paints a checkable button as a pill switch: a track coloured by checked state and appearance, a
 * white knob at its left or right end, and a red ring when focused.
 */
#include "SwitchControl.h"

#include "platform/widgets/Appearance.h"
#include "platform/widgets/SystemColors.h"

#include <QPainter>

namespace quintavo {

SwitchControl::SwitchControl(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchControl::sizeHint() const {
    // Fixed at 51 by 31 px, held by the fixed size policy.
    return {51, 31};
}

void SwitchControl::paintEvent(QPaintEvent*) {
    const bool dark = Appearance::shared().isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Half the height makes the track's ends full semicircles.
    const qreal radius = track.height() / 2.0;
    QColor off = labelColor(dark);
    off.setAlpha(dark ? 70 : 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? systemRed(dark) : off);
    // Applies to everything drawn afterwards, knob and ring included.
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.drawRoundedRect(track, radius, radius);
    // The knob sits 2 px inside the track: a 31 px widget gives a 29 px track and a 25 px knob,
    // placed 2 px from the left or right end.
    const qreal knob = track.height() - 4.0;
    const qreal x = isChecked() ? track.right() - 2.0 - knob : track.left() + 2.0;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 2.0, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(systemRed(dark), 2.0));
        painter.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    }
}

} // namespace quintavo
