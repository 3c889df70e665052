#include "PlaybackProgressView.h"

#include "platform/widgets/Appearance.h"

#include <QPainter>
#include <QRegion>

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
    // Only the bar's old and new places are redrawn: at 60 writes a second
    // a whole-view redraw would repaint the notation under it every time.
    const QRectF bounds(rect());
    QRegion dirty;
    for (const double place : {completion, barCycleCompletion})
        if (const std::optional<QRectF> marker = markerRect(bounds, place))
            dirty += marker->toAlignedRect().adjusted(-1, 0, 1, 0);
    completion = barCycleCompletion;
    if (dirty.isEmpty())
        update();
    else
        update(dirty);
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
