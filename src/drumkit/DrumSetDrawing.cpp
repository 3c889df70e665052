#include "DrumSetDrawing.h"

#include "drumkit/DrumSetGeometry.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace quintavo {

namespace {

constexpr double outlineWidth = 3.0;
constexpr double rimWidth = 4.0;

// A part group's board rectangle placed into the frame on whole points, as a
// mapping from board units to the painter's coordinates.
QTransform groupTransform(const QRectF& frame, const QRectF& area) {
    const double sx = frame.width() / DrumSetGeometry::boardWidth;
    const double sy = frame.height() / DrumSetGeometry::boardHeight;
    const double x = std::floor(frame.x() + area.x() * sx + 0.5);
    const double y = std::floor(frame.y() + area.y() * sy + 0.5);
    const double width = std::floor(area.width() * sx + 0.5);
    const double height = std::floor(area.height() * sy + 0.5);
    const double scaleX = width / area.width();
    const double scaleY = height / area.height();
    return QTransform(scaleX, 0, 0, scaleY, x - area.x() * scaleX, y - area.y() * scaleY);
}

// Paints board paths through one group's mapping. Paths are mapped before
// they are stroked, so the pens keep their widths in points at any scale.
class KitPainter {
public:
    KitPainter(QPainter& painter, const QRectF& frame, bool isDarkMode)
        : painter(painter), frame(frame), outlineColour(isDarkMode ? Qt::white : Qt::black),
          outline(outlineColour, outlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin),
          roundOutline(outlineColour, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
          rim(highlight, rimWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin) {
        outline.setMiterLimit(4);
    }

    void useGroup(const QRectF& area) { mapping = groupTransform(frame, area); }
    QPainterPath mapped(const QPainterPath& path) const { return mapping.map(path); }

    void stroke(const QPainterPath& path) { strokeWith(path, outline); }
    void strokeRound(const QPainterPath& path) { strokeWith(path, roundOutline); }
    void strokeRim(const QPainterPath& path) { strokeWith(path, rim); }
    void fillRed(const QPainterPath& path) { painter.fillPath(mapped(path), highlight); }
    void fillMarker(const QPainterPath& path) { painter.fillPath(mapped(path), outlineColour); }

    // Keeps later strokes out of a shape that stands in front of them: the
    // drawing has no opaque fills, so hidden lines are clipped instead.
    void hideBehind(const QPainterPath& mappedShape) {
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(frame.adjusted(-frame.width(), -frame.height(), frame.width(), frame.height()));
        outside.addPath(mappedShape);
        painter.setClipPath(outside, Qt::IntersectClip);
    }

private:
    void strokeWith(const QPainterPath& path, const QPen& pen) {
        painter.strokePath(mapped(path), pen);
    }

    static inline const QColor highlight{255, 0, 0};

    QPainter& painter;
    QRectF frame;
    QColor outlineColour;
    QPen outline;
    QPen roundOutline;
    QPen rim;
    QTransform mapping;
};

} // namespace

void DrumSetDrawing::drawDrumSet(QPainter& painter, const QRectF& frame, const DrumSetFlags& flags, bool isDarkMode) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    KitPainter draw(painter, frame, isDarkMode);

    draw.useGroup(kit.bassDrum.area);
    const QPainterPath bassDrumShape = draw.mapped(kit.bassDrum.silhouette);
    draw.useGroup(kit.snare.area);
    const QPainterPath snareShape = draw.mapped(kit.snare.silhouette);
    const QPainterPath snareRightStick = draw.mapped(kit.snare.rightStick);
    const QPainterPath snareRightBrush = draw.mapped(kit.snare.rightBrush);
    draw.useGroup(kit.floorTom.area);
    const QPainterPath floorTomShape = draw.mapped(kit.floorTom.silhouette);
    draw.useGroup(kit.rackTom.area);
    const QPainterPath rackTomShape = draw.mapped(kit.rackTom.silhouette);

    // 1. The floor, behind every drum.
    painter.save();
    draw.hideBehind(bassDrumShape);
    draw.hideBehind(snareShape);
    draw.hideBehind(floorTomShape);
    draw.useGroup(kit.floor.area);
    draw.stroke(kit.floor.outline);
    draw.strokeRound(kit.floor.edge);
    painter.restore();

