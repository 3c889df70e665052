#include "ImageView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace quintavo {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::setImage(const QImage& image) {
    picture = image;
    backdrop = QPixmap();
    update();
    emit imageRectChanged();
}

QRect ImageView::imageRect() const {
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return {};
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
    if (backdrop.size() != pixels) {
        backdrop = QPixmap(pixels);
        backdrop.setDevicePixelRatio(ratio);
        // The background the parents would have painted: the palette is
        // theirs, inherited, and the notation's masked white is transparent.
        backdrop.fill(palette().color(backgroundRole()));
        if (!picture.isNull()) {
            const QRect target = imageRect();
            QPainter painter(&backdrop);
            painter.drawImage(target, picture.scaled((QSizeF(target.size()) * ratio).toSize(),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawPixmap(dirty, backdrop, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

void ImageView::resizeEvent(QResizeEvent*) {
    emit imageRectChanged();
}

void ImageView::changeEvent(QEvent* event) {
    // A new appearance brings a new background colour.
    if (event->type() == QEvent::PaletteChange)
        backdrop = QPixmap();
    QWidget::changeEvent(event);
}

} // namespace quintavo
