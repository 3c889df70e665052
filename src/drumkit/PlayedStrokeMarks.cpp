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

// The shape that stands for a piece, in board units, with its group's area.
struct PieceShape {
    QRectF area;
    QPainterPath path;
    bool lineOnly = false; // a rim: drawn as a thick line, never filled
};

PieceShape shapeOf(KitPiece piece) {
    const DrumSetGeometry& kit = DrumSetGeometry::shared();
    switch (piece) {
    case KitPiece::bassDrum:
        return {kit.bassDrum.area, kit.bassDrum.silhouette};
    case KitPiece::snare:
        return {kit.snare.area, kit.snare.head};
    case KitPiece::crossStick:
        return {kit.snare.area, kit.snare.rim, true};
    case KitPiece::hiHat:
        return {kit.hiHat.area, kit.hiHat.topCymbalClosed};
    case KitPiece::hiHatPedal:
        return {kit.hiHat.area, kit.hiHat.footboardPressed};
    case KitPiece::rackTom:
        return {kit.rackTom.area, kit.rackTom.head};
    case KitPiece::floorTom:
        return {kit.floorTom.area, kit.floorTom.head};
    case KitPiece::ride:
        return {kit.ride.area, kit.ride.cymbal};
    case KitPiece::rideBell:
        return {kit.ride.area, kit.ride.bell};
    case KitPiece::crash: {
        // The drawing has no crash; its strokes show as a cymbal over the
        // kit's top edge, between hi-hat and ride.
        QPainterPath cymbal;
        cymbal.addEllipse(QRectF(250, 6, 100, 26));
        return {QRectF(240, 0, 120, 40), cymbal};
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
        const QPainterPath path = DrumSetDrawing::groupTransform(frame, shape.area).map(shape.path);
        switch (mark->look) {
        case PlayedStrokeLook::onTime:
        case PlayedStrokeLook::offTime: {
            const QColor colour = mark->look == PlayedStrokeLook::onTime ? onTimeGreen : offTimeAmber;
            if (!shape.lineOnly) {
                QColor fill = colour;
                fill.setAlphaF(0.85);
                painter.fillPath(path, fill);
            }
            painter.strokePath(path, QPen(colour, shape.lineOnly ? ringWidth + 1 : 2.0, Qt::SolidLine, Qt::RoundCap,
                                          Qt::RoundJoin));
            break;
        }
        case PlayedStrokeLook::extra:
            painter.strokePath(path, QPen(isDarkMode ? extraGrey.lighter(130) : extraGrey, ringWidth, Qt::SolidLine,
                                          Qt::RoundCap, Qt::RoundJoin));
            break;
        case PlayedStrokeLook::missed: {
            QPen pen(missedRed, missedOutlineWidth, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin);
            pen.setDashPattern({2.0, 1.5});
            painter.strokePath(path, pen);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace quintavo
