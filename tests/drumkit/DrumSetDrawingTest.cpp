/*
 * Checks the drawn drum kit by sampling single pixels of pictures from kitPicture. The tests cover
 * which parts turn red for which flags, that an idle kit is outline only in the chosen appearance,
 * and that the hi-hat closes with its pedal. They also cover where stick markers fall and how the
 * drawing scales and moves with its frame. Flags are handled as pointers to DrumSetFlags' bool
 * members and named by strings through everyFlag(), so a test can draw a picture with any one flag
 * on and match it against lists of flag names. Board points are fixed coordinates inside known
 * parts.
 */
#include "KitPicture.h"

#include "drumkit/DrumSetDrawing.h"
#include "drumkit/DrumSetFlags.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace quintavo {
namespace {

using test::isBlack;
using test::isEmpty;
using test::isRed;
using test::isWhite;
using test::kitPicture;

using Flag = bool DrumSetFlags::*;

// Pairs the text used in the expectation lists with the member it names. Matching elsewhere is by
// this string, so a name in a list must spell an entry here exactly.
struct NamedFlag {
    std::string name;
    Flag flag;
};

// Lists all sixteen bool members and is built once, on the first call. Tests that loop over it
// cover each flag on its own.
const std::vector<NamedFlag>& everyFlag() {
    static const std::vector<NamedFlag> flags{
        {"hiHatRight", &DrumSetFlags::hiHatRight},       {"hiHatLeft", &DrumSetFlags::hiHatLeft},
        {"hiHatFoot", &DrumSetFlags::hiHatFoot},         {"snareRight", &DrumSetFlags::snareRight},
        {"snareRightRim", &DrumSetFlags::snareRightRim}, {"snareRightBrush", &DrumSetFlags::snareRightBrush},
        {"snareLeftBrush", &DrumSetFlags::snareLeftBrush}, {"snareLeft", &DrumSetFlags::snareLeft},
        {"snareClick", &DrumSetFlags::snareClick},       {"ride", &DrumSetFlags::ride},
        {"rideBell", &DrumSetFlags::rideBell},           {"isBassDrumDown", &DrumSetFlags::isBassDrumDown},
        {"tomLeft", &DrumSetFlags::tomLeft},             {"tomRight", &DrumSetFlags::tomRight},
        {"floorTomLeft", &DrumSetFlags::floorTomLeft},   {"floorTomRight", &DrumSetFlags::floorTomRight},
    };
    return flags;
}

// Starts from a default DrumSetFlags and turns on the one member the pointer names through .*,
// giving a picture with a single thing struck.
DrumSetFlags only(Flag flag) {
    DrumSetFlags flags;
    flags.*flag = true;
    return flags;
}

// Board points inside each highlight and away from every marker.
constexpr QPoint snareHead(198, 166);
constexpr QPoint snareRimTop(198, 157);
constexpr QPoint floorTomHead(438, 198);
constexpr QPoint rackTomHead(249, 101);
constexpr QPoint rideBow(380, 40);
constexpr QPoint rideBell(416, 56);
constexpr QPoint bassPedalPressed(333, 370);
constexpr QPoint hiHatPedalPressed(80, 340);
// The open and closed top-cymbal points lie 11 apart in y. That is the same distance the rod end
// and the rim move in HiHatClosesWhileThePedalIsDown.
constexpr QPoint hiHatTopOpen(50, 108);
constexpr QPoint hiHatTopClosed(50, 119);

// One point to test. litBy lists the flags under which the point must be red, and every other flag
// must leave it not red.
struct Highlight {
    std::string part;
    QPoint point;
    std::vector<std::string> litBy;
};

// Crosses all sixteen single-flag pictures with nine points, 144 checks in all, so a part lit by a
// wrong flag fails as surely as one left unlit. The ride bell is lit by 'ride' as well as
// 'rideBell', while the ride bow is lit by 'ride' alone.
TEST(DrumSetDrawing, EachHighlightIsRedExactlyForItsFlags) {
    const std::vector<Highlight> highlights{
        {"snare head", snareHead, {"snareRight", "snareRightBrush", "snareLeftBrush", "snareLeft"}},
        {"snare rim", snareRimTop, {"snareRightRim", "snareClick"}},
        {"floor tom head", floorTomHead, {"floorTomLeft", "floorTomRight"}},
        {"rack tom head", rackTomHead, {"tomLeft", "tomRight"}},
        {"ride bow", rideBow, {"ride"}},
        {"ride bell", rideBell, {"ride", "rideBell"}},
        {"bass drum pedal", bassPedalPressed, {"isBassDrumDown"}},
        {"hi-hat pedal", hiHatPedalPressed, {"hiHatFoot"}},
        {"open hi-hat top cymbal", hiHatTopOpen, {"hiHatLeft", "hiHatRight"}},
    };
    for (const NamedFlag& candidate : everyFlag()) {
        const QImage picture = kitPicture(only(candidate.flag));
        for (const Highlight& highlight : highlights) {
            // Membership is by name. For example, 'snareClick' is in the snare rim's list and not
            // in the snare head's, so the rim point must be red and the head point must not.
            const bool expected = std::find(highlight.litBy.begin(), highlight.litBy.end(), candidate.name) !=
                                  highlight.litBy.end();
            EXPECT_EQ(isRed(picture.pixel(highlight.point)), expected)
                << highlight.part << " with " << candidate.name << " alone";
        }
    }
}

TEST(DrumSetDrawing, NothingStruckIsOutlineOnlyBlackOnLightAndWhiteOnDark) {
    for (const bool dark : {false, true}) {
        const QImage picture = kitPicture(DrumSetFlags{}, dark);
        int outline = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // ASSERT stops the test at the first bad pixel, so a wrong colour cannot raise one
                // failure per pixel.
                ASSERT_FALSE(isRed(pixel)) << x << "," << y;
                // Outline pixels are counted in the appearance's outline colour. The opposite
                // colour is rejected by the next check, so a light picture may hold no white
                // pixels and a dark one no black.
                if (dark ? isWhite(pixel) : isBlack(pixel))
                    ++outline;
                ASSERT_FALSE(dark ? isBlack(pixel) : isWhite(pixel)) << x << "," << y;
            }
        }
        // More than 5000 outline pixels shows the kit was drawn at all. An empty picture would
        // otherwise pass every colour check.
        EXPECT_GT(outline, 5000) << (dark ? "dark" : "light");
        // No background: between the parts the picture stays transparent.
        EXPECT_TRUE(isEmpty(picture.pixel(300, 20)));
        EXPECT_TRUE(isEmpty(picture.pixel(snareHead)));
        // The floor tom's left side, an outline in either appearance.
        EXPECT_TRUE(dark ? isWhite(picture.pixel(363, 290)) : isBlack(picture.pixel(363, 290)));
    }
}

