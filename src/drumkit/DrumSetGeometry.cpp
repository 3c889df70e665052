/*
 * Builds every part of the kit drawing once, as painter paths in board coordinates, and hands the
 * result out through a single shared instance. Small helpers turn centres, radii and point lists
 * into arcs, polylines, capsules, sticks, brushes, drum shells and cymbals. One build function per
 * part group fills that group's area and paths, and no build function reads another group. Parts
 * that move, such as the hi-hat top cymbal, its rod and sticks, and the two pedals, get one path
 * per position, so the drawing only chooses between them.
 */
#include "DrumSetGeometry.h"

#include <QLineF>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace quintavo {

namespace {

// Bounding rectangle of the ellipse with these radii. For example, centre (198, 176) with radii 57
// and 19 gives the rectangle (141, 157, 114, 38).
QRectF ellipseRect(QPointF centre, double rx, double ry) {
    return QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
}

// Angles as Qt counts them: 0 at three o'clock, counter-clockwise on screen.
void addArc(QPainterPath& path, QPointF centre, double rx, double ry, double startDegrees, double sweepDegrees) {
    const QRectF rect = ellipseRect(centre, rx, ry);
    // arcMoveTo starts a new subpath at the arc's first point, so the arc is not joined to the
    // path's current point by a stray line.
    path.arcMoveTo(rect, startDegrees);
    path.arcTo(rect, startDegrees, sweepDegrees);
}

// Starts at 180° (nine o'clock) and sweeps 180° counter-clockwise on screen, which passes through
// six o'clock. This is the near, lower edge of an ellipse seen from above.
void addLowerHalf(QPainterPath& path, QPointF centre, double rx, double ry) {
    addArc(path, centre, rx, ry, 180, 180);
}

// The list must not be empty, because its first element is dereferenced. Each call opens a new
// subpath with moveTo.
void addPolyline(QPainterPath& path, std::initializer_list<QPointF> points) {
    auto point = points.begin();
    path.moveTo(*point);
    for (++point; point != points.end(); ++point)
        path.lineTo(*point);
}

void addPolygon(QPainterPath& path, std::initializer_list<QPointF> points) {
    addPolyline(path, points);
    path.closeSubpath();
}

// The corner radius is half the shorter side, so the short ends are full semicircles. A 5.5 × 12
// lug gets radius 2.75.
void addCapsule(QPainterPath& path, QPointF centre, double width, double height) {
    const double radius = std::min(width, height) / 2;
    path.addRoundedRect(QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height), radius, radius);
}

// The two points must differ; the result is the direction from `from` to `to` with length 1.
QPointF unit(QPointF from, QPointF to) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    return d / length;
}

// Quarter turn of the direction: (1, 0) becomes (0, 1).
QPointF normal(QPointF direction) {
    return QPointF(-direction.y(), direction.x());
}

// A drumstick: a round butt, a long body that tapers into the neck, and a
// bead at the tip that touches the struck part.
QPainterPath stick(QPointF butt, QPointF tip) {
    // The half-width narrows from 2.7 at the butt to 2.3 at 72% of the length and 1.0 at the neck,
    // 3.2 before the tip. The bead has radius 2.4 and is centred 1.6 back from the tip, so it
    // reaches 0.8 past it.
    const QPointF d = unit(butt, tip);
    const QPointF n = normal(d);
    const double length = QLineF(butt, tip).length();
    const QPointF shoulder = butt + d * (length * 0.72);
    const QPointF neck = tip - d * 3.2;
    QPainterPath body;
    addPolygon(body, {butt + n * 2.7, shoulder + n * 2.3, neck + n * 1.0, neck - n * 1.0, shoulder - n * 2.3,
                      butt - n * 2.7});
    body.addEllipse(ellipseRect(butt, 2.7, 2.7));
    body.addEllipse(ellipseRect(tip - d * 1.6, 2.4, 2.4));
    // simplified() merges the overlapping polygon and circles into one outline, so a stroke shows
    // no inner seams where they overlap.
    return body.simplified();
}

