#include "PlayedStrokeMarks.h"

#include "drumkit/DrumSetDrawing.h"
#include "drumkit/DrumSetGeometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace quintavo {

namespace {

const QColor onTimeGreen{52, 199, 89};
const QColor offTimeAmber{255, 159, 10};
const QColor extraGrey{142, 142, 147};
const QColor missedRed{255, 59, 48};

constexpr double ringWidth = 5.0;
constexpr double missedOutlineWidth = 3.5;

// The shapes that stand for a piece, in board units, with their group's
// area: a part to fill and a line to draw (either may be empty). The bass
// drum shows on its pedal and the ring of its front hoop: filling the whole
// drum would cover half the kit.
struct PieceShape {
    QRectF area;
    QPainterPath fill;
    QPainterPath line;
};

PieceShape shapeOf(KitPiece piece) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    switch (piece) {
    case KitPiece::bassDrum:
        return {kit.bassDrum.area, kit.bassDrum.pedalPressed, kit.bassDrum.frontHoop};
    case KitPiece::snare:
        return {kit.snare.area, kit.snare.head, {}};
    case KitPiece::crossStick:
        return {kit.snare.area, {}, kit.snare.rim};
    case KitPiece::hiHat:
        return {kit.hiHat.area, kit.hiHat.topCymbalClosed, {}};
    case KitPiece::hiHatPedal:
        return {kit.hiHat.area, kit.hiHat.footboardPressed, {}};
    case KitPiece::rackTom:
        return {kit.rackTom.area, kit.rackTom.head, {}};
    case KitPiece::floorTom:
        return {kit.floorTom.area, kit.floorTom.head, {}};
    case KitPiece::ride:
        return {kit.ride.area, kit.ride.cymbal, {}};
    case KitPiece::rideBell:
        return {kit.ride.area, kit.ride.bell, {}};
    case KitPiece::crash: {
        // The drawing has no crash; its strokes show as a cymbal over the
        // kit's top edge, between hi-hat and ride.
        QPainterPath cymbal;
        cymbal.addEllipse(QRectF(250, 6, 100, 26));
        return {QRectF(240, 0, 120, 40), cymbal, {}};
    }
    }
    return {};
}

} // namespace

unsigned PlayedStrokeMarks::show(KitPiece piece, PlayedStrokeLook look) {
    const unsigned serial = nextSerial++;
    marks[static_cast<std::size_t>(piece)] = Mark{look, serial};
    return serial;
}

bool PlayedStrokeMarks::clear(KitPiece piece, unsigned serial) {
    std::optional<Mark>& mark = marks[static_cast<std::size_t>(piece)];
    if (!mark || mark->serial != serial)
        return false;
    mark.reset();
    return true;
}

void PlayedStrokeMarks::clearAll() {
    marks.fill(std::nullopt);
}

std::optional<PlayedStrokeLook> PlayedStrokeMarks::look(KitPiece piece) const {
    const std::optional<Mark>& mark = marks[static_cast<std::size_t>(piece)];
    return mark ? std::optional(mark->look) : std::nullopt;
}

bool PlayedStrokeMarks::isEmpty() const {
    for (const std::optional<Mark>& mark : marks)
        if (mark)
            return false;
    return true;
}

void PlayedStrokeMarks::draw(QPainter& painter, const QRectF& frame, bool isDarkMode) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (KitPiece piece : allKitPieces) {
        const std::optional<Mark>& mark = marks[static_cast<std::size_t>(piece)];
        if (!mark)
            continue;
        const PieceShape shape = shapeOf(piece);
        const QTransform mapping = DrumSetDrawing::groupTransform(frame, shape.area);
        const QPainterPath fill = mapping.map(shape.fill);
        const QPainterPath line = mapping.map(shape.line);
        // Rings and outlines follow the line where there is one, else the filled part's edge.
        const QPainterPath& edge = shape.line.isEmpty() ? fill : line;
        switch (mark->look) {
        case PlayedStrokeLook::onTime:
        case PlayedStrokeLook::offTime: {
            const QColor colour = mark->look == PlayedStrokeLook::onTime ? onTimeGreen : offTimeAmber;
            if (!fill.isEmpty()) {
                QColor translucent = colour;
                translucent.setAlphaF(0.85);
                painter.fillPath(fill, translucent);
                painter.strokePath(fill, QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            }
            if (!line.isEmpty())
                painter.strokePath(line, QPen(colour, ringWidth + 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            break;
        }
        case PlayedStrokeLook::extra:
            painter.strokePath(edge, QPen(isDarkMode ? extraGrey.lighter(130) : extraGrey, ringWidth, Qt::SolidLine,
                                          Qt::RoundCap, Qt::RoundJoin));
            break;
        case PlayedStrokeLook::missed: {
            QPen pen(missedRed, missedOutlineWidth, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
            pen.setDashPattern({2.0, 1.5});
            painter.strokePath(edge, pen);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace quintavo