// Compares the idle picture with one whose pedal is down. The outline moves 11 pixels lower when
// the hi-hat is closed: the rod end goes from y 58 to 69, and the rim at x 40 from y 103 to 114.
TEST(DrumSetDrawing, HiHatClosesWhileThePedalIsDown) {
    const QImage open = kitPicture(DrumSetFlags{});
    const QImage closed = kitPicture(DrumSetFlags{.hiHatFoot = true});
    // The rod's top end and the top cymbal's rim at x 40 move down together.
    EXPECT_TRUE(isBlack(open.pixel(81, 58)));
    EXPECT_FALSE(isBlack(closed.pixel(81, 58)));
    EXPECT_TRUE(isBlack(closed.pixel(81, 69)));
    EXPECT_TRUE(isBlack(open.pixel(40, 103)));
    EXPECT_FALSE(isBlack(closed.pixel(40, 103)));
    EXPECT_TRUE(isBlack(closed.pixel(40, 114)));
    EXPECT_FALSE(isRed(closed.pixel(hiHatTopClosed)));

    // Struck while closed, the red follows the top cymbal down to hiHatTopClosed and leaves the
    // open position.
    const QImage closedStruck = kitPicture(DrumSetFlags{.hiHatRight = true, .hiHatFoot = true});
    EXPECT_TRUE(isRed(closedStruck.pixel(hiHatTopClosed)));
    EXPECT_FALSE(isRed(closedStruck.pixel(hiHatTopOpen)));
    const QImage openStruck = kitPicture(DrumSetFlags{.hiHatRight = true});
    EXPECT_TRUE(isRed(openStruck.pixel(hiHatTopOpen)));
}

