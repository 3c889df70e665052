/*
 * Checks PlaybackProgressView's marker: where markerRect places it for each bar-cycle completion,
 * that a fresh view draws nothing until a fraction is set, and that every write repaints, even a
 * write of the same value. Pixels are read from offscreen renders, and paints are counted by an
 * event filter on a shown view.
 */
#include "KitPicture.h"

#include "lesson/PlaybackProgressView.h"

#include <QApplication>
#include <QEvent>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quintavo {
namespace {

TEST(PlaybackProgressView, MarkerTravelsFromATenthToTheRightEdge) {
    struct Case {
        double completion;
        std::optional<double> x;
    };
    // With width 200, the marker's x is 20 + completion × 180: 0 gives 20, 0.5 gives 110 and 1
    // gives 200; anything below 0, above 1 or NaN gives no marker.
    const std::vector<Case> cases{
        {-1.0, std::nullopt},  {-1e-12, std::nullopt}, {0.0, 20.0},           {0.5, 110.0},
        {1.0, 200.0},          {1.0000001, std::nullopt}, {std::nan(""), std::nullopt},
    };
    const QRectF bounds(0, 0, 200, 50);
    for (const Case& c : cases) {
        const std::optional<QRectF> marker = PlaybackProgressView::markerRect(bounds, c.completion);
        ASSERT_EQ(marker.has_value(), c.x.has_value()) << c.completion;
        if (marker) {
            EXPECT_DOUBLE_EQ(marker->x(), *c.x) << c.completion;
            EXPECT_DOUBLE_EQ(marker->width(), 4.0);
            EXPECT_DOUBLE_EQ(marker->height(), 50.0);
        }
    }
}

QImage rendered(PlaybackProgressView& view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Stricter than isRed: fully opaque and full red.
bool isMarkerRed(QRgb pixel) {
    return qAlpha(pixel) == 255 && qRed(pixel) == 255 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

TEST(PlaybackProgressView, FreshViewDrawsNothingUntilAFractionIsSet) {
    PlaybackProgressView view;
    view.resize(200, 50);
    EXPECT_DOUBLE_EQ(view.barCycleCompletion(), -1.0);
    // The same value is readable as a Qt property under that name.
    EXPECT_DOUBLE_EQ(view.property("barCycleCompletion").toDouble(), -1.0);
    const QImage fresh = rendered(view);
    for (int x = 0; x < fresh.width(); ++x)
        ASSERT_TRUE(test::isEmpty(fresh.pixel(x, 25))) << x;

    view.setBarCycleCompletion(0.5);
    const QImage half = rendered(view);
    for (int x = 0; x < half.width(); ++x)
        EXPECT_EQ(isMarkerRed(half.pixel(x, 25)), x >= 110 && x < 114) << x;
    EXPECT_TRUE(isMarkerRed(half.pixel(111, 0)));
    EXPECT_TRUE(isMarkerRed(half.pixel(111, 49)));

    // Writing through the property hides the marker, as any negative fraction does.
    view.setProperty("barCycleCompletion", -1e-12);
    const QImage stopped = rendered(view);
    EXPECT_TRUE(test::isEmpty(stopped.pixel(111, 25)));
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Passes every event on, so counting does not stop painting.
        return QObject::eventFilter(watched, event);
    }
};

TEST(PlaybackProgressView, EveryWriteRedrawsEvenTheSameValue) {
    PlaybackProgressView view;
    view.resize(200, 50);
    view.show();
    // Lets the first paint happen before the filter is installed, so that paint is not counted.
    QApplication::processEvents();
    PaintCounter counter;
    view.installEventFilter(&counter);
    for (int write = 1; write <= 3; ++write) {
        view.setBarCycleCompletion(0.25);
        QApplication::processEvents();
        // One paint per write, though the value never changes.
        EXPECT_EQ(counter.paints, write);
    }
}

} // namespace
} // namespace quintavo