// A wire brush: a rubber grip, a thin handle and a fan of wires whose ends
// sweep around the tip point.
QPainterPath brush(QPointF butt, QPointF tip) {
    const QPointF d = unit(butt, tip);
    const QPointF n = normal(d);
    const double length = QLineF(butt, tip).length();
    // The grip covers the first 28% of the length; the thin handle runs on to the neck at 66%.
    const QPointF gripEnd = butt + d * (length * 0.28);
    const QPointF neck = butt + d * (length * 0.66);
    QPainterPath shape;
    addPolygon(shape, {butt + n * 2.8, gripEnd + n * 2.5, gripEnd - n * 2.5, butt - n * 2.8});
    shape.addEllipse(ellipseRect(butt, 2.8, 2.8));
    addPolygon(shape, {gripEnd + n * 1.5, neck + n * 1.5, neck - n * 1.5, gripEnd - n * 1.5});
    shape.addEllipse(ellipseRect(neck, 3.0, 3.0));
    // The wires run 4 beyond the tip, so their ends fan around it rather than stopping short.
    const double fanLength = QLineF(neck, tip).length() + 4;
    constexpr int wires = 7;
    for (int wire = 0; wire < wires; ++wire) {
        // Spreads the wires evenly from -1 to 1: wire 0 gives (0 − 3) / 3 = −1, wire 3 gives 0 and
        // wire 6 gives 1.
        const double spread = (wire - (wires - 1) / 2.0) / ((wires - 1) / 2.0);
        // The outer wires lean 0.42 radians (about 24°) to either side of the handle.
        const double angle = spread * 0.42;
        const QPointF along = d * std::cos(angle) + n * std::sin(angle);
        const QPointF end = neck + along * fanLength;
        const QPointF side = normal(along);
        // Each wire tapers from 1.8 wide at the neck to 0.9 at its end.
        addPolygon(shape, {neck + side * 0.9, end + side * 0.45, end - side * 0.45, neck - side * 0.9});
    }
    return shape.simplified();
}

// A drum standing upright: the top hoop seen as an ellipse around the head,
// the visible front of the shell and its bottom edge. `hoop` is the hoop's
// height, `depth` the distance from the top hoop to the bottom edge.
struct Shell {
    QPointF top;
    double rx;
    double ry;
    double hoop;
    double depth;
    bool bottomHoop;
};

QPainterPath shellHead(const Shell& shell, double ringWidth) {
    QPainterPath head;
    // The head is inset by the ring width across, and by the same amount scaled by ry / rx (less
    // another 0.6) vertically. For the snare (57, 19, ring 6) the radii are 51 and 19 − 2 − 0.6 =
    // 16.4.
    head.addEllipse(ellipseRect(shell.top, shell.rx - ringWidth, shell.ry - ringWidth * shell.ry / shell.rx - 0.6));
    return head;
}

// Closed area the drum covers. It runs along the top ellipse's upper half from three o'clock to
// nine o'clock, straight down the left side, along the bottom ellipse's lower half to the right,
// and closes back up the right side.
QPainterPath shellSilhouette(const Shell& shell) {
    const QPointF bottom = shell.top + QPointF(0, shell.depth);
    QPainterPath path;
    const QRectF topRect = ellipseRect(shell.top, shell.rx, shell.ry);
    path.arcMoveTo(topRect, 0);
    path.arcTo(topRect, 0, 180);
    path.lineTo(bottom.x() - shell.rx, bottom.y());
    path.arcTo(ellipseRect(bottom, shell.rx, shell.ry), 180, 180);
    path.closeSubpath();
    return path;
}

