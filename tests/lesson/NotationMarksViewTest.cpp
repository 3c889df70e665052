/*
 * Tests how judged strokes are drawn over notation. A 1000×200 white picture is shown in a 500×100
 * ImageView, so it is drawn at half scale, and a NotationMarksLayer holds two snare heads. A
 * judgement given to the layer is drawn on the head whose tick it names. The tests grab the view
 * and sample pixels at picture points mapped through viewRect. One parameterised test checks each
 * mark's shape and colour. Another records paint events to check that a judgement, and the next
 * take's start, repaint only the mark's own area.
 */
#include "lesson/ImageView.h"
#include "lesson/NotationMarksLayer.h"

#include <QApplication>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// A white picture twice the view's size with two heads a beat apart.
struct MarkedView {
    ImageView view;
    NotationMarksLayer layer{&view, nullptr};
    QRegion painted;

    MarkedView() {
        QImage picture(1000, 200, QImage::Format_Grayscale8);
        picture.fill(255);
        view.resize(500, 100);
        view.setImage(picture);
        NoteHeadMap map;
        // The heads are at ticks 0 and 480 with their centres at (214, 102) and (614, 102); the x
        // of each is its left plus half the 28 width, and the y is its top plus half the 24
        // height.
        map.heads = {{0, 0, KitPiece::snare, QRect(200, 90, 28, 24)}, {0, 480, KitPiece::snare, QRect(600, 90, 28, 24)}};
        layer.showMap(map, 1920);
    }

    // The written tick chooses which head gets the mark, and the offset is given in milliseconds
    // and stored in nanoseconds.
    void judge(StrokeMark mark, qint64 offsetMilliseconds, int tick, KitPiece piece = KitPiece::snare) {
        LiveScorer::Judgement judgement;
        judgement.piece = piece;
        judgement.mark = mark;
        judgement.offsetNanoseconds = offsetMilliseconds * 1'000'000;
        judgement.written.piece = piece;
        judgement.written.tickInBar = tick;
        layer.judged(judgement);
    }

    // The colour drawn at a picture pixel.
    QColor at(QPointF picturePoint) {
        const QImage shot = view.grab().toImage();
        // The picture point is mapped into view coordinates because the view shows the picture at
        // half scale.
        return shot.pixelColor(view.viewRect(QRectF(picturePoint, QSizeF(1, 1))).topLeft().toPoint());
    }
};

// Any channel at 240 or below counts as drawn, which tolerates anti-aliased edges.
bool isWhite(const QColor& colour) {
    return colour.red() > 240 && colour.green() > 240 && colour.blue() > 240;
}

struct ShapeCase {
    const char* name;
    StrokeMark mark;
    qint64 offsetMilliseconds;
    // Where the drawing shows beside the head (picture pixels from its centre).
    bool leftArrow;
    bool rightArrow;
    QColor colour;
};

class NotationMarkShapes : public ::testing::TestWithParam<ShapeCase> {};

// The head is 28 wide: a ring reaches 21 from its centre, an arrow 21 to 40.
TEST_P(NotationMarkShapes, ShowDirectionByShapeNotColourAlone) {
    MarkedView marked;
    marked.judge(GetParam().mark, GetParam().offsetMilliseconds, 0);
    const QPointF centre(214, 102);
    const QImage shot = marked.view.grab().toImage();
    const auto colourAt = [&](double dx) {
        return shot.pixelColor(marked.view.viewRect(QRectF(centre + QPointF(dx, 0), QSizeF(1, 1))).topLeft().toPoint());
    };
    // ±32 lies in the 21–40 arrow band: an early stroke draws to the left of the head, a late one
    // to the right, and on-time or missed strokes draw neither.
    EXPECT_EQ(!isWhite(colourAt(-32)), GetParam().leftArrow);
    EXPECT_EQ(!isWhite(colourAt(32)), GetParam().rightArrow);
    // The ring's or the square's edge, in the judgement's colour.
    bool found = false;
    // The scan from −24 to −16 crosses the ring's edge at 21 whatever its exact radius. A match
    // allows a difference of up to 40 in each channel.
    for (double dx = -24; dx <= -16; dx += 1) {
        const QColor colour = colourAt(dx);
        found = found || (std::abs(colour.red() - GetParam().colour.red()) < 40 &&
                          std::abs(colour.green() - GetParam().colour.green()) < 40 &&
                          std::abs(colour.blue() - GetParam().colour.blue()) < 40);
    }
    EXPECT_TRUE(found);
    // The other head is untouched.
    EXPECT_TRUE(isWhite(marked.at({614, 102})));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotationMarkShapes,
    ::testing::Values(ShapeCase{"OnTime", StrokeMark::onTime, 5, false, false, QColor(0x2e, 0x9d, 0x4a)},
                      ShapeCase{"Early", StrokeMark::offTime, -30, true, false, QColor(0xe0, 0x7b, 0x00)},
                      ShapeCase{"Late", StrokeMark::offTime, 30, false, true, QColor(0xe0, 0x7b, 0x00)},
                      ShapeCase{"Missed", StrokeMark::missed, 0, false, false, QColor(0xd3, 0x2f, 0x2f)}),
    [](const auto& info) { return std::string(info.param.name); });

class PaintRecorder : public QObject {
public:
    QRegion painted;
    // Paint regions are added up, and returning false lets each paint go through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(NotationMarksView, AJudgementRepaintsOnlyItsMark) {
    MarkedView marked;
    marked.view.show();
    PaintRecorder recorder;
    marked.view.installEventFilter(&recorder);
    // The paint from show is processed and then discarded, so only the repaint caused by the
    // judgement is counted.
    QApplication::processEvents();
    recorder.painted = QRegion();

    // A late stroke at tick 480 marks the second head.
    marked.judge(StrokeMark::offTime, 40, 480);
    QApplication::processEvents();
    ASSERT_FALSE(recorder.painted.isEmpty());
    const QRect mark = marked.view.viewRect(NotationMarks::drawnArea(marked.layer.marks().marks().front()))
                           .toAlignedRect();
    // The painted area must cover the mark and stay within 3 pixels of it.
    EXPECT_TRUE(mark.adjusted(-3, -3, 3, 3).contains(recorder.painted.boundingRect()));
    EXPECT_TRUE(recorder.painted.boundingRect().contains(mark));

    // The next take's start takes the marks away, again only where they were.
    recorder.painted = QRegion();
    marked.layer.takeStarted();
    QApplication::processEvents();
    EXPECT_TRUE(mark.adjusted(-3, -3, 3, 3).contains(recorder.painted.boundingRect()));
    // Both the head and the late arrow's place 30 pixels to its right are white again after
    // takeStarted.
    EXPECT_TRUE(isWhite(marked.at({614, 102})));
    EXPECT_TRUE(isWhite(marked.at({614 + 30, 102})));
}

} // namespace
} // namespace quintavo