    // 2. Snare drum.
    const bool snareRightStickShown = flags.snareRight || flags.snareRightRim;
    draw.useGroup(kit.snare.area);
    draw.strokeRound(kit.snare.stand);
    draw.stroke(kit.snare.outline);
    if (flags.snareRightRim || flags.snareClick)
        draw.strokeRim(kit.snare.rim);
    if (flags.snareRight || flags.snareRightBrush || flags.snareLeftBrush || flags.snareLeft)
        draw.fillRed(kit.snare.head);
    if (flags.snareClick)
        draw.fillMarker(kit.snare.clickStick);
    if (flags.snareLeft)
        draw.fillMarker(kit.snare.leftStick);
    if (snareRightStickShown)
        draw.fillMarker(kit.snare.rightStick);
    if (flags.snareRightBrush)
        draw.fillMarker(kit.snare.rightBrush);
    if (flags.snareLeftBrush)
        draw.fillMarker(kit.snare.leftBrush);

    // 3. Bass drum, behind the snare, the toms and the right-hand snare markers.
    draw.useGroup(kit.bassDrum.area);
    painter.save();
    draw.hideBehind(snareShape);
    draw.hideBehind(floorTomShape);
    draw.hideBehind(rackTomShape);
    if (snareRightStickShown)
        draw.hideBehind(snareRightStick);
    if (flags.snareRightBrush)
        draw.hideBehind(snareRightBrush);
    draw.strokeRound(kit.bassDrum.pedalFrame);
    draw.strokeRound(kit.bassDrum.spurs);
    draw.stroke(kit.bassDrum.frontHoop);
    draw.stroke(kit.bassDrum.shell);
    painter.restore();
    if (flags.isBassDrumDown) {
        draw.fillRed(kit.bassDrum.pedalPressed);
        draw.strokeRound(kit.bassDrum.pedalPressed);
    } else {
        draw.strokeRound(kit.bassDrum.pedalReleased);
    }

    // 4. Floor tom.
    draw.useGroup(kit.floorTom.area);
    if (flags.floorTomLeft || flags.floorTomRight)
        draw.fillRed(kit.floorTom.head);
    if (flags.floorTomRight)
        draw.fillMarker(kit.floorTom.rightStick);
    if (flags.floorTomLeft)
        draw.fillMarker(kit.floorTom.leftStick);
    draw.stroke(kit.floorTom.outline);

    // 5. Ride cymbal.
    draw.useGroup(kit.ride.area);
    draw.strokeRound(kit.ride.stand);
    if (flags.ride)
        draw.fillRed(kit.ride.cymbal);
    if (flags.ride)
        draw.fillMarker(kit.ride.stick);
    if (flags.rideBell)
        draw.fillRed(kit.ride.bell);
    if (flags.rideBell)
        draw.fillMarker(kit.ride.bellStick);
    draw.stroke(kit.ride.outline);
    draw.fillMarker(kit.ride.centreDot);

    // 6. Hi-hat: the pedal held down closes the cymbals.
    const bool closed = flags.hiHatFoot;
    draw.useGroup(kit.hiHat.area);
    draw.strokeRound(kit.hiHat.pedalFrame);
    if (closed) {
        draw.fillRed(kit.hiHat.footboardPressed);
        draw.strokeRound(kit.hiHat.footboardPressed);
    } else {
        draw.strokeRound(kit.hiHat.footboardReleased);
    }
    draw.strokeRound(kit.hiHat.stand);
    draw.stroke(closed ? kit.hiHat.bottomCymbalClosed : kit.hiHat.bottomCymbalOpen);
    if (flags.hiHatLeft || flags.hiHatRight)
        draw.fillRed(closed ? kit.hiHat.topCymbalClosed : kit.hiHat.topCymbalOpen);
    draw.stroke(closed ? kit.hiHat.topOutlineClosed : kit.hiHat.topOutlineOpen);
    draw.stroke(closed ? kit.hiHat.rodClosed : kit.hiHat.rodOpen);
    if (flags.hiHatLeft)
        draw.fillMarker(closed ? kit.hiHat.leftStickClosed : kit.hiHat.leftStickOpen);
    if (flags.hiHatRight)
        draw.fillMarker(closed ? kit.hiHat.rightStickClosed : kit.hiHat.rightStickOpen);

    // 7. Rack tom, in front of the bass drum's top.
    draw.useGroup(kit.rackTom.area);
    if (flags.tomLeft || flags.tomRight)
        draw.fillRed(kit.rackTom.head);
    draw.stroke(kit.rackTom.outline);
    if (flags.tomLeft)
        draw.fillMarker(kit.rackTom.leftStick);
    if (flags.tomRight)
        draw.fillMarker(kit.rackTom.rightStick);

    painter.restore();
}

} // namespace quintavo
