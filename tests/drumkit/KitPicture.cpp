/*
 * Helpers for the drumkit tests: a standalone picture of the kit at the 600 × 470 board size times
 * a scale, and loose colour tests for single pixels.
 */
#include "KitPicture.h"

#include "drumkit/DrumSetDrawing.h"

#include <QPainter>

namespace quintavo::test {

QImage kitPicture(const DrumSetFlags& flags, bool dark, double scale) {
    // Rounded, so e.g. scale 0.5 gives 300 × 235.
    const QSize size(qRound(600 * scale), qRound(470 * scale));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrumSetDrawing::drawDrumSet(painter, QRectF(QPointF(0, 0), QSizeF(size)), flags, dark);
    return image;
}

bool isRed(QRgb pixel) {
    // An alpha above 200 keeps mostly transparent edge pixels from counting.
    return qAlpha(pixel) > 200 && qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isBlack(QRgb pixel) {
    return qAlpha(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isWhite(QRgb pixel) {
    return qAlpha(pixel) > 200 && qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

bool isEmpty(QRgb pixel) {
    return qAlpha(pixel) < 30;
}

} // namespace quintavo::test
