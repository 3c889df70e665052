/*
 * Keeps the latest valid frame from its own sink and schedules a repaint. Painting converts that
 * frame to an image at most once per frame and draws it centred and aspect-fitted on black.
 */
#include "video/VideoFrameView.h"

#include <QPainter>
#include <QVideoSink>

namespace quintavo {

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent), sink(new QVideoSink(this)) {
    // Each paint fills every pixel black first, so Qt may skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(sink, &QVideoSink::videoFrameChanged, this, &VideoFrameView::frameArrived);
}

VideoFrameView::~VideoFrameView() = default;

void VideoFrameView::frameArrived(const QVideoFrame& newFrame) {
    // The sink also reports an empty frame when the player lets go of its
    // source; the last picture stays until a real one replaces it.
    if (!newFrame.isValid())
        return;
    frame = newFrame;
    // Marks the cached image as stale; currentImage converts the frame only when it is next asked
    // for.
    convertedIsCurrent = false;
    update();
}

QImage VideoFrameView::currentImage() const {
    if (!convertedIsCurrent && frame.isValid()) {
        converted = frame.toImage();
        convertedIsCurrent = true;
    }
    return converted;
}

QRect VideoFrameView::fittedRect(const QSize& picture, const QRect& area) {
    if (picture.isEmpty() || area.isEmpty())
        return {};
    // For example, a 1920×1080 picture in a 400×400 area scales to 400×225 and is offset by (0,
    // 87), which centres it vertically.
    const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.topLeft() + QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
                 fitted);
}

void VideoFrameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage picture = currentImage();
    if (picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(picture.size(), rect()), picture);
}

} // namespace quintavo
