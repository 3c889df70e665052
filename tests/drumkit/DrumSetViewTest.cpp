/*
 * Checks DrumSetView from the outside: the kit frame it computes for given bounds, and the pixels
 * it renders after hits, resets and appearance changes. Each render goes into an offscreen image
 * the size of the view. The last test builds its expected picture by filling the view's background
 * colour and calling DrumSetDrawing::drawDrumSet on kitFrame, then compares the two images channel
 * by channel. Tests that force the shared Appearance set it back to nullopt when done.
 */
#include "KitPicture.h"

#include "drumkit/DrumSetView.h"
#include "platform/widgets/Appearance.h"

#include "drumkit/DrumSetDrawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quintavo {
namespace {

TEST(DrumSetView, KitFrameIsAspectFitAndCentredBySizeAlone) {
    struct Case {
        QRectF bounds;
        QRectF frame;
    };
    // The board is 600 × 470. Wider bounds keep its height and centre it across, e.g. 1000 wide
    // gives x = (1000 − 600) / 2 = 200; taller bounds centre it down, e.g. 1000 high gives y =
    // 265. Bounds of 300 × 235 scale it by half.
    const std::vector<Case> cases{
        {QRectF(0, 0, 600, 470), QRectF(0, 0, 600, 470)},
        {QRectF(0, 0, 1000, 470), QRectF(200, 0, 600, 470)},
        {QRectF(0, 0, 600, 1000), QRectF(0, 265, 600, 470)},
        {QRectF(0, 0, 300, 235), QRectF(0, 0, 300, 235)},
        // An origin other than zero is not added to the centring offset.
        {QRectF(10, 20, 1000, 470), QRectF(200, 20, 600, 470)},
        {QRectF(10, 20, 600, 1000), QRectF(10, 265, 600, 470)},
    };
    for (const Case& c : cases) {
        const QRectF frame = DrumSetView::kitFrame(c.bounds);
        EXPECT_NEAR(frame.x(), c.frame.x(), 1e-9);
        EXPECT_NEAR(frame.y(), c.frame.y(), 1e-9);
        EXPECT_NEAR(frame.width(), c.frame.width(), 1e-9);
        EXPECT_NEAR(frame.height(), c.frame.height(), 1e-9);
    }
}

// Starts transparent, so any pixel the view leaves unpainted reads as empty.
QImage rendered(DrumSetView& view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(DrumSetView, HitLightsThePieceAndResetKeepsItUntilItsClear) {
    DrumSetView view;
    // The height matches the board, so only a sideways offset applies.
    view.resize(1000, 470);
    view.showHit(Limb::leftFoot, 37, "Rock 1");
    view.showHit(Limb::leftHand, 38, "Rock 1");
    // The kit stands centred: board x 198 is view x 398.
    EXPECT_TRUE(test::isRed(rendered(view).pixel(398, 166)));
    EXPECT_TRUE(test::isRed(rendered(view).pixel(280, 340)));
    // The point that stays red is the snare's, which reset leaves lit; the other is the pedal's,
    // which reset lifts.
    view.resetDrumSet();
    EXPECT_TRUE(test::isRed(rendered(view).pixel(398, 166)));
    EXPECT_FALSE(test::isRed(rendered(view).pixel(280, 340)));
}

TEST(DrumSetView, ReadsTheAppearanceAtEveryDraw) {
    DrumSetView view;
    view.resize(600, 470);
    // Forcing dark gives a white pixel at this point, forcing light a black one.
    Appearance::shared().force(true);
    EXPECT_TRUE(test::isWhite(rendered(view).pixel(363, 290)));
    Appearance::shared().force(false);
    EXPECT_TRUE(test::isBlack(rendered(view).pixel(363, 290)));
    // Back to following the system, so later tests start unforced.
    Appearance::shared().force(std::nullopt);
}

TEST(DrumSetView, PaintsThePlainDrawingOfItsKitFrame) {
    struct Case {
        std::string name;
        QSize size;
        bool dark;
        std::vector<std::pair<Limb, int>> hits;
    };
    // Sizes both close to and far from the board's proportions, in both appearances, with pieces
    // for every limb.
    const std::vector<Case> cases{
        {"pedal down, snare and hi-hat", QSize(800, 627), false,
         {{Limb::leftFoot, 37}, {Limb::leftHand, 38}, {Limb::rightHand, 42}, {Limb::rightFoot, 36}}},
        {"same moment in dark", QSize(800, 627), true,
         {{Limb::leftFoot, 37}, {Limb::leftHand, 38}, {Limb::rightHand, 42}, {Limb::rightFoot, 36}}},
        {"open hi-hat and rim shot", QSize(1000, 470), false, {{Limb::rightHand, 46}, {Limb::rightHand, 37}}},
        {"toms and ride, taller than the kit", QSize(500, 700), true,
         {{Limb::leftHand, 45}, {Limb::rightHand, 43}, {Limb::rightHand, 51}}},
    };
    for (const Case& c : cases) {
        Appearance::shared().force(c.dark);
        DrumSetView view;
        view.resize(c.size);
        for (const auto& [limb, note] : c.hits)
            view.showHit(limb, note, "Rock 1");
        // Twice: the first paint makes the view's pictures, the second uses
        // them. Premultiplied, as a window's backing store is.
        QImage actual(c.size, QImage::Format_ARGB32_Premultiplied);
        for (int paint = 0; paint < 2; ++paint) {
            actual.fill(Qt::transparent);
            view.render(&actual, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        // The view is opaque: the drawing over the background it paints itself.
        QImage expected(c.size, QImage::Format_ARGB32_Premultiplied);
        // Filling with the palette's background colour stands in for what the opaque view paints
        // under the kit.
        expected.fill(view.palette().color(view.backgroundRole()));
        {
            // Scoped, so the painter ends before the pixels are read.
            QPainter painter(&expected);
            // Uses the flags held by the view's own animator, so the expected picture shows the
            // same hits.
            DrumSetDrawing::drawDrumSet(painter, DrumSetView::kitFrame(QRectF(QPointF(), QSizeF(c.size))),
                                        view.animator().flags(), c.dark);
        }
        int largest = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                // Reads the stored premultiplied words straight from each scan line, so both
                // images are compared in the same form.
                const QRgb a = reinterpret_cast<const QRgb*>(actual.constScanLine(y))[x];
                const QRgb b = reinterpret_cast<const QRgb*>(expected.constScanLine(y))[x];
                // Keeps the largest difference in any channel over all pixels.
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        // One step of 8-bit blending rounding, as for the drawing's own cache.
        EXPECT_LE(largest, 1) << c.name;
    }
    Appearance::shared().force(std::nullopt);
}

} // namespace
} // namespace quintavo