void addShellOutline(QPainterPath& path, const Shell& shell, double ringWidth, std::initializer_list<double> lugs,
                     double lugLength) {
    const QPointF& c = shell.top;
    path.addEllipse(ellipseRect(c, shell.rx, shell.ry));
    path.addPath(shellHead(shell, ringWidth));
    addLowerHalf(path, c + QPointF(0, shell.hoop), shell.rx, shell.ry);
    path.moveTo(c.x() - shell.rx, c.y());
    path.lineTo(c.x() - shell.rx, c.y() + shell.depth);
    path.moveTo(c.x() + shell.rx, c.y());
    path.lineTo(c.x() + shell.rx, c.y() + shell.depth);
    addLowerHalf(path, c + QPointF(0, shell.depth), shell.rx, shell.ry);
    // With a bottom hoop, the lugs end at that hoop's upper edge, depth − hoop; otherwise they run
    // to the shell's bottom.
    const double bottomEdge = shell.bottomHoop ? shell.depth - shell.hoop : shell.depth;
    if (shell.bottomHoop)
        addLowerHalf(path, c + QPointF(0, bottomEdge), shell.rx, shell.ry);
    for (double lug : lugs) {
        // Each lug value must lie within −1…1. s is the lower curve's vertical offset as a
        // fraction of ry at that x, so each lug sits between the two curved edges. Snare lug 0.74:
        // s ≈ 0.673, upper ≈ 194.8 and lower ≈ 212.8. The gap of 18 × 0.62 gives a lug 11.2 tall
        // at x ≈ 240.2.
        const double s = std::sqrt(1 - lug * lug);
        const double upper = c.y() + shell.hoop + shell.ry * s;
        const double lower = c.y() + bottomEdge + shell.ry * s;
        addCapsule(path, QPointF(c.x() + lug * shell.rx, (upper + lower) / 2), 5.5,
                   std::max(6.0, (lower - upper) * lugLength));
    }
}

// A cymbal seen from just above: the rim as a flat ellipse and the bell as a
// dome rising from its middle (or hanging below it, for the bottom hi-hat).
QPainterPath cymbalShape(QPointF centre, double rx, double ry, double bellHalfWidth, double bellHeight) {
    QPainterPath rim;
    rim.addEllipse(ellipseRect(centre, rx, ry));
    QPainterPath bell;
    const QPointF left = centre + QPointF(-bellHalfWidth, -2);
    const QPointF right = centre + QPointF(bellHalfWidth, -2);
    bell.moveTo(left);
    bell.cubicTo(left + QPointF(3, -bellHeight), right + QPointF(-3, -bellHeight), right);
    bell.closeSubpath();
    // Uniting gives one region for filling, with no seam where the bell meets the rim.
    return rim.united(bell);
}

// Same rim and bell as the 57 × 7 top cymbal, but the dome is left open, so stroking it draws no
// base line across the rim.
QPainterPath hiHatTopOutline(QPointF centre) {
    QPainterPath path;
    path.addEllipse(ellipseRect(centre, 57, 7));
    const QPointF left = centre + QPointF(-14, -2);
    const QPointF right = centre + QPointF(14, -2);
    path.moveTo(left);
    path.cubicTo(left + QPointF(3, -16), right + QPointF(-3, -16), right);
    // The edge's thickness, seen on the near side only.
    addArc(path, centre + QPointF(0, 2.5), 56, 6.5, 200, 140);
    return path;
}

// Every point moves down by `shift`; the closed hi-hat passes 11.
QPainterPath hiHatRod(double shift) {
    QPainterPath path;
    path.moveTo(81, 56 + shift);
    path.lineTo(81, 89 + shift);
    // The clutch that holds the top cymbal on the rod.
    path.addRoundedRect(QRectF(75.5, 84 + shift, 11, 7), 2, 2);
    path.addEllipse(ellipseRect(QPointF(81, 56 + shift), 2.2, 2.2));
    return path;
}

void buildFloor(DrumSetGeometry::Floor& floor) {
    // The area and outline reach x −96 and 654 and y 545, beyond the 600 × 470 board, so the floor
    // runs past the frame.
    floor.area = QRectF(-96, 268, 750, 277);
    addPolygon(floor.outline, {{28, 268}, {654, 268}, {530, 533}, {-96, 533}});
    // The floor's thickness, 12 deep, along its front and right-hand edges.
    addPolyline(floor.edge, {{-96, 533}, {-96, 545}, {530, 545}, {654, 280}, {654, 268}});
}

