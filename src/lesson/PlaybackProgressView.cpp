#include "PlaybackProgressView.h"

#include "platform/widgets/Appearance.h"

#include <QPainter>

namespace quintavo {

namespace {

constexpr double markerWidth = 4.0;

// The platform's system red, which is a shade lighter in dark mode.
QColor systemRed() {
    return Appearance::shared().isDark() ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

} // namespace

PlaybackProgressView::PlaybackProgressView(QWidget* parent) : QWidget(parent) {
    // Clear background: the notation picture underneath stays visible.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlaybackProgressView::setBarCycleCompletion(double barCycleCompletion) {
    completion = barCycleCompletion;
    update();
}

std::optional<QRectF> PlaybackProgressView::markerRect(const QRectF& bounds, double barCycleCompletion) {
    if (!(barCycleCompletion >= 0.0 && barCycleCompletion <= 1.0))
        return std::nullopt;
    // The first tenth stays free: it is where the notation's clef and time
    // signature stand, before the first note.
    const double width = bounds.width();
    const double x = width * 0.1 + width * 0.9 * barCycleCompletion;
    return QRectF(bounds.x() + x, bounds.y(), markerWidth, bounds.height());
}

void PlaybackProgressView::paintEvent(QPaintEvent*) {
    const std::optional<QRectF> marker = markerRect(QRectF(rect()), completion);
    if (!marker)
        return;
    QPainter painter(this);
    painter.fillRect(*marker, systemRed());
}

} // namespace quintavo
