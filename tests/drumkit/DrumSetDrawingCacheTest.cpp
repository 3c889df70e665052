/*
 * Checks DrumSetDrawing::Cache, which paints the drum kit from stored pictures, against
 * DrumSetDrawing::drawDrumSet, which paints it directly. Each comparison draws the same flags,
 * appearance and frame onto two blank images made by blank(), one through plain() and one through
 * cached(). compare() then measures the largest channel difference between them. The tests also
 * read the cache's picture count, which shows how many pictures it keeps as states, frames, ratios
 * and appearances change. They also show which painter states make it fall back to the direct
 * drawing without storing any pictures.
 */
#include "drumkit/DrumSetDrawing.h"
#include "drumkit/DrumSetFlags.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace quintavo {
namespace {

// The pictures stand in for outlines that the plain drawing blends one by one;
// blending them as one picture rounds each channel of an overlapped pixel a
// little differently (8-bit premultiplied arithmetic is not associative), so
// a pixel may move by this much and no more.
constexpr int blendRounding = 1;

// A target surface: the image's logical size and pixel ratio, the rectangle the kit is drawn into,
// and the colour beneath it.
struct Canvas {
    QSize logicalSize;
    // Device pixels per logical unit. Fractional values such as 1.5 make the kit's edges fall
    // between device pixels.
    qreal devicePixelRatio;
    // Given in logical coordinates. Offsets and sizes with fractions, such as 0.25 or 626.3, test
    // that the cache places its pictures where the direct drawing would.
    QRectF frame;
    QColor background;
};

// Both renderings start from identical images, so any difference comes from the drawing alone.
QImage blank(const Canvas& canvas) {
    // The pixel size is the logical size times the ratio: 800 x 627 at 2.0 gives 1600 x 1254
    // pixels. The premultiplied words of this format are what compare() reads as QRgb values.
    QImage image(canvas.logicalSize * canvas.devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, a QPainter on the image works in logical units, so canvas.frame needs no
    // scaling.
    image.setDevicePixelRatio(canvas.devicePixelRatio);
    image.fill(canvas.background);
    return image;
}

// The reference rendering: the kit drawn straight onto the canvas with no cache involved.
QImage plain(const Canvas& canvas, const DrumSetFlags& flags, bool dark) {
    QImage image = blank(canvas);
    QPainter painter(&image);
    DrumSetDrawing::drawDrumSet(painter, canvas.frame, flags, dark);
    return image;
}

// Draws the same canvas through the given cache. A test can reuse one cache across many draws and
// then inspect what it kept.
QImage cached(DrumSetDrawing::Cache& cache, const Canvas& canvas, const DrumSetFlags& flags, bool dark) {
    QImage image = blank(canvas);
    QPainter painter(&image);
    cache.draw(painter, canvas.frame, flags, dark);
    return image;
}

// largest is the biggest single-channel difference found. pixels counts the pixels that differ in
// any channel and appears only in failure messages.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

// Expects both images to have the same size and 32-bit format, since only a's width and height
// bound the loops.
Difference compare(const QImage& a, const QImage& b) {
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // A pixel's difference is the largest of its four channel differences. For example,
            // (10, 20, 30, 255) against (11, 20, 30, 255) gives 1, which still passes within
            // blendRounding.
            const int channel = std::max(
                {std::abs(qRed(rowA[x]) - qRed(rowB[x])), std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                 std::abs(qBlue(rowA[x]) - qBlue(rowB[x])), std::abs(qAlpha(rowA[x]) - qAlpha(rowB[x]))});
            difference.largest = std::max(difference.largest, channel);
            difference.pixels += channel > 0 ? 1 : 0;
        }
    }
    return difference;
}

struct State {
    std::string name;
    DrumSetFlags flags;
};