void buildSnare(DrumSetGeometry::Snare& snare) {
    snare.area = QRectF(138, 155, 120, 207);
    // Top hoop centred at (198, 176), radii 57 and 19, hoop height 6, depth 30, with a bottom
    // hoop.
    const Shell shell{QPointF(198, 176), 57, 19, 6, 30, true};
    addShellOutline(snare.outline, shell, 6, {-0.74, -0.26, 0.26, 0.74}, 0.62);
    // The snare strainer's throw-off on the right side of the shell.
    snare.outline.addRoundedRect(QRectF(241, 196, 9, 12), 2, 2);
    // The top hoop alone, kept apart from the outline so that it can be drawn on its own.
    snare.rim.addEllipse(ellipseRect(shell.top, shell.rx, shell.ry));
    snare.head = shellHead(shell, 6);
    snare.silhouette = shellSilhouette(shell);

    // Basket arms under the drum, the tilter, the height tube and the tripod.
    addPolyline(snare.stand, {{166, 222}, {198, 244}, {230, 222}});
    snare.stand.moveTo(198, 228);
    snare.stand.lineTo(198, 244);
    snare.stand.addRoundedRect(QRectF(192.5, 244, 11, 9), 2, 2);
    snare.stand.moveTo(198, 253);
    snare.stand.lineTo(198, 290);
    snare.stand.addRoundedRect(QRectF(193, 290, 10, 7), 2, 2);
    snare.stand.moveTo(198, 297);
    snare.stand.lineTo(198, 318);
    addPolyline(snare.stand, {{172, 351}, {198, 312}, {236, 350}});
    snare.stand.moveTo(198, 318);
    snare.stand.lineTo(204, 360);
    for (QPointF foot : {QPointF(172, 351), QPointF(236, 350), QPointF(204, 360)})
        snare.stand.addEllipse(ellipseRect(foot, 3, 2));

    // This stick's tip lies across the head toward the right side of the hoop, rather than resting
    // on the head like the left and right sticks.
    snare.clickStick = stick(QPointF(140, 197), QPointF(240, 163));
    snare.leftStick = stick(QPointF(100, 240), QPointF(178, 181));
    snare.rightStick = stick(QPointF(300, 238), QPointF(220, 181));
    snare.rightBrush = brush(QPointF(300, 240), QPointF(214, 182));
    snare.leftBrush = brush(QPointF(96, 240), QPointF(182, 182));
}

