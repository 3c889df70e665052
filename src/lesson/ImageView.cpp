/*
 * Paints a picture scaled to fit and centred over the palette's background, taken from one pixmap
 * cached at the view's device-pixel size, and lays the kit's judgements over it. Each paint copies
 * only the dirty rectangle of that pixmap, then draws weak-spot glows and one sprite per mark,
 * skipping those whose area misses the dirty rectangle. Sprites are drawn once per kind, fading,
 * box size and pixel ratio, and kept in a hash that a new image or a resize empties. Picture
 * coordinates reach the screen through viewRect, which uses the same scale as imageRect.
 */
#include "ImageView.h"

#include "practice/NotationMarks.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace quintavo {

namespace {

// Colour and shape both tell a judgement: a ring on time, a ring with an
// arrow on the side it was early or late, a square round a missed note, a
// small diamond for an extra stroke. Mid-tones that read on the light page
// and on the inverted dark one.
QColor markColour(NotationMark::Kind kind) {
    switch (kind) {
    case NotationMark::Kind::onTime:
        return QColor(0x2e, 0x9d, 0x4a);
    case NotationMark::Kind::early:
    case NotationMark::Kind::late:
        return QColor(0xe0, 0x7b, 0x00);
    case NotationMark::Kind::missed:
        return QColor(0xd3, 0x2f, 0x2f);
    case NotationMark::Kind::extra:
        return QColor(0x8e, 0x5c, 0xd9);
    }
    // Returned for a kind value that none of the cases matches.
    return Qt::gray;
}

void drawMark(QPainter& painter, const NotationMark& mark, const QRectF& box) {
    const QColor colour = markColour(mark.kind);
    painter.setOpacity(mark.faded ? 0.35 : 1.0);
    // Shapes scale with the box's longer side: an 8 by 6 box gives size 8, a ring radius of 6 and
    // a pen of 1.5, since 8/7 is below the 1.5 floor.
    const double size = std::max(box.width(), box.height());
    const QPointF centre = box.center();
    const double radius = 0.75 * size;
    const double pen = std::max(1.5, size / 7);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, pen));
    switch (mark.kind) {
    case NotationMark::Kind::onTime:
        painter.drawEllipse(centre, radius, radius);
        break;
    case NotationMark::Kind::early:
    case NotationMark::Kind::late: {
        painter.drawEllipse(centre, radius, radius);
        // The arrow points away from the ring, to the left for early and to the right for late.
        // With radius 6 and pen 1.5, its base sits 7.5 from the centre and its tip another 0.6 × 8
        // = 4.8 further out.
        const double side = mark.kind == NotationMark::Kind::early ? -1 : 1;
        const double base = centre.x() + side * (radius + pen);
        const double tip = base + side * 0.6 * size;
        const QPointF arrow[3] = {{base, centre.y() - 0.4 * size}, {tip, centre.y()}, {base, centre.y() + 0.4 * size}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(arrow, 3);
        break;
    }
    case NotationMark::Kind::missed:
        // The square spans 2 × radius, the same extent as the on-time ring.
        painter.drawRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
        break;
    case NotationMark::Kind::extra: {
        const double half = size / 2;
        const QPointF diamond[4] = {{centre.x(), centre.y() - half},
                                    {centre.x() + half, centre.y()},
                                    {centre.x(), centre.y() + half},
                                    {centre.x() - half, centre.y()}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(diamond, 4);
        break;
    }
    }
}

} // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    // As an opaque widget, nothing is drawn behind the view, so every paint must cover the whole
    // dirty rectangle, which the full-size backdrop does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::setImage(const QImage& image) {
    picture = image;
    // Emptying the backdrop and the sprites makes the next paint build them again for the new
    // picture.
    backdrop = QPixmap();
    markSprites.clear();
    update();
    emit imageRectChanged();
}

