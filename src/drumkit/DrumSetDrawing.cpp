#include "DrumSetDrawing.h"

#include "drumkit/DrumSetGeometry.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <vector>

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

} // namespace

QTransform DrumSetDrawing::groupTransform(const QRectF& frame, const QRectF& area) {
    return quintavo::groupTransform(frame, area);
}

namespace {

// Paints board paths through one group's mapping. Paths are mapped before
// they are stroked, so the pens keep their widths in points at any scale.
class KitPainter {
public:
    // With `reach`, nothing is painted: every fill and stroke adds its
    // bounds (pen included) to it instead.
    KitPainter(QPainter& painter, const QRectF& frame, bool isDarkMode, QRectF* reach = nullptr)
        : painter(painter), frame(frame), reach(reach), outlineColour(isDarkMode ? Qt::white : Qt::black),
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
    void fillRed(const QPainterPath& path) { fillWith(path, highlight); }
    void fillMarker(const QPainterPath& path) { fillWith(path, outlineColour); }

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
        if (reach == nullptr) {
            painter.strokePath(mapped(path), pen);
            return;
        }
        // A mitred corner reaches out up to the miter limit times half the width.
        const double half = pen.widthF() / 2 * (pen.joinStyle() == Qt::MiterJoin ? std::max(1.0, pen.miterLimit()) : 1.0);
        *reach |= mapped(path).controlPointRect().adjusted(-half, -half, half, half);
    }
    void fillWith(const QPainterPath& path, const QColor& colour) {
        if (reach == nullptr)
            painter.fillPath(mapped(path), colour);
        else
            *reach |= mapped(path).controlPointRect();
    }

    static inline const QColor highlight{255, 0, 0};

    QPainter& painter;
    QRectF frame;
    QRectF* reach;
    QColor outlineColour;
    QPen outline;
    QPen roundOutline;
    QPen rim;
    QTransform mapping;
};

// The silhouettes that hide lines behind a drum, mapped into the frame.
struct Silhouettes {
    QPainterPath bassDrum;
    QPainterPath snare;
    QPainterPath floorTom;
    QPainterPath rackTom;
};

Silhouettes silhouettes(KitPainter& draw) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    Silhouettes shapes;
    draw.useGroup(kit.bassDrum.area);
    shapes.bassDrum = draw.mapped(kit.bassDrum.silhouette);
    draw.useGroup(kit.snare.area);
    shapes.snare = draw.mapped(kit.snare.silhouette);
    draw.useGroup(kit.floorTom.area);
    shapes.floorTom = draw.mapped(kit.floorTom.silhouette);
    draw.useGroup(kit.rackTom.area);
    shapes.rackTom = draw.mapped(kit.rackTom.silhouette);
    return shapes;
}

// The drawing is cut into outline layers and the struck parts painted between
// them: layer i, then the strikes after layer i. An outline layer depends only
// on the frame and the appearance, and on the pedal states it names, so the
// cache can keep it as a picture; the strikes are cheap fills painted afresh.
constexpr int layerCount = 6;
constexpr int bassDrumLayer = 1;

// The board areas a layer's outlines lie in, widened for what pokes out of
// its group (cymbal stand feet, leg brackets, the rod's top).
std::vector<QRectF> layerAreas(int layer) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    constexpr double reach = 12;
    std::vector<QRectF> areas;
    switch (layer) {
    case 0:
        areas = {kit.floor.area, kit.snare.area};
        break;
    case 1:
        areas = {kit.bassDrum.area};
        break;
    case 2:
        areas = {kit.floorTom.area, kit.ride.area};
        break;
    case 3:
        areas = {kit.ride.area, kit.hiHat.area};
        break;
    case 4:
        areas = {kit.hiHat.area};
        break;
    case 5:
        areas = {kit.rackTom.area};
        break;
    default:
        break;
    }
    for (QRectF& area : areas)
        area.adjust(-reach, -reach, reach, reach);
    return areas;
}

// Which picture of a layer a moment needs: the pedal layers come in two.
bool layerVariant(int layer, const DrumSetFlags& flags) {
    switch (layer) {
    case 1:
        return flags.isBassDrumDown;
    case 3:
    case 4:
        return flags.hiHatFoot;
    default:
        return false;
    }
}

