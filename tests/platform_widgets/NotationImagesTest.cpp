/*
 * Tests maskingNearWhite and invertedColors. Masking goes through JPEG encoding, as the alpha and
 * death tests show, and then makes near-white pixels transparent. Inversion flips each colour
 * channel, keeps alpha, and gives no value for an image without pixels. The tests build rows of
 * solid 16-pixel blocks and read each block's centre.
 */
#include "platform/widgets/NotationImages.h"

#include <QImage>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Blocks of 16 × 16 pixels, the size JPEG encodes as one unit, so the round
// trip keeps each block's colour and the test sees the mask, not the codec.
constexpr int block = 16;

// One solid block per colour, side by side in a single row, in a format without alpha.
QImage blocks(const QList<QColor>& colours) {
    QImage image(block * static_cast<int>(colours.size()), block, QImage::Format_RGB32);
    for (int index = 0; index < colours.size(); ++index) {
        for (int y = 0; y < block; ++y) {
            for (int x = 0; x < block; ++x)
                image.setPixelColor(index * block + x, y, colours[index]);
        }
    }
    return image;
}

// The block's centre pixel, away from its edges.
QColor centreOf(const QImage& image, int index) {
    return image.pixelColor(index * block + block / 2, block / 2);
}

TEST(NotationImages, MaskingMakesOnlyNearWhiteTransparent) {
    struct Case {
        QColor colour;
        bool masked;
    };
    // (240, 235, 250) becomes transparent, while any single channel at 221 keeps a pixel opaque;
    // so the cut-off per channel lies between 221 and 235.
    const QList<Case> cases{
        {QColor(255, 255, 255), true},  {QColor(240, 235, 250), true},  {QColor(221, 255, 255), false},
        {QColor(255, 221, 255), false}, {QColor(255, 255, 221), false}, {QColor(0, 0, 0), false},
        {QColor(128, 128, 128), false},
    };
    QList<QColor> colours;
    for (const Case& item : cases)
        colours.append(item.colour);
    const QImage masked = maskingNearWhite(blocks(colours));
    ASSERT_EQ(masked.size(), QSize(block * static_cast<int>(cases.size()), block));
    for (int index = 0; index < cases.size(); ++index)
        EXPECT_EQ(centreOf(masked, index).alpha(), cases[index].masked ? 0 : 255)
            << cases[index].colour.name().toStdString();
}

TEST(NotationImages, MaskingDropsTransparencyBeforeMasking) {
    // A transparent black pixel is black once the JPEG round trip has dropped
    // its alpha, so it shows.
    QImage image(block, block, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0, 0));
    EXPECT_EQ(maskingNearWhite(image).pixelColor(block / 2, block / 2).alpha(), 255);
}

TEST(NotationImages, InversionKeepsAlpha) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
    image.setPixelColor(1, 0, QColor(200, 100, 0, 128));
    const auto inverted = invertedColors(image);
    ASSERT_TRUE(inverted.has_value());
    // Each channel becomes 255 minus itself (10, 20, 30 gives 245, 235, 225), and an alpha of 128
    // stays 128.
    EXPECT_EQ(inverted->pixelColor(0, 0), QColor(245, 235, 225, 255));
    EXPECT_EQ(inverted->pixelColor(1, 0), QColor(55, 155, 255, 128));
}

TEST(NotationImages, MaskedThenInvertedNotationShowsLightInkOnNothing) {
    // The white block becomes transparent and the black block turns white; the dereference relies
    // on the image having pixels.
    const QImage result = *invertedColors(maskingNearWhite(blocks({Qt::white, Qt::black})));
    EXPECT_EQ(centreOf(result, 0).alpha(), 0);
    EXPECT_EQ(centreOf(result, 1), QColor(255, 255, 255));
}

TEST(NotationImages, ImageWithoutPixelsInvertsToNothing) {
    EXPECT_FALSE(invertedColors(QImage()).has_value());
}

TEST(NotationImagesDeathTest, ImageThatCannotBeEncodedStopsTheProgram) {
    // An empty image cannot be encoded, so masking aborts with this message.
    EXPECT_DEATH(maskingNearWhite(QImage()), "Couldn't encode the notation image as JPEG");
}

} // namespace
} // namespace quintavo
