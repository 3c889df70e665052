#include "drumkit/DrumSetGeometry.h"
#include "drumkit/PlayedStrokeMarks.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace quintavo {
namespace {

TEST(PlayedStrokeMarks, AnOlderMarksClearingLeavesANewerOneLit) {
    PlayedStrokeMarks marks;
    const unsigned first = marks.show(KitPiece::snare, PlayedStrokeLook::offTime);
    const unsigned second = marks.show(KitPiece::snare, PlayedStrokeLook::onTime);
    EXPECT_FALSE(marks.clear(KitPiece::snare, first));
    EXPECT_EQ(marks.look(KitPiece::snare), PlayedStrokeLook::onTime);
    EXPECT_TRUE(marks.clear(KitPiece::snare, second));
    EXPECT_TRUE(marks.isEmpty());
}

// The colour drawn at the centre of the snare head and of the hi-hat's top
// cymbal for each look, on a light kit of 600 × 470 (board units = pixels).
TEST(PlayedStrokeMarks, EachLookHasItsColourWhereThePieceIs) {
    struct Case {
        PlayedStrokeLook look;
        QColor centre; // at the snare head's centre; transparent: nothing filled there
    };
    const std::vector<Case> cases{
        {PlayedStrokeLook::onTime, QColor(52, 199, 89)},
        {PlayedStrokeLook::offTime, QColor(255, 159, 10)},
        {PlayedStrokeLook::extra, QColor(Qt::transparent)},
        {PlayedStrokeLook::missed, QColor(Qt::transparent)},
    };
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    const QPointF centre = kit.snare.head.boundingRect().center();
    for (const Case& c : cases) {
        PlayedStrokeMarks marks;
        marks.show(KitPiece::snare, c.look);
        QImage image(600, 470, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        marks.draw(painter, QRectF(0, 0, 600, 470), false);
        painter.end();
        const QColor pixel = image.pixelColor(centre.toPoint());
        if (c.centre.alpha() == 0) {
            EXPECT_EQ(pixel.alpha(), 0) << static_cast<int>(c.look);
            // Rings and outlines lie on the edge of the head instead.
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
            EXPECT_GT(drawn, 50) << static_cast<int>(c.look);
        } else {
            // 85 % opaque over nothing: the colour itself at that alpha.
            EXPECT_NEAR(pixel.alphaF(), 0.85, 0.02) << static_cast<int>(c.look);
            EXPECT_NEAR(pixel.red(), c.centre.red(), 3) << static_cast<int>(c.look);
            EXPECT_NEAR(pixel.green(), c.centre.green(), 3) << static_cast<int>(c.look);
            EXPECT_NEAR(pixel.blue(), c.centre.blue(), 3) << static_cast<int>(c.look);
        }
    }
}

} // namespace
} // namespace quintavo