// Built once, on the first call.
const std::vector<State>& states() {
    // Holds twenty-two states. 'everything' sets sixteen members positionally, so it follows the
    // declaration order of DrumSetFlags.
    static const std::vector<State> table{
        {"nothing", {}},
        {"hiHatRight", {.hiHatRight = true}},
        {"hiHatLeft", {.hiHatLeft = true}},
        {"hiHatFoot", {.hiHatFoot = true}},
        {"closed hi-hat struck", {.hiHatRight = true, .hiHatLeft = true, .hiHatFoot = true}},
        {"snareRight", {.snareRight = true}},
        {"snareRightRim", {.snareRightRim = true}},
        {"snareRightBrush", {.snareRightBrush = true}},
        {"snareLeftBrush", {.snareLeftBrush = true}},
        {"snareLeft", {.snareLeft = true}},
        {"snareClick", {.snareClick = true}},
        {"ride", {.ride = true}},
        {"rideBell", {.rideBell = true}},
        {"ride and bell", {.ride = true, .rideBell = true}},
        {"isBassDrumDown", {.isBassDrumDown = true}},
        {"tomLeft", {.tomLeft = true}},
        {"tomRight", {.tomRight = true}},
        {"floorTomLeft", {.floorTomLeft = true}},
        {"floorTomRight", {.floorTomRight = true}},
        {"right stick over the bass drum, pedal down",
         {.snareRight = true, .snareRightBrush = true, .isBassDrumDown = true}},
        {"groove", {.hiHatRight = true, .hiHatFoot = true, .snareLeft = true, .isBassDrumDown = true}},
        {"everything",
         {true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true}},
    };
    return table;
}

// For each canvas, all 22 states in both appearances, 44 draws in all, go through one cache. Each
// draw must match the direct drawing to within blendRounding.
TEST(DrumSetDrawingCache, PaintsWhatThePlainDrawingPaints) {
    const std::vector<Canvas> canvases{
        {QSize(600, 470), 1.0, QRectF(0, 0, 600, 470), Qt::transparent},
        // The lesson screen's size at 2x, with a kit frame that sits between pixels.
        {QSize(800, 627), 2.0, QRectF(0.25, 0.5, 799.5, 626.3), Qt::transparent},
        {QSize(700, 500), 1.5, QRectF(40.3, 10.7, 600, 470), QColor(230, 230, 240)},
        {QSize(300, 235), 1.0, QRectF(0, 0, 300, 235), QColor(30, 30, 30)},
    };
    // Each canvas gets its own cache, so the picture count checked after the loops covers only
    // that canvas's frame and ratio. That count is still 9 after the dark pass, which shows the
    // light pictures are not kept beside the dark ones.
    for (const Canvas& canvas : canvases) {
        // One cache for every state and both appearances, as a view keeps it.
        DrumSetDrawing::Cache cache;
        for (const bool dark : {false, true}) {
            for (const State& state : states()) {
                const Difference difference =
                    compare(cached(cache, canvas, state.flags, dark), plain(canvas, state.flags, dark));
                EXPECT_LE(difference.largest, blendRounding)
                    << state.name << (dark ? " dark" : " light") << " at " << canvas.devicePixelRatio << "x, "
                    << difference.pixels << " pixels differ";
            }
        }
        // Six layers, three of them in two pedal states, and no more.
        EXPECT_EQ(cache.pictureCount(), 9);
    }
}

// One cache serves five steps that change, in turn, the appearance, the pixel ratio, the canvas
// size and frame, and finally the frame's origin together with the appearance.
TEST(DrumSetDrawingCache, FollowsChangesOfFrameRatioAndAppearance) {
    struct Step {
        Canvas canvas;
        bool dark;
    };
    const std::vector<Step> steps{
        {{QSize(600, 470), 1.0, QRectF(0, 0, 600, 470), Qt::transparent}, false},
        {{QSize(600, 470), 1.0, QRectF(0, 0, 600, 470), Qt::transparent}, true},
        {{QSize(600, 470), 2.0, QRectF(0, 0, 600, 470), Qt::transparent}, true},
        {{QSize(400, 320), 2.0, QRectF(0, 3, 400, 313.3), Qt::transparent}, true},
        {{QSize(400, 320), 2.0, QRectF(10, 3, 380, 297.7), Qt::transparent}, false},
    };
    // Neither the hi-hat pedal nor the bass-drum pedal flag is set. The count expected at every
    // step is six, not the nine of the previous test.
    const DrumSetFlags flags{.hiHatRight = true, .snareRightRim = true, .floorTomLeft = true};
    DrumSetDrawing::Cache cache;
    for (const Step& step : steps) {
        const Difference difference =
            compare(cached(cache, step.canvas, flags, step.dark), plain(step.canvas, flags, step.dark));
        EXPECT_LE(difference.largest, blendRounding)
            << step.canvas.frame.width() << " wide at " << step.canvas.devicePixelRatio << "x "
            << (step.dark ? "dark" : "light");
        // Pictures of an earlier frame are dropped, not kept beside the new ones.
        EXPECT_EQ(cache.pictureCount(), 6);
    }
}