void buildBassDrum(DrumSetGeometry::BassDrum& bass) {
    bass.area = QRectF(234, 141, 198, 240);
    const QPointF nearCentre(333, 265);
    const QPointF farCentre(333, 229);
    constexpr double nearRadius = 92;
    constexpr double farRadius = 88;

    // Two posts, the drive shaft between them and the base plate toward the stool.
    addPolyline(bass.pedalFrame, {{314, 366}, {314, 331}});
    addPolyline(bass.pedalFrame, {{352, 366}, {352, 331}});
    addPolyline(bass.pedalFrame, {{309, 333}, {357, 333}});
    addPolyline(bass.pedalFrame, {{310, 369}, {314, 366}, {352, 366}, {356, 369}});

    addPolyline(bass.spurs, {{249, 304}, {237, 370}});
    addPolyline(bass.spurs, {{417, 304}, {429, 370}});
    bass.spurs.addEllipse(ellipseRect(QPointF(237, 371), 3, 2));
    bass.spurs.addEllipse(ellipseRect(QPointF(429, 371), 3, 2));

    // Only the top of the resonant hoop shows above the batter side: the part
    // of its circle outside the near circle, found where the two circles meet.
    const double dy = nearCentre.y() - farCentre.y();
    // Solving x² + y² = 88² together with x² + (y − dy)² = 92² gives y = (7744 − 8464 + 1296) / 72
    // = 8. The circles meet 8 below the far centre, at y 237.
    const double meetY = (farRadius * farRadius - nearRadius * nearRadius + dy * dy) / (2 * dy);
    // asin(8 / 88) is about 5.2°. The arc then runs from 5.2° below three o'clock, over the top,
    // to 5.2° below nine o'clock: a 190.4° sweep.
    const double meetAngle = std::asin(meetY / farRadius) * 180 / M_PI;
    addArc(bass.frontHoop, farCentre, farRadius, farRadius, -meetAngle, 180 + 2 * meetAngle);
    // Inner edge of the resonant hoop, 7 lower with radius 86, drawn only over its top, from 18°
    // to 162°.
    addArc(bass.frontHoop, farCentre + QPointF(0, 7), farRadius - 2, farRadius - 2, 18, 144);

    bass.shell.addEllipse(ellipseRect(nearCentre, nearRadius, nearRadius));
    bass.shell.addEllipse(ellipseRect(nearCentre, nearRadius - 8, nearRadius - 8));
    // Lugs along the shell between the hoops.
    for (double x : {-62.0, -22.0, 22.0, 62.0}) {
        // Top of the batter circle at this x, and top of the far circle moved down 7 to the hoop's
        // inner edge. For x = 22, nearY ≈ 175.7 and farY ≈ 150.8, so the lug is 12.4 tall and
        // centred near 163.2.
        const double nearY = nearCentre.y() - std::sqrt(nearRadius * nearRadius - x * x);
        const double farY = farCentre.y() - std::sqrt(farRadius * farRadius - x * x) + 7;
        addCapsule(bass.shell, QPointF(nearCentre.x() + x, (nearY + farY) / 2), 5.5, (nearY - farY) * 0.5);
    }
    // Claws and tension rods on the batter hoop.
    for (double degrees : {0.0, 40.0, 140.0, 180.0, 220.0, 320.0}) {
        const double a = degrees * M_PI / 180;
        // The sine is negated because screen y grows downward, so 40° points up and to the right.
        // No claw sits at the top or the bottom.
        const QPointF direction(std::cos(a), -std::sin(a));
        bass.shell.moveTo(nearCentre + direction * (nearRadius - 8));
        bass.shell.lineTo(nearCentre + direction * (nearRadius + 7));
    }

    // Released: footboard tipped up at the toe, beater leaning back toward the stool.
    addPolygon(bass.pedalReleased, {{323, 381}, {343, 381}, {347, 343}, {319, 343}});
    bass.pedalReleased.moveTo(333, 343);
    bass.pedalReleased.lineTo(333, 335);
    addPolygon(bass.pedalReleased, {{331.5, 333}, {334.5, 333}, {334.5, 318}, {331.5, 318}});
    bass.pedalReleased.addRoundedRect(QRectF(324, 305, 18, 13), 5, 5);

    // Pressed: footboard flat, beater upright against the head.
    QPainterPath pressed;
    addPolygon(pressed, {{323, 381}, {343, 381}, {346, 353}, {320, 353}});
    addPolygon(pressed, {{331, 353}, {335, 353}, {335, 333}, {331, 333}});
    addPolygon(pressed, {{331.5, 333}, {334.5, 333}, {334.5, 290}, {331.5, 290}});
    pressed.addRoundedRect(QRectF(325, 279, 16, 12), 5, 5);
    // Merges the overlapping footboard, post, shaft and beater into one outline.
    bass.pedalPressed = pressed.simplified();

    bass.silhouette.addEllipse(ellipseRect(nearCentre, nearRadius, nearRadius));
    QPainterPath far;
    far.addEllipse(ellipseRect(farCentre, farRadius, farRadius));
    // The two circles united, so the region covers the batter head and the resonant hoop showing
    // above it.
    bass.silhouette = bass.silhouette.united(far);
}