QRect ImageView::imageRect() const {
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return {};
    // A 1200 by 300 picture in a 600 by 200 view scales to 600 by 150 and lands at (0, 25).
    const QSizeF size = QSizeF(picture.size()).scaled(QSizeF(rect().size()), Qt::KeepAspectRatio);
    const QPointF origin((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
    return QRectF(origin, size).toRect();
}

QSize ImageView::sizeHint() const {
    return {600, 120};
}

void ImageView::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Rebuilt when the device-pixel size differs: after a resize, after a pixel-ratio change, or
    // when setImage or a palette change left a null pixmap.
    if (backdrop.size() != pixels) {
        backdrop = QPixmap(pixels);
        backdrop.setDevicePixelRatio(ratio);
        // The background the parents would have painted: the palette is
        // theirs, inherited, and the notation's masked white is transparent.
        backdrop.fill(palette().color(backgroundRole()));
        if (!picture.isNull()) {
            const QRect target = imageRect();
            QPainter painter(&backdrop);
            // The picture is scaled here once, smoothly, to the target's device pixels; later
            // paints only copy it.
            painter.drawImage(target, picture.scaled((QSizeF(target.size()) * ratio).toSize(),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    // The source rectangle is in the pixmap's device pixels, hence the dirty rectangle multiplied
    // by the ratio.
    painter.drawPixmap(dirty, backdrop, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
    if (marks == nullptr || picture.isNull())
        return;
    if (!marks->weakSpots().empty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        for (const WeakSpot& spot : marks->weakSpots()) {
            const QRectF box = viewRect(spot.box);
            // Each glow reaches 0.45 of the box's longer side beyond every edge, and its corners
            // are rounded by the same amount.
            const double grow = 0.45 * std::max(box.width(), box.height());
            const QRectF area = box.adjusted(-grow, -grow, grow, grow);
            if (!area.intersects(dirty))
                continue;
            // From amber where little went wrong to red where most did; the
            // weakest is outlined as well, so it stands out without colour.
            QColor colour = QColor::fromRgbF(0.95, 0.75 - 0.55 * spot.heat, 0.1);
            colour.setAlphaF(0.25 + 0.45 * spot.heat);
            painter.setPen(spot.weakest ? QPen(QColor(0xd3, 0x2f, 0x2f), std::max(2.0, grow / 4)) : Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(area, grow, grow);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    for (const NotationMark& mark : marks->marks()) {
        const QRectF area = viewRect(NotationMarks::drawnArea(mark));
        if (area.intersects(dirty))
            painter.drawPixmap(area.topLeft(), markSprite(mark, viewRect(mark.box).size()));
    }
}

const QPixmap& ImageView::markSprite(const NotationMark& mark, const QSizeF& box) {
    // A mark of one kind looks the same on every head at one scale: each is
    // drawn once, antialiased, and then only copied.
    const qreal ratio = devicePixelRatioF();
    const auto quarterPixels = [](double length) { return static_cast<quint64>(std::lround(length * 4)); };
    // Kind takes the low bits and bit 3 marks fading. Width in quarter pixels starts at bit 4,
    // height at bit 24 and the ratio at bit 44. A width of 10.3 becomes lround(41.2) = 41.
    const quint64 key = static_cast<quint64>(mark.kind) | (mark.faded ? 8u : 0u) | quarterPixels(box.width()) << 4 |
                        quarterPixels(box.height()) << 24 | quarterPixels(ratio) << 44;
    auto found = markSprites.find(key);
    if (found != markSprites.end())
        return *found;
    NotationMark centred = mark;
    centred.box = QRectF(QPointF(0, 0), box);
    const QRectF area = NotationMarks::drawnArea(centred);
    // The box is shifted so that the area reported by NotationMarks::drawnArea starts at the
    // sprite's origin; paintEvent places the sprite at that area's top left in the view.
    centred.box.translate(-area.topLeft());
    // One extra device pixel in each direction absorbs the rounding of the area's size.
    QPixmap sprite((area.size() * ratio).toSize() + QSize(1, 1));
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    drawMark(painter, centred, centred.box);
    // QHash::insert gives the stored copy; paintEvent draws from the returned reference at once,
    // before the next lookup changes the hash.
    return *markSprites.insert(key, sprite);
}

void ImageView::setMarks(const NotationMarks* shownMarks) {
    marks = shownMarks;
    // Only a repaint is asked for; the backdrop stays cached because marks are never drawn into
    // it.
    update();
}

QRectF ImageView::viewRect(const QRectF& pictureRect) const {
    const QRect target = imageRect();
    if (picture.isNull() || target.isEmpty())
        return {};
    // One scale serves both axes because imageRect keeps the aspect ratio: with 600/1200 = 0.5, a
    // 40 by 20 picture box becomes 20 by 10.
    const double scale = static_cast<double>(target.width()) / picture.width();
    return {target.left() + pictureRect.left() * scale, target.top() + pictureRect.top() * scale,
            pictureRect.width() * scale, pictureRect.height() * scale};
}

void ImageView::marksChanged(const QList<QRectF>& pictureRects) {
    for (const QRectF& area : pictureRects)
        update(viewRect(area).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void ImageView::resizeEvent(QResizeEvent*) {
    // Sprite sizes follow the view's scale, so all of them are dropped; the backdrop is replaced
    // by paintEvent's own size check.
    markSprites.clear();
    emit imageRectChanged();
}

void ImageView::changeEvent(QEvent* event) {
    // A new appearance brings a new background colour.
    if (event->type() == QEvent::PaletteChange)
        backdrop = QPixmap();
    QWidget::changeEvent(event);
}

} // namespace quintavo