bool snareRightStickShown(const DrumSetFlags& flags) {
    return flags.snareRight || flags.snareRightRim;
}

void paintLayer(int layer, KitPainter& draw, QPainter& painter, const Silhouettes& shapes, bool variant) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    switch (layer) {
    case 0:
        // The floor, behind every drum; then the snare's stand and outline.
        painter.save();
        draw.hideBehind(shapes.bassDrum);
        draw.hideBehind(shapes.snare);
        draw.hideBehind(shapes.floorTom);
        draw.useGroup(kit.floor.area);
        draw.stroke(kit.floor.outline);
        draw.strokeRound(kit.floor.edge);
        painter.restore();
        draw.useGroup(kit.snare.area);
        draw.strokeRound(kit.snare.stand);
        draw.stroke(kit.snare.outline);
        break;
    case 1: {
        // The bass drum behind the snare and the toms; whoever paints this
        // layer also keeps it behind the right-hand snare markers.
        const bool isBassDrumDown = variant;
        draw.useGroup(kit.bassDrum.area);
        painter.save();
        draw.hideBehind(shapes.snare);
        draw.hideBehind(shapes.floorTom);
        draw.hideBehind(shapes.rackTom);
        draw.strokeRound(kit.bassDrum.pedalFrame);
        draw.strokeRound(kit.bassDrum.spurs);
        draw.stroke(kit.bassDrum.frontHoop);
        draw.stroke(kit.bassDrum.shell);
        painter.restore();
        if (isBassDrumDown) {
            draw.fillRed(kit.bassDrum.pedalPressed);
            draw.strokeRound(kit.bassDrum.pedalPressed);
        } else {
            draw.strokeRound(kit.bassDrum.pedalReleased);
        }
        break;
    }
    case 2:
        draw.useGroup(kit.floorTom.area);
        draw.stroke(kit.floorTom.outline);
        draw.useGroup(kit.ride.area);
        draw.strokeRound(kit.ride.stand);
        break;
    case 3: {
        const bool closed = variant;
        draw.useGroup(kit.ride.area);
        draw.stroke(kit.ride.outline);
        draw.fillMarker(kit.ride.centreDot);
        // The hi-hat up to its bottom cymbal: the pedal held down closes it.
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
        break;
    }
    case 4: {
        const bool closed = variant;
        draw.useGroup(kit.hiHat.area);
        draw.stroke(closed ? kit.hiHat.topOutlineClosed : kit.hiHat.topOutlineOpen);
        draw.stroke(closed ? kit.hiHat.rodClosed : kit.hiHat.rodOpen);
        break;
    }
    case 5:
        draw.useGroup(kit.rackTom.area);
        draw.stroke(kit.rackTom.outline);
        break;
    default:
        break;
    }
}

// Keeps the bass drum layer out of the right-hand snare markers in front of it.
void hideBassDrumBehindSnareMarkers(KitPainter& draw, const DrumSetFlags& flags) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    draw.useGroup(kit.snare.area);
    if (snareRightStickShown(flags))
        draw.hideBehind(draw.mapped(kit.snare.rightStick));
    if (flags.snareRightBrush)
        draw.hideBehind(draw.mapped(kit.snare.rightBrush));
}