void buildFloorTom(DrumSetGeometry::FloorTom& tom) {
    tom.area = QRectF(354, 188, 162, 249);
    // A deep shell: top hoop at (438, 209), radii 75 and 20, hoop 7, depth 113, with a bottom
    // hoop.
    const Shell shell{QPointF(438, 209), 75, 20, 7, 113, true};
    addShellOutline(tom.outline, shell, 6, {-0.62, 0, 0.62}, 0.38);
    // Leg brackets on the sides and the front, and the three legs.
    tom.outline.addRoundedRect(QRectF(355, 244, 8, 12), 2, 2);
    tom.outline.addRoundedRect(QRectF(513, 244, 8, 12), 2, 2);
    tom.outline.addRoundedRect(QRectF(433, 262, 10, 12), 2, 2);
    addPolyline(tom.outline, {{359, 256}, {356, 428}});
    addPolyline(tom.outline, {{517, 256}, {516, 426}});
    addPolyline(tom.outline, {{438, 274}, {432, 435}});
    for (QPointF foot : {QPointF(356, 429), QPointF(516, 427), QPointF(432, 436)})
        tom.outline.addEllipse(ellipseRect(foot, 3, 2));
    tom.head = shellHead(shell, 6);
    tom.silhouette = shellSilhouette(shell);
    tom.rightStick = stick(QPointF(550, 270), QPointF(460, 207));
    tom.leftStick = stick(QPointF(334, 258), QPointF(416, 207));
}

void buildRide(DrumSetGeometry::Ride& ride) {
    ride.area = QRectF(336, 9, 216, 334);
    const QPointF centre(423, 63);
    // Boom from the cymbal's underside to the stand, the height tube, the tripod.
    addPolyline(ride.stand, {{478, 106}, {527, 158}});
    ride.stand.addRoundedRect(QRectF(521, 156, 13, 10), 2, 2);
    addPolyline(ride.stand, {{528, 166}, {528, 226}});
    ride.stand.addRoundedRect(QRectF(523, 226, 10, 8), 2, 2);
    addPolyline(ride.stand, {{528, 234}, {528, 296}});
    addPolyline(ride.stand, {{494, 337}, {528, 290}, {551, 335}});
    addPolyline(ride.stand, {{528, 296}, {522, 341}});
    for (QPointF foot : {QPointF(494, 338), QPointF(551, 336), QPointF(522, 342)})
        ride.stand.addEllipse(ellipseRect(foot, 3, 2));

    // The same rim ellipse as in the outline, kept as its own path, as is the 21 × 14 bell.
    ride.cymbal.addEllipse(ellipseRect(centre, 87, 54));
    ride.bell.addEllipse(ellipseRect(centre, 21, 14));
    ride.outline.addEllipse(ellipseRect(centre, 87, 54));
    // Near-edge thickness of the ride, from 205° to 335°, 4.5 lower than the rim.
    addArc(ride.outline, centre + QPointF(0, 4.5), 85, 53, 205, 130);
    ride.outline.addEllipse(ellipseRect(centre, 21, 14));
    // A glint on the far bow, the way a metal surface is drawn.
    addArc(ride.outline, centre, 66, 40, 112, 50);
    ride.centreDot.addEllipse(ellipseRect(centre, 3.4, 3.4));
    ride.stick = stick(QPointF(508, 184), QPointF(470, 92));
    ride.bellStick = stick(QPointF(462, 180), QPointF(428, 68));
}