// The ride alone shows one stick. Adding the bell adds a second stick, seen at (445, 124), a point
// that stays empty with the ride alone, while both highlights stay red.
TEST(DrumSetDrawing, RideAndBellTogetherShowTwoSticks) {
    const QImage ride = kitPicture(DrumSetFlags{.ride = true});
    const QImage both = kitPicture(DrumSetFlags{.ride = true, .rideBell = true});
    // The bell stick crosses the bow between the bell and the drummer.
    EXPECT_FALSE(isBlack(ride.pixel(445, 124)));
    EXPECT_TRUE(isBlack(both.pixel(445, 124)));
    EXPECT_TRUE(isBlack(both.pixel(489, 138)));
    EXPECT_TRUE(isRed(both.pixel(rideBow)));
    EXPECT_TRUE(isRed(both.pixel(rideBell)));
}

// Marker pixels: outline-coloured in the struck picture and not in the plain one.
double markerCentreX(const QImage& struck, const QImage& plain, int* count) {
    // Sums the x of each marker pixel, so the sum divided by the count is the marker's horizontal
    // centre.
    double sum = 0;
    *count = 0;
    for (int y = 0; y < struck.height(); ++y) {
        for (int x = 0; x < struck.width(); ++x) {
            if (isBlack(struck.pixel(x, y)) && !isBlack(plain.pixel(x, y))) {
                sum += x;
                ++*count;
            }
        }
    }
    // Returns 0 when no pixel differs, instead of dividing by zero. Callers check count first,
    // because a 0 would look like a marker far to the left. Pixels at x 100 and 110, for example,
    // give 105.
    return *count ? sum / *count : 0;
}

// Each marker's centre must lie more than 10 pixels toward its hand's side. For snareLeft that
// means left of 198 - 10 = 188, and for snareRight right of 208. The hi-hat cases use 81, the x of
// the rod end checked in HiHatClosesWhileThePedalIsDown.
TEST(DrumSetDrawing, MarkersComeFromTheSideOfTheirHand) {
    struct Case {
        std::string flag;
        double partCentreX;
        bool fromLeft;
    };
    const std::vector<Case> cases{
        {"hiHatLeft", 81, true},         {"hiHatRight", 81, false},     {"snareLeft", 198, true},
        {"snareRight", 198, false},      {"snareRightRim", 198, false}, {"snareLeftBrush", 198, true},
        {"snareRightBrush", 198, false}, {"tomLeft", 249, true},        {"tomRight", 249, false},
        {"floorTomLeft", 438, true},     {"floorTomRight", 438, false},
    };
    // The idle picture is drawn once and serves as the baseline for every case.
    const QImage plain = kitPicture(DrumSetFlags{});
    for (const Case& c : cases) {
        const auto named = std::find_if(everyFlag().begin(), everyFlag().end(),
                                        [&](const NamedFlag& candidate) { return candidate.name == c.flag; });
        // Uses ASSERT, so a misspelt flag name in the cases stops the test instead of
        // dereferencing end().
        ASSERT_NE(named, everyFlag().end());
        int count = 0;
        const double centreX = markerCentreX(kitPicture(only(named->flag)), plain, &count);
        // More than 150 marker pixels shows a marker was drawn. Without this check, the 0 returned
        // for no marker would pass every from-left case.
        EXPECT_GT(count, 150) << c.flag;
        if (c.fromLeft)
            EXPECT_LT(centreX, c.partCentreX - 10) << c.flag;
        else
            EXPECT_GT(centreX, c.partCentreX + 10) << c.flag;
    }
}

