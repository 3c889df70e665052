/*
 * Paints the difficulty picture with QPainter onto a transparent image that is scale times the
 * point size; after painter.scale, every coordinate is in points.
 */
#include "DifficultyPicture.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace quintavo {

namespace {

// The system red the whole interface is tinted with.
const QColor filledColour(255, 59, 48);
// A neutral grey that reads on light and dark backgrounds alike.
const QColor emptyColour(142, 142, 147);

// Bar geometry in points: width, the gap between bars, the shortest bar's height and the outline's
// stroke width.
constexpr double barWidth = 6.0;
constexpr double barGap = 2.0;
constexpr double lowestBar = 6.0;
constexpr double outline = 1.0;

} // namespace

QImage drawDifficultyPicture(int difficulty, int scale) {
    QImage image(difficultyPictureWidth * scale, difficultyPictureHeight * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    // The rise is (16 - 6 - 1) / 4 = 2.25 points, so the bars are 6, 8.25, 10.5, 12.75 and 15
    // points tall, and the tallest with its outline spans the full 16.
    const double rise = (difficultyPictureHeight - lowestBar - outline) / (difficultyLevels - 1);
    for (int level = 1; level <= difficultyLevels; ++level) {
        const double height = lowestBar + rise * (level - 1);
        // Bars step 8 points to the right; the half-outline inset keeps every stroke inside the
        // image, and the fifth bar ends at 4 × 8 + 0.5 + 6 = 38.5 of 40 points.
        const QRectF bar((level - 1) * (barWidth + barGap) + outline / 2, difficultyPictureHeight - height - outline / 2,
                         barWidth, height);
        QPainterPath path;
        path.addRoundedRect(bar, 1.5, 1.5);
        // A difficulty above five fills every bar, and zero or less fills none.
        if (level <= difficulty) {
            painter.fillPath(path, filledColour);
        } else {
            painter.setPen(QPen(emptyColour, outline));
            painter.drawPath(path);
        }
    }
    return image;
}

} // namespace quintavo