// Moved, scaled or clipped painters still composite the pictures; painters
// that do not blend pixel for pixel (opacity, rotation, other composition
// modes) get the plain drawing, exactly.
TEST(DrumSetDrawingCache, EveryPainterStateMatchesThePlainDrawing) {
    // prepare sets up the painter before the kit is drawn. A tolerance of 0 demands identical
    // images. pictures is the count the cache must hold afterwards, and it is 0 where the cache
    // must store nothing.
    struct Case {
        std::string name;
        Canvas canvas;
        DrumSetFlags flags;
        bool dark;
        // A captureless lambda converts to this plain function pointer, so each case can be
        // written as a brace-initialised row.
        void (*prepare)(QPainter&);
        int tolerance;
        int pictures;
    };
    // This canvas is larger than the frame, at 2x, which leaves room for the move by (17.25, 40.5)
    // and for the 1.1 height scale.
    const Canvas retina{QSize(700, 560), 2.0, QRectF(0, 0, 600, 470), Qt::transparent};
    const Canvas plain{QSize(600, 470), 1.0, QRectF(0, 0, 600, 470), Qt::transparent};
    const DrumSetFlags brushAndTom{.hiHatFoot = true, .snareRightBrush = true, .tomLeft = true};
    const DrumSetFlags snareAndRide{.snareLeft = true, .ride = true};
    const std::vector<Case> cases{
        {"moved", retina, brushAndTom, true, [](QPainter& painter) { painter.translate(17.25, 40.5); },
         blendRounding, 6},
        {"scaled", retina, brushAndTom, true, [](QPainter& painter) { painter.scale(0.75, 1.1); }, blendRounding,
         6},
        {"clipped", retina, brushAndTom, true,
         [](QPainter& painter) { painter.setClipRect(QRectF(100.5, 50, 300, 300)); }, blendRounding, 6},
        {"half opacity", plain, snareAndRide, false, [](QPainter& painter) { painter.setOpacity(0.5); }, 0, 0},
        {"rotated", plain, snareAndRide, false, [](QPainter& painter) { painter.rotate(3); }, 0, 0},
        {"other blending", plain, snareAndRide, false,
         [](QPainter& painter) { painter.setCompositionMode(QPainter::CompositionMode_Xor); }, 0, 0},
    };
    // Each case builds the expected image with the direct drawing and the actual image with the
    // cache, under the same prepared painter state.
    for (const Case& c : cases) {
        DrumSetDrawing::Cache cache;
        QImage expected = blank(c.canvas);
        {
            QPainter painter(&expected);
            c.prepare(painter);
            DrumSetDrawing::drawDrumSet(painter, c.canvas.frame, c.flags, c.dark);
        }
        QImage actual = blank(c.canvas);
        {
            QPainter painter(&actual);
            c.prepare(painter);
            cache.draw(painter, c.canvas.frame, c.flags, c.dark);
        }
        // A tolerance of zero uses QImage equality, which compares every pixel.
        if (c.tolerance == 0)
            EXPECT_EQ(actual, expected) << c.name;
        else
            EXPECT_LE(compare(actual, expected).largest, c.tolerance) << c.name;
        EXPECT_EQ(cache.pictureCount(), c.pictures) << c.name;
    }
}

} // namespace
} // namespace quintavo
