#include "KitPicture.h"

#include "drumkit/DrumSetView.h"
#include "platform/widgets/Appearance.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

TEST(DrumSetView, KitFrameIsAspectFitAndCentredBySizeAlone) {
    struct Case {
        QRectF bounds;
        QRectF frame;
    };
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

QImage rendered(DrumSetView& view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(DrumSetView, HitLightsThePieceAndResetKeepsItUntilItsClear) {
    DrumSetView view;
    view.resize(1000, 470);
    view.showHit(Limb::leftFoot, 37, "Rock 1");
    view.showHit(Limb::leftHand, 38, "Rock 1");
    // The kit stands centred: board x 198 is view x 398.
    EXPECT_TRUE(test::isRed(rendered(view).pixel(398, 166)));
    EXPECT_TRUE(test::isRed(rendered(view).pixel(280, 340)));
    view.resetDrumSet();
    EXPECT_TRUE(test::isRed(rendered(view).pixel(398, 166)));
    EXPECT_FALSE(test::isRed(rendered(view).pixel(280, 340)));
}

TEST(DrumSetView, ReadsTheAppearanceAtEveryDraw) {
    DrumSetView view;
    view.resize(600, 470);
    Appearance::shared().force(true);
    EXPECT_TRUE(test::isWhite(rendered(view).pixel(363, 290)));
    Appearance::shared().force(false);
    EXPECT_TRUE(test::isBlack(rendered(view).pixel(363, 290)));
    Appearance::shared().force(std::nullopt);
}

} // namespace
} // namespace quintavo