void paintStrikesAfterLayer(int layer, KitPainter& draw, const DrumSetFlags& flags) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    switch (layer) {
    case 0:
        draw.useGroup(kit.snare.area);
        if (flags.snareRightRim || flags.snareClick)
            draw.strokeRim(kit.snare.rim);
        if (flags.snareRight || flags.snareRightBrush || flags.snareLeftBrush || flags.snareLeft)
            draw.fillRed(kit.snare.head);
        if (flags.snareClick)
            draw.fillMarker(kit.snare.clickStick);
        if (flags.snareLeft)
            draw.fillMarker(kit.snare.leftStick);
        if (snareRightStickShown(flags))
            draw.fillMarker(kit.snare.rightStick);
        if (flags.snareRightBrush)
            draw.fillMarker(kit.snare.rightBrush);
        if (flags.snareLeftBrush)
            draw.fillMarker(kit.snare.leftBrush);
        break;
    case 1:
        draw.useGroup(kit.floorTom.area);
        if (flags.floorTomLeft || flags.floorTomRight)
            draw.fillRed(kit.floorTom.head);
        if (flags.floorTomRight)
            draw.fillMarker(kit.floorTom.rightStick);
        if (flags.floorTomLeft)
            draw.fillMarker(kit.floorTom.leftStick);
        break;
    case 2:
        draw.useGroup(kit.ride.area);
        if (flags.ride) {
            draw.fillRed(kit.ride.cymbal);
            draw.fillMarker(kit.ride.stick);
        }
        if (flags.rideBell) {
            draw.fillRed(kit.ride.bell);
            draw.fillMarker(kit.ride.bellStick);
        }
        break;
    case 3:
        draw.useGroup(kit.hiHat.area);
        if (flags.hiHatLeft || flags.hiHatRight)
            draw.fillRed(flags.hiHatFoot ? kit.hiHat.topCymbalClosed : kit.hiHat.topCymbalOpen);
        break;
    case 4: {
        const bool closed = flags.hiHatFoot;
        draw.useGroup(kit.hiHat.area);
        if (flags.hiHatLeft)
            draw.fillMarker(closed ? kit.hiHat.leftStickClosed : kit.hiHat.leftStickOpen);
        if (flags.hiHatRight)
            draw.fillMarker(closed ? kit.hiHat.rightStickClosed : kit.hiHat.rightStickOpen);
        // The rack tom stands in front of the bass drum's top.
        draw.useGroup(kit.rackTom.area);
        if (flags.tomLeft || flags.tomRight)
            draw.fillRed(kit.rackTom.head);
        break;
    }
    case 5:
        draw.useGroup(kit.rackTom.area);
        if (flags.tomLeft)
            draw.fillMarker(kit.rackTom.leftStick);
        if (flags.tomRight)
            draw.fillMarker(kit.rackTom.rightStick);
        break;
    default:
        break;
    }
}

} // namespace

void DrumSetDrawing::drawDrumSet(QPainter& painter, const QRectF& frame, const DrumSetFlags& flags,
                                 bool isDarkMode) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    KitPainter draw(painter, frame, isDarkMode);
    const Silhouettes shapes = silhouettes(draw);
    for (int layer = 0; layer < layerCount; ++layer) {
        if (layer == bassDrumLayer) {
            painter.save();
            hideBassDrumBehindSnareMarkers(draw, flags);
            paintLayer(layer, draw, painter, shapes, layerVariant(layer, flags));
            painter.restore();
        } else {
            paintLayer(layer, draw, painter, shapes, layerVariant(layer, flags));
        }
        paintStrikesAfterLayer(layer, draw, flags);
    }
    painter.restore();
}

QRectF DrumSetDrawing::changedArea(const QRectF& frame, const DrumSetFlags& before, const DrumSetFlags& after) {
    if (before == after)
        return {};
    // What differs between the two drawings lies where either one paints a
    // strike (the bass drum's clip behind the snare sticks included, as it
    // is the sticks' shape), and in the outline layers whose pedal picture
    // changes.
    QPainter idle;
    QRectF area;
    KitPainter measure(idle, frame, false, &area);
    for (const DrumSetFlags* flags : {&before, &after})
        for (int layer = 0; layer < layerCount; ++layer)
            paintStrikesAfterLayer(layer, measure, *flags);
    for (int layer = 0; layer < layerCount; ++layer) {
        if (layerVariant(layer, before) == layerVariant(layer, after))
            continue;
        for (const QRectF& reached : layerAreas(layer))
            area |= groupTransform(frame, reached).mapRect(reached).adjusted(-rimWidth, -rimWidth, rimWidth, rimWidth);
    }
    // Antialiasing reaches a pixel past the exact shapes.
    return area.isEmpty() ? area : area.adjusted(-1, -1, 1, 1);
}