// The returned centre is not used here. The test needs only the pixel count and one head point,
// (190, 180), in outline colour.
TEST(DrumSetDrawing, CrossStickLiesAcrossTheHead) {
    int count = 0;
    markerCentreX(kitPicture(DrumSetFlags{.snareClick = true}), kitPicture(DrumSetFlags{}), &count);
    EXPECT_GT(count, 150);
    const QImage click = kitPicture(DrumSetFlags{.snareClick = true});
    EXPECT_TRUE(isBlack(click.pixel(190, 180)));
}

// Pixels of an outline along a row, near an expected column.
int inkAcross(const QImage& picture, int y, int nearX) {
    // Sums alpha over the 17 pixels from nearX - 8 to nearX + 8. An antialiased line therefore
    // counts by its coverage rather than by how many pixels it touches.
    int ink = 0;
    for (int x = nearX - 8; x <= nearX + 8; ++x)
        ink += qAlpha(picture.pixel(x, y));
    // Adding 127 before dividing by 255 rounds to the nearest whole pixel. Two opaque pixels and
    // two with alpha 128 give 510 + 256 + 127 = 893, and 893 / 255 = 3.
    return (ink + 127) / 255;
}

// At the half-size frame, board points are halved, so snareHead / 2 is (99, 83). Line widths stay
// in the same units, so the ride tube measures 3 at both sizes.
TEST(DrumSetDrawing, HalfFrameGivesTheSamePictureAtHalfSizeWithTheSameLineWidths) {
    const DrumSetFlags flags{.snareLeft = true, .isBassDrumDown = true};
    const QImage full = kitPicture(flags, false, 1.0);
    const QImage half = kitPicture(flags, false, 0.5);
    EXPECT_TRUE(isRed(full.pixel(snareHead)));
    EXPECT_TRUE(isRed(half.pixel(snareHead / 2)));
    EXPECT_TRUE(isRed(half.pixel(bassPedalPressed / 2)));
    EXPECT_TRUE(isBlack(half.pixel(QPoint(81, 58) / 2)));
    // The ride stand's upright tube is 3 points wide at both sizes.
    EXPECT_EQ(inkAcross(full, 200, 528), 3);
    EXPECT_EQ(inkAcross(half, 100, 264), 3);
    // And the red snare rim 4.
    const QImage rimFull = kitPicture(DrumSetFlags{.snareRightRim = true}, false, 1.0);
    const QImage rimHalf = kitPicture(DrumSetFlags{.snareRightRim = true}, false, 0.5);
    int redFull = 0;
    int redHalf = 0;
    // Counts red pixels down the column through the rim: x 198, y 140 to 174 at full size, and x
    // 99, y 70 to 87 at half size. The allowance of 1 in the checks covers antialiasing at the
    // edges.
    for (int y = 140; y < 175; ++y)
        redFull += isRed(rimFull.pixel(198, y)) ? 1 : 0;
    for (int y = 70; y < 88; ++y)
        redHalf += isRed(rimHalf.pixel(99, y)) ? 1 : 0;
    EXPECT_NEAR(redFull, 4, 1);
    EXPECT_NEAR(redHalf, 4, 1);
}

TEST(DrumSetDrawing, KitMovesWithTheFrameOrigin) {
    // 700 x 570 exactly fits a 600 x 470 frame placed at (100, 100).
    QImage image(700, 570, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrumSetDrawing::drawDrumSet(painter, QRectF(100, 100, 600, 470), DrumSetFlags{.snareLeft = true}, false);
    // The painter is ended before any pixel is read, so the drawing is complete.
    painter.end();
    // The board point shifted by the frame's origin must be red, and the unshifted point must not
    // be, so a drawing that ignored the origin would fail.
    EXPECT_TRUE(isRed(image.pixel(snareHead + QPoint(100, 100))));
    EXPECT_FALSE(isRed(image.pixel(snareHead)));
}

} // namespace
} // namespace quintavo
