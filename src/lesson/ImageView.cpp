#include "ImageView.h"

#include <QPainter>

namespace quintavo {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ImageView::setImage(const QImage& image) {
    picture = image;
    scaled = QPixmap();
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

void ImageView::paintEvent(QPaintEvent*) {
    if (picture.isNull())
        return;
    const QRect target = imageRect();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (scaled.size() != pixels) {
        scaled = QPixmap::fromImage(picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), scaled);
}

void ImageView::resizeEvent(QResizeEvent*) {
    emit imageRectChanged();
}

} // namespace quintavo