void DrumSetDrawing::Cache::draw(QPainter& painter, const QRectF& frame, const DrumSetFlags& flags,
                                 bool isDarkMode) {
    static_assert(Cache::layerCount == quintavo::layerCount);
    // Pictures can stand in for the outlines only where they land pixel for
    // pixel and blend as the outlines would.
    const QTransform device = painter.deviceTransform();
    const QPaintEngine* engine = painter.paintEngine();
    const bool picturesFit = engine && engine->type() == QPaintEngine::Raster &&
                             device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0 &&
                             painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                             painter.opacity() == 1.0;
    if (!picturesFit) {
        drawDrumSet(painter, frame, flags, isDarkMode);
        return;
    }
    const Key wanted{frame, device, isDarkMode};
    if (key != wanted) {
        key = wanted;
        for (auto& variants : layers)
            for (auto& pieces : variants)
                pieces.reset();
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    KitPainter draw(painter, frame, isDarkMode);
    // Device pixels with the painter's own clip still in force.
    const QTransform world = painter.worldMatrixEnabled() ? painter.worldTransform() : QTransform();
    const QTransform toDevicePixels = device.inverted() * world;
    for (int layer = 0; layer < layerCount; ++layer) {
        const Pieces& pieces = layerPieces(layer, layerVariant(layer, flags));
        painter.save();
        if (layer == bassDrumLayer)
            hideBassDrumBehindSnareMarkers(draw, flags);
        painter.setWorldTransform(toDevicePixels);
        for (const Piece& piece : pieces)
            painter.drawImage(QPointF(piece.devicePosition), piece.image);
        painter.restore();
        paintStrikesAfterLayer(layer, draw, flags);
    }
    painter.restore();
}

int DrumSetDrawing::Cache::pictureCount() const {
    int count = 0;
    for (const auto& variants : layers)
        for (const auto& pieces : variants)
            count += pieces ? 1 : 0;
    return count;
}

const DrumSetDrawing::Cache::Pieces& DrumSetDrawing::Cache::layerPieces(int layer, bool variant) {
    std::optional<Pieces>& slot = layers[static_cast<size_t>(layer)][variant ? 1 : 0];
    if (slot)
        return *slot;

    // The layer is painted as the plain drawing would paint it onto the
    // device, shifted by whole device pixels into its own picture.
    QRectF logicalBounds;
    for (const QRectF& area : layerAreas(layer))
        logicalBounds |= groupTransform(key->frame, area).mapRect(area);
    const double scale = std::max(key->deviceTransform.m11(), key->deviceTransform.m22());
    const int margin = static_cast<int>(std::ceil(rimWidth * scale)) + 2;
    const QRect bounds = key->deviceTransform.mapRect(logicalBounds).toAlignedRect().adjusted(
        -margin, -margin, margin, margin);
    QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setWorldTransform(key->deviceTransform * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        KitPainter draw(painter, key->frame, key->isDarkMode);
        const Silhouettes shapes = silhouettes(draw);
        paintLayer(layer, draw, painter, shapes, variant);
    }

    // Outlines are thin: most of a layer's rectangle is empty. Only tiles
    // with ink are kept, joined into runs along each band of rows, so that
    // blending them costs about as much as the ink itself.
    constexpr int tile = 32;
    Pieces pieces;
    const int columns = (picture.width() + tile - 1) / tile;
    std::vector<bool> inked(static_cast<size_t>(columns));
    for (int top = 0; top < picture.height(); top += tile) {
        const int bottom = std::min(top + tile, picture.height());
        std::fill(inked.begin(), inked.end(), false);
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (row[x] != 0)
                    inked[static_cast<size_t>(x / tile)] = true;
            }
        }
        for (int column = 0; column < columns;) {
            if (!inked[static_cast<size_t>(column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && inked[static_cast<size_t>(column)])
                ++column;
            const QRect run(first * tile, top, std::min(column * tile, picture.width()) - first * tile,
                            bottom - top);
            pieces.push_back(Piece{bounds.topLeft() + run.topLeft(), picture.copy(run)});
        }
    }
    slot = std::move(pieces);
    return *slot;
}

} // namespace quintavo
