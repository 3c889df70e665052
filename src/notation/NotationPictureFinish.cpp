/*
 * Turns an engraved LilyPond page into the stored picture and tags it with the text it came from.
 * finishPicture crops the grey page to the bounding box of its non-white pixels plus a fixed
 * margin and records the crop origin, so picturePixelX can map LilyPond's staff-space positions
 * onto the picture; the first beat and the end are kept as fractions of the width. pictureBytes
 * writes a PNG carrying the SHA-256 of the LilyPond text, which pictureSourceFingerprint reads
 * back for comparison with sourceFingerprint.
 */
#include "NotationPictureFinish.h"

#include "LilyPondWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>

namespace quintavo {

namespace {

const QString fingerprintKey = QStringLiteral("LilyPondSourceSha256");

// 300 dots per inch is about 11.81 pixels per millimetre.
double pixelsPerMillimetre() {
    return engraving::resolution / 25.4;
}

} // namespace

FinishedPicture finishPicture(const EngravedPage& page) {
    const QImage grey = page.page.convertToFormat(QImage::Format_Grayscale8);
    int left = grey.width();
    int right = -1;
    int top = grey.height();
    int bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Any pixel that is not pure white counts as ink.
            if (row[x] == 255)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    FinishedPicture finished;
    // A blank or null page leaves right at -1 and yields an empty result: no image and no
    // positions.
    if (right < 0)
        return finished;
    const int width = right - left + 1 + 2 * pictureMargin;
    const int height = bottom - top + 1 + 2 * pictureMargin;
    finished.image = QImage(width, height, QImage::Format_Grayscale8);
    finished.image.fill(255);
    for (int y = top; y <= bottom; ++y)
        std::copy(grey.constScanLine(y) + left, grey.constScanLine(y) + right + 1,
                  finished.image.scanLine(y - top + pictureMargin) + pictureMargin);

    finished.cropLeft = left;
    finished.cropTop = top;
    // A staff space is about 1.757 mm, so a firstColumn of 5 staff spaces lies at about 16.79 mm,
    // or 198 page pixels; with cropLeft 90 that is 198 - 90 + 20 = 128 picture pixels, divided by
    // the width.
    const auto fraction = [&](double staffSpaces) { return picturePixelX(finished, staffSpaces) / width; };
    if (page.firstColumn)
        finished.firstBeat = fraction(*page.firstColumn);
    if (page.end)
        finished.end = fraction(*page.end);
    return finished;
}

double picturePixelX(const FinishedPicture& picture, double staffSpaces) {
    const double pagePixel =
        (engraving::leftMarginMillimetres + staffSpaces * engraving::staffSpaceMillimetres) * pixelsPerMillimetre();
    return pagePixel - picture.cropLeft + pictureMargin;
}

QString sourceFingerprint(const QString& lilyPondSource) {
    return QString::fromLatin1(
        QCryptographicHash::hash(lilyPondSource.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString pictureSourceFingerprint(const QImage& image) {
    return image.text(fingerprintKey);
}

QByteArray pictureBytes(const QImage& image, const QString& lilyPondSource) {
    // The fingerprint is set on a copy, so the caller's image keeps its own text entries.
    QImage tagged = image;
    tagged.setText(fingerprintKey, sourceFingerprint(lilyPondSource));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0); // smallest file; PNG stays lossless
    writer.write(tagged);
    return bytes;
}

} // namespace quintavo
