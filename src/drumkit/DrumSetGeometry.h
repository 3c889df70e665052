#pragma once

#include <QPainterPath>
#include <QRectF>

namespace quintavo {

// The kit's outlines, fills and markers, laid out once on a 600 × 470 board
// (the 60:47 frame). Each part group keeps the board rectangle it occupies;
// the drawing maps every group into the real frame on its own, so a group's
// origin and size land on whole points. Lines are stroked after mapping, which
// keeps them the same width at any scale.
struct DrumSetGeometry {
    static constexpr double boardWidth = 600.0;
    static constexpr double boardHeight = 470.0;

    static const DrumSetGeometry& shared();

    struct Floor {
        QRectF area;
        QPainterPath outline;
        QPainterPath edge;
    } floor;

    struct Snare {
        QRectF area;
        QPainterPath stand;
        QPainterPath outline;
        QPainterPath rim;
        QPainterPath head;
        QPainterPath silhouette;
        QPainterPath clickStick;
        QPainterPath leftStick;
        QPainterPath rightStick;
        QPainterPath rightBrush;
        QPainterPath leftBrush;
    } snare;

    struct BassDrum {
        QRectF area;
        QPainterPath pedalFrame;
        QPainterPath spurs;
        QPainterPath frontHoop;
        QPainterPath shell;
        QPainterPath pedalReleased;
        QPainterPath pedalPressed;
        QPainterPath silhouette;
    } bassDrum;

    struct FloorTom {
        QRectF area;
        QPainterPath head;
        QPainterPath rightStick;
        QPainterPath leftStick;
        QPainterPath outline;
        QPainterPath silhouette;
    } floorTom;

    struct Ride {
        QRectF area;
        QPainterPath stand;
        QPainterPath cymbal;
        QPainterPath stick;
        QPainterPath bell;
        QPainterPath bellStick;
        QPainterPath outline;
        QPainterPath centreDot;
    } ride;

    struct HiHat {
        QRectF area;
        QPainterPath pedalFrame;
        QPainterPath footboardReleased;
        QPainterPath footboardPressed;
        QPainterPath stand;
        QPainterPath bottomCymbalOpen;
        QPainterPath bottomCymbalClosed;
        QPainterPath topCymbalOpen;
        QPainterPath topCymbalClosed;
        QPainterPath topOutlineOpen;
        QPainterPath topOutlineClosed;
        QPainterPath rodOpen;
        QPainterPath rodClosed;
        QPainterPath leftStickOpen;
        QPainterPath leftStickClosed;
        QPainterPath rightStickOpen;
        QPainterPath rightStickClosed;
    } hiHat;

    struct RackTom {
        QRectF area;
        QPainterPath head;
        QPainterPath outline;
        QPainterPath silhouette;
        QPainterPath leftStick;
        QPainterPath rightStick;
    } rackTom;

private:
    DrumSetGeometry();
};

} // namespace quintavo
