/*
 * Draws a centred row of page dots and turns a click beside the current dot into a request for its
 * neighbour; the current index is kept clamped into the page range, and to 0 when there are no
 * pages.
 */
#include "PageControl.h"

#include "platform/widgets/Appearance.h"
#include "platform/widgets/SystemColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quintavo {

namespace {

constexpr qreal dotSide = 8.0;
constexpr qreal dotSpacing = 16.0;

} // namespace

PageControl::PageControl(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PageControl::setNumberOfPages(int count) {
    pages = std::max(count, 0);
    // With zero pages the upper bound max(pages - 1, 0) is 0, so current becomes 0.
    current = std::clamp(current, 0, std::max(pages - 1, 0));
    updateGeometry();
    update();
}

void PageControl::setCurrentPage(int page) {
    current = std::clamp(page, 0, std::max(pages - 1, 0));
    update();
}

QSize PageControl::sizeHint() const {
    // For three pages: 16 × 3 + 16 = 64 pixels wide.
    return {static_cast<int>(dotSpacing * std::max(pages, 1) + dotSpacing), 26};
}

QRectF PageControl::dotRect(int page) const {
    // The dots centre on the widget: three pages at width 64 give rowWidth 32 and left 16, so the
    // centres sit at 16, 32 and 48.
    const qreal rowWidth = dotSpacing * (pages - 1);
    const qreal left = (width() - rowWidth) / 2.0;
    const QPointF centre(left + dotSpacing * page, height() / 2.0);
    return {centre - QPointF(dotSide / 2, dotSide / 2), QSizeF(dotSide, dotSide)};
}

void PageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const bool dark = isDarkAppearance(this);
    for (int page = 0; page < pages; ++page) {
        painter.setBrush(page == current ? labelColor(dark) : tertiaryLabelColor(dark));
        painter.drawEllipse(dotRect(page));
    }
}

void PageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (pages < 2 || event->button() != Qt::LeftButton)
        return;
    const qreal currentX = dotRect(current).center().x();
    // However far from the current dot the click lands, it moves a single page; a click beyond the
    // first or last dot is dropped.
    const int page = event->position().x() < currentX ? current - 1 : current + 1;
    if (page >= 0 && page < pages)
        emit pageRequested(page);
}

} // namespace quintavo
