/*
 * Wraps its items into lines. arrange both measures, for heightForWidth, and places, for
 * setGeometry: it walks the shown items in order, starts a new line when the next item would
 * overflow, and records the line count in a mutable member.
 */
#include "FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace quintavo {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), horizontalSpacing(horizontalSpacing), verticalSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items, so each one is taken out and deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items.append(item);
}

int FlowLayout::count() const {
    return static_cast<int>(items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item can become; the height then comes from
    // heightForWidth.
    QSize size;
    for (const QLayoutItem* item : items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    // Spacing goes only between shown items: three items take two gaps, and none take nothing.
    width += std::max(0, shown - 1) * horizontalSpacing;
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        int x;
        QSize size;
    };
    QList<Placed> line;
    int y = area.y();
    int x = area.x();
    int lineHeight = 0;
    // lines is mutable so that measuring from a const method still updates lineCount; a
    // measurement at another width overwrites it too.
    lines = 0;
    const auto finishLine = [&] {
        if (line.isEmpty())
            return;
        // Items of a line share its middle.
        if (place)
            for (const Placed& placed : line)
                placed.item->setGeometry(QRect(QPoint(placed.x, y + (lineHeight - placed.size.height()) / 2),
                                               placed.size));
        y += lineHeight + verticalSpacing;
        x = area.x();
        lineHeight = 0;
        line.clear();
        ++lines;
    };
    for (QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        const int available = std::max(area.width(), 1);
        // The width is the hint, capped at the line width but never below the item's minimum. A
        // hint of 300 in a line of 200 gives 200, unless the minimum is 250, which then wins.
        const int width = std::max(std::min(item->sizeHint().width(), available), item->minimumSize().width());
        // The first item of a line never wraps, so an item wider than the line gets a line of its
        // own.
        if (!line.isEmpty() && x + width > area.x() + available)
            finishLine();
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        line.append({item, x, QSize(width, height)});
        x += width + horizontalSpacing;
        lineHeight = std::max(lineHeight, height);
    }
    finishLine();
    // The spacing added after the last line is taken back; with no lines the height is zero apart
    // from the margins.
    const int used = lines > 0 ? y - verticalSpacing - area.y() : 0;
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}

} // namespace quintavo