void buildHiHat(DrumSetGeometry::HiHat& hiHat) {
    hiHat.area = QRectF(24, 56, 138, 311);
    // The top cymbal, rod and both sticks drop by this much when closed. The top cymbal's centre
    // moves from y 108 to 119, which is 4 above the bottom cymbal's centre at 123.
    constexpr double closedShift = 11;

    // Side rails of the pedal from the stand's base to the heel plate.
    addPolyline(hiHat.pedalFrame, {{70, 304}, {60, 362}});
    addPolyline(hiHat.pedalFrame, {{92, 304}, {100, 362}});
    addPolyline(hiHat.pedalFrame, {{56, 366}, {104, 366}});
    addPolygon(hiHat.footboardReleased, {{64, 360}, {96, 360}, {92, 309}, {70, 309}});
    addPolygon(hiHat.footboardPressed, {{64, 360}, {96, 360}, {93, 321}, {69, 321}});

    hiHat.stand.moveTo(81, 134);
    hiHat.stand.lineTo(81, 196);
    hiHat.stand.addRoundedRect(QRectF(76, 196, 10, 9), 2, 2);
    hiHat.stand.addEllipse(ellipseRect(QPointF(90, 200.5), 3, 3));
    hiHat.stand.moveTo(81, 205);
    hiHat.stand.lineTo(81, 300);
    addPolyline(hiHat.stand, {{32, 338}, {81, 292}, {160, 329}});
    addPolyline(hiHat.stand, {{81, 296}, {96, 314}});
    for (QPointF foot : {QPointF(32, 339), QPointF(160, 330)})
        hiHat.stand.addEllipse(ellipseRect(foot, 3, 2));

    const QPointF bottomCentre(81, 123);
    // The open form is the full ellipse, built as its upper and lower halves; the closed form
    // keeps only the lower half.
    addArc(hiHat.bottomCymbalOpen, bottomCentre, 57, 7, 0, 180);
    addLowerHalf(hiHat.bottomCymbalOpen, bottomCentre, 57, 7);
    addLowerHalf(hiHat.bottomCymbalClosed, bottomCentre, 57, 7);
    for (QPainterPath* bottom : {&hiHat.bottomCymbalOpen, &hiHat.bottomCymbalClosed}) {
        // The bottom cymbal's bell, hanging below it, from x 67 to 95.
        bottom->moveTo(67, 128);
        bottom->cubicTo(70, 134.5, 92, 134.5, 95, 128);
    }

    const QPointF topOpen(81, 108);
    const QPointF topClosed = topOpen + QPointF(0, closedShift);
    hiHat.topCymbalOpen = cymbalShape(topOpen, 57, 7, 14, 16);
    hiHat.topCymbalClosed = cymbalShape(topClosed, 57, 7, 14, 16);
    hiHat.topOutlineOpen = hiHatTopOutline(topOpen);
    hiHat.topOutlineClosed = hiHatTopOutline(topClosed);
    hiHat.rodOpen = hiHatRod(0);
    hiHat.rodClosed = hiHatRod(closedShift);

    // Closed sticks are the open ones moved down by closedShift, so their tips stay on the lowered
    // cymbal.
    hiHat.leftStickOpen = stick(QPointF(6, 172), QPointF(58, 105));
    hiHat.leftStickClosed = stick(QPointF(6, 172 + closedShift), QPointF(58, 105 + closedShift));
    hiHat.rightStickOpen = stick(QPointF(178, 150), QPointF(106, 105));
    hiHat.rightStickClosed = stick(QPointF(178, 150 + closedShift), QPointF(106, 105 + closedShift));
}

void buildRackTom(DrumSetGeometry::RackTom& tom) {
    tom.area = QRectF(204, 94, 90, 75);
    // Top hoop at (249, 108), radii 44 and 13, hoop 6, depth 32, with no bottom hoop; its lugs
    // therefore run to the shell's bottom edge.
    const Shell shell{QPointF(249, 108), 44, 13, 6, 32, false};
    addShellOutline(tom.outline, shell, 5, {-0.58, 0, 0.58}, 0.55);
    // The mount arm down to its clamp on the bass drum.
    addPolyline(tom.outline, {{276, 150}, {288, 161}});
    tom.outline.addRoundedRect(QRectF(282, 160, 12, 9), 2, 2);
    tom.head = shellHead(shell, 5);
    tom.silhouette = shellSilhouette(shell);
    tom.leftStick = stick(QPointF(168, 152), QPointF(234, 106));
    tom.rightStick = stick(QPointF(332, 150), QPointF(265, 106));
}

} // namespace

const DrumSetGeometry& DrumSetGeometry::shared() {
    // A function-local static, built on the first call (C++ makes that initialisation
    // thread-safe); every call returns the same object.
    static const DrumSetGeometry geometry;
    return geometry;
}

// Each build function writes only its own group, so the order of these calls does not change the
// result.
DrumSetGeometry::DrumSetGeometry() {
    buildFloor(floor);
    buildSnare(snare);
    buildBassDrum(bassDrum);
    buildFloorTom(floorTom);
    buildRide(ride);
    buildHiHat(hiHat);
    buildRackTom(rackTom);
}

} // namespace quintavo
