/*
 * Prepares black-on-white notation pictures for display. Each picture makes a JPEG round trip at
 * quality 100, every near-white pixel is then cleared to transparent, and in the dark appearance
 * the colours are inverted with alpha kept. A failed encode or decode ends the program through
 * fatalStop.
 */
#include "NotationImages.h"

#include "Appearance.h"
#include "platform/FatalError.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace quintavo {

namespace {

// Inclusive threshold: a pixel of (230, 240, 222) is cleared, while any component of 221 or lower
// keeps it.
constexpr int lowestMaskedComponent = 222;

QImage jpegRoundTrip(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(100);
    // A null picture counts as a failed encode.
    if (picture.isNull() || !writer.write(picture))
        fatalStop("Couldn't encode the notation image as JPEG.", "NotationImages");
    QImage decoded = QImage::fromData(bytes, "JPEG");
    if (decoded.isNull())
        fatalStop("Couldn't decode the notation image from JPEG.", "NotationImages");
    return decoded;
}

bool nearWhite(QRgb pixel) {
    return qRed(pixel) >= lowestMaskedComponent && qGreen(pixel) >= lowestMaskedComponent &&
           qBlue(pixel) >= lowestMaskedComponent;
}

} // namespace

QImage maskingNearWhite(const QImage& picture) {
    // ARGB32, so each scanline reads as one QRgb per pixel and alpha can be written; the decoded
    // JPEG has no alpha.
    QImage masked = jpegRoundTrip(picture).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x) {
            // Cleared pixels become transparent black, and every other pixel stays opaque.
            if (nearWhite(line[x]))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    // Restored because the picture read back from the bytes has a ratio of 1.
    masked.setDevicePixelRatio(picture.devicePixelRatio());
    return masked;
}

std::optional<QImage> invertedColors(const QImage& picture) {
    if (picture.isNull())
        return std::nullopt;
    // Unpremultiplied, so that half-transparent ink inverts to the colour it
    // shows rather than to a colour skewed by its own alpha.
    QImage inverted = picture.convertToFormat(QImage::Format_ARGB32);
    // InvertRgb leaves alpha alone, so cleared pixels become transparent white and stay invisible.
    inverted.invertPixels(QImage::InvertRgb);
    inverted.setDevicePixelRatio(picture.devicePixelRatio());
    return inverted;
}

QImage notationPictureFor(const QWidget* widget, const QImage& picture) {
    const QImage masked = maskingNearWhite(picture);
    if (!isDarkAppearance(widget))
        return masked;
    // invertedColors gives nothing only for a null image, and that case gives an empty image here.
    return invertedColors(masked).value_or(QImage());
}

} // namespace quintavo
