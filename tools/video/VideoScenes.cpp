// The illustrations of the technique videos. Every scene draws the player
// as seen for a right-handed drummer; the left-handed video mirrors the
// picture around it (labels stay readable through Moment::label).
#include "VideoFrameRenderer.h"
#include "VideoStyle.h"

#include "drumkit/DrumSetDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace quintavo {

using namespace videostyle;

namespace {

using Moment = VideoFrameRenderer::Moment;

// Frames a struck head shows its ring.
constexpr int burstFrames = 6;

QPointF along(QPointF from, double angle, double length) {
    return from + QPointF(std::cos(angle), std::sin(angle)) * length;
}

double easeInOut(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return v * v * (3 - 2 * v);
}

// A drumstick from its butt to its tip: tapered, with a bead.
void drawStick(QPainter& p, QPointF butt, QPointF tip, const QColor& color = wood, double scale = 1.0) {
    const QPointF d = tip - butt;
    const double length = std::hypot(d.x(), d.y());
    if (length < 1)
        return;
    const QPointF n(-d.y() / length, d.x() / length);
    const double buttHalf = 6.0 * scale;
    const double tipHalf = 3.2 * scale;
    const QPolygonF body{butt + n * buttHalf, tip + n * tipHalf, tip - n * tipHalf, butt - n * buttHalf};
    p.save();
    p.setPen(QPen(woodDark, 1.6 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPolygon(body);
    p.drawEllipse(butt, buttHalf, buttHalf);
    p.drawEllipse(tip, 5.0 * scale, 5.0 * scale);
    p.restore();
}

// A closed hand seen from the side, round a stick at its fulcrum.
void drawFist(QPainter& p, QPointF centre, double angle, double scale = 1.0) {
    p.save();
    p.translate(centre);
    p.rotate(qRadiansToDegrees(angle));
    p.setPen(QPen(skinDark, 2 * scale));
    p.setBrush(skin);
    p.drawRoundedRect(QRectF(-34 * scale, -22 * scale, 62 * scale, 46 * scale), 18 * scale, 18 * scale);
    // The thumb lies along the stick; the finger joints wrap under it.
    p.drawRoundedRect(QRectF(-6 * scale, -30 * scale, 40 * scale, 15 * scale), 7 * scale, 7 * scale);
    p.setPen(QPen(skinDark, 1.6 * scale));
    for (int finger = 0; finger < 3; ++finger) {
        const double x = (-22 + finger * 14) * scale;
        p.drawLine(QPointF(x, 8 * scale), QPointF(x + 4 * scale, 22 * scale));
    }
    p.restore();
}

void drawBurst(QPainter& p, QPointF at, double age, double strength) {
    if (age < 0 || age >= 1)
        return;
    p.save();
    QColor color = red;
    color.setAlphaF(1 - age);
    p.setPen(QPen(color, 4 * strength + 1));
    p.setBrush(Qt::NoBrush);
    const double radius = 10 + 34 * strength * std::sqrt(age);
    p.drawEllipse(at, radius, radius * 0.45);
    p.restore();
}

// How far into its ring a limb's last stroke is: 0 at the stroke, 1 when
// the ring is gone; and how loud it was.
double burstAge(const Moment& m, const StrokeMotion& motion, double* strength) {
    double since = 0;
    const VideoStroke* last = motion.lastStroke(m.tick, &since);
    if (!last || last->velocity == 0)
        return 1;
    if (strength)
        *strength = last->velocity / 127.0;
    return since / (burstFrames * m.ticksPerFrame);
}

// A drum seen from above: the rim and the head inside it.
void drawHeadFromAbove(QPainter& p, QPointF centre, double radius, double rimWidth, double headInset) {
    p.save();
    p.setPen(QPen(metalDark, rimWidth));
    p.setBrush(drumHead);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(metal, 2));
    p.drawEllipse(centre, radius - headInset, radius - headInset);
    p.restore();
}

void drawPad(QPainter& p, QPointF topCentre, double halfWidth) {
    p.save();
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(0x55, 0x5B, 0x63));
    p.drawRoundedRect(QRectF(topCentre.x() - halfWidth, topCentre.y() + 6, 2 * halfWidth, 34), 8, 8);
    p.setBrush(QColor(0x33, 0x36, 0x3B));
    p.drawRoundedRect(QRectF(topCentre.x() - halfWidth + 14, topCentre.y(), 2 * halfWidth - 28, 12), 5, 5);
    p.setPen(QPen(metalDark, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(topCentre + QPointF(0, 40), topCentre + QPointF(0, 90));
    p.restore();
}

// A stick played from a hand on one side of a pad, with its lift, the
// heights it should reach, the path of its tip and the name of the stroke.
struct StickStation {
    QPointF padTop;
    bool handOnLeft = true;
    double reach = 250;
    double maxAngle = qDegreesToRadians(42.0);

    QPointF pivot() const { return padTop + QPointF(handOnLeft ? -reach : reach, -44); }
    QPointF restTip() const { return padTop + QPointF(handOnLeft ? 24 : -24, -5); }
    double restAngle() const {
        const QPointF d = restTip() - pivot();
        return std::atan2(d.y(), d.x());
    }
    double length() const {
        const QPointF d = restTip() - pivot();
        return std::hypot(d.x(), d.y());
    }
    double angleAt(double lift) const { return restAngle() + (handOnLeft ? -1 : 1) * lift * maxAngle; }
    QPointF tipAt(double lift) const { return along(pivot(), angleAt(lift), length()); }
};

void drawStickStation(const Moment& m, const StickStation& station, Limb limb, bool showGuides = true,
                      bool showFist = true) {
    QPainter& p = *m.painter;
    const StrokeMotion& motion = m.motion(limb);
    const double lift = motion.liftAt(m.tick);

    if (showGuides) {
        p.save();
        p.setPen(QPen(faint, 2, Qt::DashLine));
        const double left = station.padTop.x() - 150;
        const double right = station.padTop.x() + 150;
        for (const auto& [level, name] : {std::pair{1.0, "high"}, std::pair{heightsOf(StrokeKind::tap).start, "low"}}) {
            const double y = station.tipAt(level).y();
            p.drawLine(QPointF(left, y), QPointF(right, y));
            m.label(QPointF(station.handOnLeft ? right + 8 : left - 8, y),
                    QString::fromLatin1(name), (station.handOnLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                    16, softInk);
        }
        p.restore();
    }
    drawPad(p, station.padTop, 110);

    // The tip's path over the last frames.
    p.save();
    p.setPen(Qt::NoPen);
    for (int back = 12; back >= 1; --back) {
        QColor color = strokeColor(StrokeKind::full);
        color.setAlphaF(0.35 * (1 - back / 13.0));
        p.setBrush(color);
        p.drawEllipse(station.tipAt(motion.liftAt(m.tick - back * m.ticksPerFrame)), 4.5, 4.5);
    }
    p.restore();

    double strength = 0.7;
    const double age = burstAge(m, motion, &strength);
    drawBurst(p, station.restTip() + QPointF(0, 4), age, strength);

    const double angle = station.angleAt(lift);
    const QPointF pivot = station.pivot();
    drawStick(p, along(pivot, angle, -70), along(pivot, angle, station.length()));
    if (showFist)
        drawFist(p, pivot, station.handOnLeft ? angle : angle + M_PI);

    double since = 0;
    if (const VideoStroke* last = motion.lastStroke(m.tick, &since); last && !strokeLabel(last->kind).isEmpty())
        m.label(station.padTop + QPointF(0, 96), strokeLabel(last->kind), Qt::AlignHCenter | Qt::AlignVCenter, 34,
                strokeColor(last->kind), true);
}

QString handName(Limb limb) {
    return limb == Limb::leftHand ? QStringLiteral("Left hand") : QStringLiteral("Right hand");
}

void drawStrokes(const Moment& m) {
    const double baseY = m.area.top() + 226;
    for (const Limb limb : {Limb::leftHand, Limb::rightHand}) {
        StickStation station;
        station.handOnLeft = limb == Limb::leftHand;
        station.padTop = QPointF(m.area.center().x() + (station.handOnLeft ? -270 : 270), baseY);
        drawStickStation(m, station, limb);
        m.label(station.padTop + QPointF(0, 134), handName(limb), Qt::AlignHCenter | Qt::AlignVCenter, 18, softInk);
    }
}

// --- Grips ---------------------------------------------------------------

// What tells the grips apart, the way a teacher shows them: how far the
// palms turn from facing the floor, where the thumbs lie, the angle between
// the sticks and what drives the stroke.
struct GripLook {
    double palmTurn = 0;    // 0: palms face the floor; 1: palms face each other, thumbs on top
    double sticksAngle = 90; // degrees between the sticks, seen from above
    double wristShare = 1;  // how much of the stroke the wrist makes; the fingers make the rest
    QString name;
    QString palms;
    QString thumbs;
    QString leads;
};

GripLook gripLook(const QString& pose) {
    if (pose == QLatin1String("french"))
        return {1.0, 30, 0.25, QStringLiteral("French"), QStringLiteral("palms face each other"),
                QStringLiteral("thumbs on top of the sticks"), QStringLiteral("the back fingers lead")};
    if (pose == QLatin1String("american") || pose == QLatin1String("traditional"))
        return {0.5, 60, 0.6, QStringLiteral("American"), QStringLiteral("palms turned halfway, 45\u00B0"),
                QStringLiteral("thumbs on the inside, angled up"), QStringLiteral("wrist and fingers together")};
    return {0.0, 90, 1.0, QStringLiteral("German"), QStringLiteral("palms face the floor"),
            QStringLiteral("thumbs flat on the inside"), QStringLiteral("the wrist leads")};
}

void drawThumb(QPainter& p, QPointF centre, double length, double width) {
    p.drawRoundedRect(QRectF(centre.x() - length / 2, centre.y() - width / 2, length, width), width / 2, width / 2);
    // The nail, at the tip, says which way the thumb points.
    p.save();
    p.setBrush(QColor(0xF6, 0xDA, 0xC4));
    p.drawRoundedRect(QRectF(centre.x() + length / 2 - 11, centre.y() - width / 2 + 2, 9, width - 4), 3, 3);
    p.restore();
}

// A hand from above round a stick that points along `angle` from the
// fulcrum. In matched grip the back of the hand narrows as the palm turns,
// the knuckles move from the front to the outer side and the thumb climbs
// from the inner side onto the stick. `inner` is the side (+1 or -1 across
// the stick) where the other hand is.
void drawHandFromAbove(QPainter& p, QPointF fulcrum, double angle, const GripLook& look, double inner,
                       bool traditional) {
    p.save();
    p.translate(fulcrum);
    p.rotate(qRadiansToDegrees(angle));
    p.setPen(QPen(skinDark, 2));
    p.setBrush(skin);
    p.drawRoundedRect(QRectF(-200, -24, 144, 48), 22, 22); // the forearm
    if (traditional) {
        // Palm up, the stick in the web: the thumb lies over it, the first
        // two fingers on top, the ring finger under it.
        p.drawRoundedRect(QRectF(-68, -31, 74, 62), 22, 22);
        drawThumb(p, QPointF(4, -inner * 34), 48, 18);
        for (int finger = 0; finger < 3; ++finger)
            p.drawEllipse(QPointF(-4 + finger * 4, inner * (16 + finger * 12)), 15, 8);
        p.restore();
        return;
    }
    const double t = look.palmTurn;
    const double width = 76 - 42 * t;
    p.drawRoundedRect(QRectF(-70, -width / 2, 78, width), std::min(20.0, width / 2), std::min(20.0, width / 2));
    // Knuckles: across the front with the palm down, along the outer side
    // with the thumb on top. The index finger is nearest the thumb.
    for (int finger = 0; finger < 4; ++finger) {
        const double fromInner = (3 - finger) / 3.0;
        const QPointF front(10, inner * (width / 2 - 9 - (1 - fromInner) * (width - 18)));
        const QPointF side(-52 + finger * 17 + 12 * fromInner, -inner * (width / 2 + 1));
        p.drawEllipse(front * (1 - t) + side * t, 10, 7.5);
    }
    // The thumb: beside the stick on the inside, on top of it in French grip.
    p.setPen(QPen(skinDark, 2));
    drawThumb(p, QPointF(16 + 6 * t, inner * (width / 2 - 4) * (1 - t)), 44, 16);
    p.restore();
}

// The current grip end on, as the player sees it looking along the sticks:
// the palm's turn, the knuckles, the thumb and the stick's end.
void drawHandEndOn(QPainter& p, QPointF at, double turnDegrees, double inner) {
    p.save();
    p.translate(at);
    p.rotate(turnDegrees);
    p.setPen(QPen(skinDark, 2));
    p.setBrush(skin);
    p.drawRoundedRect(QRectF(-50, -30, 100, 60), 24, 24);
    // The knuckles on the back of the hand: up with the palm down.
    for (int knuckle = 0; knuckle < 4; ++knuckle)
        p.drawEllipse(QPointF(-27 + knuckle * 18 - inner * 4, -30), 9, 6);
    // The palm side, lighter, faces down in German grip.
    p.setBrush(QColor(0xF6, 0xD2, 0xB6));
    p.drawRoundedRect(QRectF(-40, 12, 80, 16), 8, 8);
    p.setBrush(wood);
    p.setPen(QPen(woodDark, 2));
    p.drawEllipse(QPointF(0, 0), 11, 11);
    p.setPen(QPen(skinDark, 2));
    p.setBrush(skin);
    p.drawEllipse(QPointF(inner * 52, -4), 13, 15); // the thumb, end on
    p.restore();
}

// A close-up of one hand from the side: where the stick pivots, and what
// moves it. In matched grip the thumb's pad and the first joint of the index
// finger pinch the stick; the wrist turns the whole hand, the back fingers
// pull the stick alone, and each grip mixes the two differently.
void drawFulcrumCloseUp(const Moment& m, const QRectF& box, const GripLook& look, bool traditional) {
    QPainter& p = *m.painter;
    p.save();
    p.setPen(QPen(faint, 2));
    p.setBrush(card);
    p.drawRoundedRect(box, 14, 14);
    p.setClipRect(box.adjusted(2, 2, -2, -2));
    const Limb limb = traditional ? Limb::leftHand : Limb::rightHand;
    const double lift = m.motion(limb).liftAt(m.tick);
    const double stickTurn = -qDegreesToRadians(24.0) * lift;
    const double wristTurn = traditional ? stickTurn : stickTurn * look.wristShare;
    const QPointF fulcrum = box.topLeft() + QPointF(150, 205);
    const QPointF wrist = fulcrum + QPointF(-120, 40);

    // The hand turns about the wrist by its share; the stick turns on about
    // the fulcrum by the rest.
    const auto handPoint = [&](QPointF local) {
        const QPointF d = fulcrum + local - wrist;
        const double c = std::cos(wristTurn);
        const double s = std::sin(wristTurn);
        return wrist + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
    };
    const QPointF pivot = handPoint(QPointF(0, 0));
    const QPointF direction(std::cos(stickTurn), std::sin(stickTurn));
    const QPointF across(-direction.y(), direction.x());

    // Forearm and the back of the hand.
    p.setPen(QPen(skinDark, 50, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(wrist + QPointF(-140, 30), wrist);
    p.setPen(QPen(skin, 46, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(wrist + QPointF(-140, 30), wrist);
    p.setPen(QPen(skinDark, 2));
    p.setBrush(skin);
    QPolygonF palm;
    for (const QPointF& corner : {QPointF(-130, 10), QPointF(-40, -26), QPointF(6, -14), QPointF(10, 22),
                                  QPointF(-40, 62), QPointF(-128, 76)})
        palm << handPoint(corner);
    p.drawPolygon(palm);

    drawStick(p, pivot - direction * 110, pivot + direction * 260, wood, 1.7);

    const auto finger = [&](QPointF from, QPointF to, bool lit) {
        p.setPen(QPen(lit ? red : skinDark, 24, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(QPen(skin, 19, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    };
    if (traditional) {
        // The stick runs through the web of the thumb and rests on the ring
        // finger; index and middle finger lie on top.
        finger(handPoint(QPointF(-20, 40)), pivot + direction * 40 + across * 16, false); // ring finger, under
        finger(handPoint(QPointF(-10, -10)), pivot + direction * 60 - across * 16, false); // index, on top
        finger(handPoint(QPointF(-30, -6)), pivot + direction * 30 - across * 18, false); // middle, on top
        finger(handPoint(QPointF(-70, -20)), pivot - across * 14 + direction * 4, false); // thumb over the web
    } else {
        // Back fingers: lightly round the stick; lit when they lead.
        const bool fingersLead = look.wristShare < 0.8;
        for (int index = 0; index < 3; ++index) {
            const double along = -28 - 22 * index;
            const double hold = 0.35 + 0.65 * (1 - look.wristShare); // how close they stay to the stick
            const QPointF onStick = pivot + direction * along + across * 14;
            const QPointF loose = handPoint(QPointF(along + 6, 34));
            finger(handPoint(QPointF(along - 14, 30)), loose + (onStick - loose) * hold, fingersLead);
        }
        // Index finger: its first joint under the stick at the fulcrum.
        finger(handPoint(QPointF(-12, 26)), pivot + across * 15, false);
        // Thumb: its pad on the stick opposite the index finger.
        finger(handPoint(QPointF(-60, -18)), pivot - across * 13 + direction * 8, false);
    }
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(red);
    p.drawEllipse(pivot, 9, 9);

    // What drives the stroke: the wrist's arc, the fingers' pull.
    p.setBrush(Qt::NoBrush);
    const bool wristLeads = traditional || look.wristShare >= 0.5;
    if (wristLeads) {
        p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(wrist.x() - 44, wrist.y() - 44, 88, 88), 40 * 16, 80 * 16);
    }
    p.restore();

    m.label(box.topLeft() + QPointF(16, 12), QStringLiteral("Close-up: the fulcrum"), Qt::AlignLeft | Qt::AlignTop, 19,
            ink, true);
    const QString where = traditional ? QStringLiteral("pivot in the web of the thumb;\nthe stick rests on the ring finger")
                                      : QStringLiteral("pivot between the thumb's pad and\nthe index finger's first joint");
    m.label(box.topLeft() + QPointF(16, 40), where, Qt::AlignLeft | Qt::AlignTop, 15, softInk);
    const QString drive = traditional            ? QStringLiteral("the forearm turns")
                          : look.wristShare >= 0.9 ? QStringLiteral("the wrist leads")
                          : look.wristShare >= 0.5 ? QStringLiteral("wrist and fingers")
                                                   : QStringLiteral("the fingers lead");
    m.label(box.bottomLeft() + QPointF(16, -14), drive, Qt::AlignLeft | Qt::AlignBottom, 20,
            wristLeads ? blue : red, true);
}

void drawGrip(const Moment& m) {
    QPainter& p = *m.painter;
    const QString pose = m.source->poses.value(m.bar);
    const bool traditional = pose == QLatin1String("traditional");
    const GripLook look = gripLook(pose);

    // Left: the drum from above, the hands and the angle between the sticks.
    const QPointF centre(m.area.left() + 270, m.area.top() + 132);
    drawHeadFromAbove(p, centre, 104, 6, 10);
    const double half = look.sticksAngle / 2;
    for (const Limb limb : {Limb::leftHand, Limb::rightHand}) {
        const bool isLeft = limb == Limb::leftHand;
        const bool holdsTraditional = traditional && isLeft;
        const double angle = qDegreesToRadians(holdsTraditional ? -28.0 : isLeft ? -90 + half : -90 - half);
        const StrokeMotion& motion = m.motion(limb);
        const double lift = motion.liftAt(m.tick);
        const QPointF tipRest = centre + QPointF(isLeft ? -18 : 18, 12);
        // Lifted, the stick looks shorter from above and casts a shadow.
        const double stickLength = 240;
        const QPointF direction(std::cos(angle), std::sin(angle));
        const QPointF fulcrum = tipRest - direction * (stickLength * 2 / 3);
        const QPointF tip = fulcrum + direction * (stickLength * 2 / 3) * (1 - 0.22 * lift);
        const QPointF butt = fulcrum - direction * (stickLength / 3);
        p.save();
        p.setPen(QPen(QColor(0, 0, 0, 40), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(fulcrum + QPointF(0, 10), tipRest + QPointF(0, 10 + 26 * lift));
        p.restore();
        double strength = 0.7;
        drawBurst(p, tipRest, burstAge(m, motion, &strength), strength);
        drawStick(p, butt, tip);
        drawHandFromAbove(p, fulcrum, angle, look, isLeft ? 1 : -1, holdsTraditional);
        p.save();
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(red);
        p.drawEllipse(fulcrum, 6, 6);
        p.restore();
    }
    p.save();
    p.setPen(QPen(red, 3, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    const QRectF arcBox(centre.x() - 64, centre.y() + 12 - 64, 128, 128);
    if (traditional)
        p.drawArc(arcBox, 152 * 16, 73 * 16);
    else
        p.drawArc(arcBox, qRound((270 - half) * 16), qRound(look.sticksAngle * 16));
    p.restore();
    m.label(QPointF(centre.x(), m.area.top() + 4), traditional ? QStringLiteral("left stick flatter, from the side")
                                                  : QStringLiteral("sticks \u2248 %1\u00B0 apart").arg(look.sticksAngle),
            Qt::AlignHCenter | Qt::AlignTop, 20, red, true);

    // Middle: both hands looking along the sticks, the palms' turn and the
    // thumbs; the three grips named, the current one lit.
    const QPointF endOn(m.area.left() + 645, m.area.top() + 150);
    const QStringList names{QStringLiteral("German"), QStringLiteral("American"), QStringLiteral("French")};
    if (traditional) {
        m.label(endOn + QPointF(0, -112), QStringLiteral("Traditional: the hands differ"),
                Qt::AlignHCenter | Qt::AlignVCenter, 20, ink, true);
    } else {
        for (qsizetype index = 0; index < names.size(); ++index) {
            const bool current = names.at(index) == look.name;
            m.label(endOn + QPointF((index - 1) * 120, -112), names.at(index), Qt::AlignHCenter | Qt::AlignVCenter,
                    current ? 22 : 17, current ? red : softInk, current);
        }
    }
    const double rightTurn = traditional ? 45 : 90 * look.palmTurn;
    // The left hand in traditional grip is palm up, the stick in the web,
    // and it turns like a door handle with the stroke.
    const double leftTurn = traditional ? 120 - 35 * m.motion(Limb::leftHand).liftAt(m.tick) : -90 * look.palmTurn;
    drawHandEndOn(p, endOn + QPointF(-95, 0), leftTurn, 1);
    drawHandEndOn(p, endOn + QPointF(95, 0), rightTurn, -1);
    for (const Limb limb : {Limb::leftHand, Limb::rightHand})
        m.label(endOn + QPointF(limb == Limb::leftHand ? -95 : 95, 64), handName(limb),
                Qt::AlignHCenter | Qt::AlignVCenter, 15, softInk);
    // The palm's angle against the floor.
    p.save();
    p.setPen(QPen(faint, 2, Qt::DashLine));
    p.drawLine(endOn + QPointF(-170, 0), endOn + QPointF(170, 0));
    p.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF rightHand = endOn + QPointF(95, 0);
    if (rightTurn > 1)
        p.drawArc(QRectF(rightHand.x() - 70, rightHand.y() - 70, 140, 140), 180 * 16, -qRound(rightTurn * 16));
    p.restore();
    m.label(endOn + QPointF(0, 98), traditional ? QStringLiteral("right hand as in American grip") : look.palms,
            Qt::AlignHCenter | Qt::AlignVCenter, 18, ink, true);
    m.label(endOn + QPointF(0, 122),
            traditional ? QStringLiteral("left palm up, the stick in the thumb's web") : look.thumbs,
            Qt::AlignHCenter | Qt::AlignVCenter, 17, softInk);
    m.label(endOn + QPointF(0, 144), QStringLiteral("(looking along the sticks)"), Qt::AlignHCenter | Qt::AlignVCenter,
            14, softInk);

    // Right: the close-up of the fulcrum.
    drawFulcrumCloseUp(m, QRectF(m.area.left() + 830, m.area.top() + 6, 364, 370), look, traditional);
    m.label(endOn + QPointF(0, 190), QStringLiteral("\u25CF fulcrum: a third up from the butt end"),
            Qt::AlignHCenter | Qt::AlignVCenter, 16, red);
}

// --- Moeller ---------------------------------------------------------------

void drawMoeller(const Moment& m) {
    QPainter& p = *m.painter;
    const StrokeMotion& motion = m.motion(Limb::rightHand);
    // The whip: the forearm moves first, the wrist a little later, the stick
    // last; each follows the stick's own motion, earlier by a fixed lead.
    const double lead = StrokeTimeline::ticksPerBeat / 10.0;
    const QPointF shoulder(m.area.left() + 250, m.area.top() + 40);
    const double headY = m.area.top() + 300;
    const double drumX = m.area.left() + 640;

    auto pose = [&](double tick, QPointF* elbow, QPointF* wrist, QPointF* tip) {
        const double forearmLift = motion.liftAt(tick + 2 * lead);
        const double wristLift = motion.liftAt(tick + lead);
        const double stickLift = motion.liftAt(tick);
        const double upperAngle = qDegreesToRadians(78.0 - 14 * forearmLift);
        *elbow = along(shoulder, upperAngle, 150);
        const double forearmAngle = qDegreesToRadians(12.0 - 40 * forearmLift);
        const QPointF forearmEnd = along(*elbow, forearmAngle, 150);
        // The hand hangs from the wrist while the forearm rises, and snaps
        // through as it falls.
        const double handAngle = forearmAngle + qDegreesToRadians(25.0 * (forearmLift - wristLift) + 8);
        *wrist = along(forearmEnd, handAngle, 34);
        const double stickLength = 250;
        const double tipY = headY - 190 * stickLift;
        const double rise = std::clamp((tipY - wrist->y()) / stickLength, -1.0, 1.0);
        const double stickAngle = std::asin(rise);
        *tip = *wrist + QPointF(std::cos(stickAngle) * stickLength, tipY - wrist->y());
    };

    // The snare from the side.
    p.save();
    p.setPen(QPen(ink, 2));
    p.setBrush(shell);
    p.drawRect(QRectF(drumX - 40, headY + 4, 300, 70));
    p.setBrush(metal);
    p.drawRect(QRectF(drumX - 46, headY - 4, 312, 10));
    p.drawRect(QRectF(drumX - 46, headY + 70, 312, 10));
    p.restore();

    // The paths of the wrist and the stick's tip over the last beat.
    for (const bool isTip : {false, true}) {
        QPainterPath path;
        for (int back = 40; back >= 0; --back) {
            QPointF elbow, wrist, tip;
            pose(m.tick - back * m.ticksPerFrame * 0.75, &elbow, &wrist, &tip);
            const QPointF point = isTip ? tip : wrist;
            if (back == 40)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        QColor color = isTip ? blue : green;
        color.setAlphaF(0.55);
        p.setPen(QPen(color, isTip ? 4 : 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    QPointF elbow, wrist, tip;
    pose(m.tick, &elbow, &wrist, &tip);
    double strength = 0.7;
    drawBurst(p, QPointF(tip.x(), headY), burstAge(m, motion, &strength), strength);
    p.save();
    p.setPen(QPen(skinDark, 38, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{shoulder, elbow});
    p.setPen(QPen(skin, 34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{shoulder, elbow});
    p.setPen(QPen(skinDark, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{elbow, wrist});
    p.setPen(QPen(skin, 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{elbow, wrist});
    p.restore();
    const QPointF stickDirection = (tip - wrist) / std::hypot((tip - wrist).x(), (tip - wrist).y());
    drawStick(p, wrist - stickDirection * 70, tip);
    drawFist(p, wrist, std::atan2(stickDirection.y(), stickDirection.x()), 0.8);
    p.save();
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(ink);
    p.drawEllipse(shoulder, 9, 9);
    p.drawEllipse(elbow, 7, 7);
    p.restore();

    // Legend, and the three strokes of the motion with the current one lit.
    const double legendX = m.area.left() + 930;
    m.label(QPointF(legendX, m.area.top() + 50), QStringLiteral("forearm leads"), Qt::AlignLeft | Qt::AlignVCenter,
            19, ink, true);
    m.label(QPointF(legendX, m.area.top() + 84), QStringLiteral("wrist follows"), Qt::AlignLeft | Qt::AlignVCenter, 19,
            green, true);
    m.label(QPointF(legendX, m.area.top() + 118), QStringLiteral("stick strikes last"),
            Qt::AlignLeft | Qt::AlignVCenter, 19, blue, true);
    double since = 0;
    const VideoStroke* last = motion.lastStroke(m.tick, &since);
    const StrokeKind kinds[] = {StrokeKind::down, StrokeKind::tap, StrokeKind::up};
    for (int index = 0; index < 3; ++index) {
        const bool current = last && last->kind == kinds[index];
        m.label(QPointF(legendX, m.area.top() + 200 + index * 48), strokeLabel(kinds[index]),
                Qt::AlignLeft | Qt::AlignVCenter, current ? 36 : 26, current ? strokeColor(kinds[index]) : faint, true);
    }
}

// --- Feet ------------------------------------------------------------------

struct Pedal {
    QPointF heel;       // hinge of the footboard at the heel plate
    double length = 230;
    double restAngle = qDegreesToRadians(-14.0);
    double liftAngle = qDegreesToRadians(-16.0);

    double angleAt(double lift) const { return restAngle + lift * liftAngle; }
    QPointF toeAt(double lift) const { return along(heel, angleAt(lift), length); }
};

void drawFootboard(QPainter& p, const Pedal& pedal, double lift) {
    p.save();
    p.setPen(QPen(ink, 2));
    p.setBrush(metalDark);
    p.drawRect(QRectF(pedal.heel.x() - 30, pedal.heel.y() + 4, pedal.length + 70, 12));
    p.setPen(QPen(metalDark, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pedal.heel, pedal.toeAt(lift));
    p.setPen(QPen(metal, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pedal.heel, pedal.toeAt(lift));
    p.restore();
}

QPointF unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF(1, 0);
}

// A shoe from the side, its sole from `heel` to `ball`, the toes bent along
// `toeDirection`. The heel block and the sole are drawn apart from the upper
// so the viewer sees which part of the foot touches the board.
void drawShoe(QPainter& p, QPointF heel, QPointF ball, QPointF toeDirection, double scale = 1.0) {
    const QPointF foot = unit(ball - heel);
    const QPointF up(foot.y(), -foot.x());
    const QPointF toeUp(toeDirection.y(), -toeDirection.x());
    const QPointF ankle = heel + foot * 30 * scale + up * 40 * scale;
    p.save();
    const QPolygonF upper{heel + up * 2 * scale,
                          heel + up * 40 * scale - foot * 2 * scale,
                          ankle + up * 12 * scale,
                          ankle + foot * 36 * scale + up * 4 * scale,
                          ball + up * 24 * scale,
                          ball + toeDirection * 40 * scale + toeUp * 12 * scale,
                          ball + toeDirection * 46 * scale,
                          ball,
                          heel};
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shoe);
    p.drawPolygon(upper);
    // Laces across the instep.
    p.setPen(QPen(QColor(0xE8, 0xE4, 0xDA), 2.5 * scale, Qt::SolidLine, Qt::RoundCap));
    for (int lace = 0; lace < 3; ++lace) {
        const QPointF at = ankle + (ball + up * 24 * scale - ankle) * (0.2 + 0.25 * lace);
        p.drawLine(at - foot * 5 * scale, at + foot * 5 * scale + up * 4 * scale);
    }
    // The heel block and the sole in a light colour against the board.
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xC8, 0x8A, 0x4E));
    p.drawPolygon(QPolygonF{heel, heel + foot * 36 * scale, heel + foot * 36 * scale + up * 14 * scale,
                            heel + up * 14 * scale});
    p.setPen(QPen(QColor(0xC8, 0x8A, 0x4E), 5 * scale, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(heel + foot * 36 * scale, ball);
    p.drawLine(ball, ball + toeDirection * 44 * scale);
    p.restore();
}

// A seated leg: the thigh from the hip to the knee, the shin and calf down
// to the ankle, a sock, and the shoe whose heel and ball are given.
void drawLeg(QPainter& p, QPointF hip, QPointF knee, QPointF heel, QPointF ball, QPointF toeDirection) {
    const QPointF foot = unit(ball - heel);
    const QPointF up(foot.y(), -foot.x());
    const QPointF ankle = heel + foot * 30 + up * 40;
    const QPointF thigh = unit(knee - hip);
    const QPointF thighSide(-thigh.y(), thigh.x());
    const QPointF shin = unit(ankle + up * 10 - knee);
    const QPointF shinSide(-shin.y(), shin.x());
    const double shinLength = std::hypot((ankle - knee).x(), (ankle - knee).y());
    p.save();
    p.setPen(QPen(trousers.darker(140), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(trousers.lighter(115));
    p.drawPolygon(QPolygonF{hip + thighSide * 34, knee + thighSide * 27, knee - thighSide * 27, hip - thighSide * 34});
    // The shin in front, the calf bulging behind.
    const QPointF sockTop = ankle + up * 22;
    p.setBrush(trousers);
    p.drawPolygon(QPolygonF{knee - shinSide * 26, knee + shinSide * 26, knee + shin * shinLength * 0.35 + shinSide * 30,
                            sockTop + shinSide * 17, sockTop - shinSide * 17});
    p.setBrush(trousers.lighter(125));
    p.drawEllipse(knee, 28, 28); // the knee
    p.setBrush(QColor(0xE8, 0xE4, 0xDA));
    p.setPen(QPen(softInk, 1.5));
    p.drawPolygon(QPolygonF{sockTop + shinSide * 17, sockTop - shinSide * 17, ankle - shinSide * 16 + up * 4,
                            ankle + shinSide * 16 + up * 4});
    p.restore();
    drawShoe(p, heel, ball, toeDirection);
}

// A labelled point of the foot: a ring round it and a leader to its name.
void markFootPoint(const Moment& m, QPointF at, QPointF labelAt, const QString& name, const QColor& color) {
    QPainter& p = *m.painter;
    p.save();
    p.setPen(QPen(color, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 11, 11);
    p.setPen(QPen(color, 2));
    p.drawLine(at + unit(labelAt - at) * 11, labelAt);
    p.restore();
    m.label(labelAt + QPointF(0, labelAt.y() > at.y() ? 4 : -4), name,
            Qt::AlignHCenter | (labelAt.y() > at.y() ? Qt::AlignTop : Qt::AlignBottom), 17, color, true);
}

// The close-up beside the pedal: the foot on the board heel down and heel
// up, one above the other, the current one lit.
void drawFootCloseUp(const Moment& m, const QRectF& box, bool heelUp, double lift) {
    QPainter& p = *m.painter;
    p.save();
    p.setPen(QPen(faint, 2));
    p.setBrush(card);
    p.drawRoundedRect(box, 14, 14);
    p.restore();
    m.label(box.topLeft() + QPointF(14, 10), QStringLiteral("Close-up: the foot"), Qt::AlignLeft | Qt::AlignTop, 19,
            ink, true);
    for (const bool up : {false, true}) {
        const bool current = up == heelUp;
        const double rowTop = box.top() + 44 + (up ? 162 : 0);
        const double boardLift = current ? 0.25 * lift : 0;
        const QPointF hinge(box.left() + 26, rowTop + 150);
        const double boardAngle = qDegreesToRadians(-12.0 - 12 * boardLift);
        const QPointF board(std::cos(boardAngle), std::sin(boardAngle));
        p.save();
        if (!current)
            p.setOpacity(0.35);
        p.setPen(QPen(metalDark, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(hinge, hinge + board * 190);
        p.setPen(QPen(metalDark, 4));
        p.drawLine(hinge + QPointF(-10, 8), hinge + QPointF(210, 8));
        const QPointF ball = hinge + board * 140 + QPointF(0, -5);
        const QPointF heel = up ? ball - QPointF(std::cos(qDegreesToRadians(24.0)), std::sin(qDegreesToRadians(24.0))) * 90
                                : hinge + board * 10 + QPointF(0, -5);
        drawShoe(p, heel, ball, board, 0.62);
        p.setPen(QPen(up ? red : blue, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(heel, 8, 8);
        p.drawEllipse(ball, 8, 8);
        if (up) {
            // The gap under the heel.
            const QPointF below = hinge + board * (heel.x() - hinge.x()) / board.x();
            p.setPen(QPen(red, 2, Qt::DashLine));
            p.drawLine(heel + QPointF(0, 8), below);
        }
        p.restore();
        const QColor color = current ? (up ? red : blue) : softInk;
        m.label(QPointF(box.right() - 14, rowTop + 6), up ? QStringLiteral("Heel up") : QStringLiteral("Heel down"),
                Qt::AlignRight | Qt::AlignTop, current ? 24 : 18, color, true);
        m.label(QPointF(box.right() - 14, rowTop + 30),
                up ? QStringLiteral("heel in the air, ball on the board") : QStringLiteral("heel on the plate, toes press"),
                Qt::AlignRight | Qt::AlignTop, 14, current ? ink : softInk);
    }
}

void drawBassPedal(const Moment& m) {
    QPainter& p = *m.painter;
    const StrokeMotion& motion = m.motion(Limb::rightFoot);
    const double lift = motion.liftAt(m.tick);
    const bool heelUp = m.source->poses.value(m.bar) == QLatin1String("heel-up");
    const double floorY = m.area.top() + 340;

    Pedal pedal;
    pedal.heel = QPointF(m.area.left() + 330, floorY - 18);
    // The bass drum, its head facing the pedal.
    const double headX = pedal.toeAt(0).x() + 150;
    p.save();
    p.setPen(QPen(ink, 2));
    p.setBrush(shell);
    p.drawRect(QRectF(headX, floorY - 250, 150, 240));
    p.setBrush(drumHead);
    p.drawRect(QRectF(headX - 14, floorY - 256, 18, 252));
    p.restore();

    // The beater swings back from the head as the footboard rises.
    const QPointF axle(headX - 70, floorY - 60);
    const double beaterAngle = qDegreesToRadians(-62.0 - 70 * lift);
    const QPointF ball = along(axle, beaterAngle, 150);
    double strength = 0.7;
    drawBurst(p, QPointF(headX - 10, ball.y()), burstAge(m, motion, &strength), strength);
    p.save();
    p.setPen(QPen(metalDark, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(axle + QPointF(-10, 0), axle + QPointF(-10, 58));
    p.setPen(QPen(metal, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(axle, ball);
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(0xF0, 0xEC, 0xE0));
    p.drawEllipse(ball, 16, 22);
    p.setPen(QPen(metalDark, 4));
    p.drawLine(pedal.toeAt(lift), axle); // the chain drive
    p.restore();
    drawFootboard(p, pedal, lift);

    const QPointF toe = pedal.toeAt(lift);
    const QPointF boardDirection = (toe - pedal.heel) / pedal.length;
    const QPointF ballOfFoot = pedal.heel + boardDirection * (pedal.length * 0.78);
    QPointF heel;
    QPointF knee(pedal.heel.x() + 20, m.area.top() + 70);
    if (heelUp) {
        // The heel is off the board; the leg itself drops onto the ball.
        const double footAngle = qDegreesToRadians(24.0);
        heel = ballOfFoot - QPointF(std::cos(footAngle), std::sin(footAngle)) * 150 + QPointF(0, -30 * lift);
        knee += QPointF(30, -34 * lift);
    } else {
        // The heel rests on the board and the ankle lifts the toes.
        heel = pedal.heel + boardDirection * 12 + QPointF(0, -6);
    }
    drawLeg(p, QPointF(m.area.left() - 40, knee.y() - 20), knee, heel, ballOfFoot, boardDirection);

    // Where the motion comes from: the ankle, or the whole leg from the hip.
    p.save();
    p.setPen(QPen(heelUp ? red : blue, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (heelUp) {
        p.drawArc(QRectF(knee.x() - 60, knee.y() - 60, 120, 120), 100 * 16, 60 * 16);
        // The gap between the heel and the board.
        const QPointF onBoard = pedal.heel + boardDirection * ((heel.x() - pedal.heel.x()) / boardDirection.x());
        p.setPen(QPen(red, 2.5, Qt::DashLine));
        p.drawLine(heel + QPointF(0, 12), onBoard);
    } else {
        const QPointF ankle = heel + QPointF(20, -50);
        p.drawArc(QRectF(ankle.x() - 50, ankle.y() - 50, 100, 100), -10 * 16, 70 * 16);
    }
    p.restore();
    markFootPoint(m, heel, heel + QPointF(-90, heelUp ? -40 : 36), heelUp ? QStringLiteral("heel: up")
                                                                          : QStringLiteral("heel: on the plate"),
                  heelUp ? red : blue);
    markFootPoint(m, ballOfFoot, ballOfFoot + QPointF(-20, heelUp ? 62 : -118), QStringLiteral("ball of the foot"), ink);
    m.label(QPointF(m.area.left() + 500, m.area.top() + 14),
            heelUp ? QStringLiteral("the stroke comes from the leg") : QStringLiteral("the stroke comes from the ankle"),
            Qt::AlignLeft | Qt::AlignTop, 19, heelUp ? red : blue, true);

    drawFootCloseUp(m, QRectF(m.area.left() + 900, m.area.top() + 6, 294, 370), heelUp, lift);
}

void drawHiHatPedal(const Moment& m) {
    QPainter& p = *m.painter;
    const std::vector<VideoStroke> footStrokes = m.timeline->strokesOf(Limb::leftFoot);
    std::vector<VideoStroke> heels;
    std::vector<VideoStroke> toes;
    for (const VideoStroke& stroke : footStrokes)
        (stroke.kind == StrokeKind::heel ? heels : toes).push_back(stroke);
    const StrokeMotion heelMotion(heels, m.timeline->loopTicks);
    const StrokeMotion toeMotion(toes, m.timeline->loopTicks);
    const StrokeMotion& hand = m.motion(Limb::rightHand);

    // The toe keeps the cymbals nearly closed, parting a little between
    // chicks; an open note lifts it until the next stroke closes it.
    double sinceHand = 0;
    double untilHand = 0;
    const VideoStroke* lastHand = hand.lastStroke(m.tick, &sinceHand);
    hand.nextStroke(m.tick, &untilHand);
    double open = 0.25 * toeMotion.liftAt(m.tick);
    if (lastHand && lastHand->kind == StrokeKind::open) {
        const double gap = sinceHand + untilHand;
        open = std::max(open, easeInOut(sinceHand / (0.15 * gap)) * (1 - easeInOut((sinceHand - 0.8 * gap) / (0.2 * gap))));
    } else if (untilHand > 0) {
        const VideoStroke* next = hand.nextStroke(m.tick);
        if (next && next->kind == StrokeKind::open) {
            const double gap = sinceHand + untilHand;
            open = std::max(open, easeInOut((sinceHand - 0.5 * gap) / (0.5 * gap)));
        }
    }

    const double floorY = m.area.top() + 350;
    const double standX = m.area.left() + 600;
    Pedal pedal;
    pedal.heel = QPointF(standX - 250, floorY - 18);
    pedal.restAngle = qDegreesToRadians(-8.0);
    pedal.liftAngle = qDegreesToRadians(-14.0);
    drawFootboard(p, pedal, open);

    // Stand, pull rod and the two cymbals; the top one rises with the toe.
    const double bottomCymbalY = m.area.top() + 110;
    const double topCymbalY = bottomCymbalY - 4 - 34 * open;
    p.save();
    p.setPen(QPen(metalDark, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(standX, floorY), QPointF(standX, bottomCymbalY + 6));
    p.setPen(QPen(metalDark, 5));
    p.drawLine(pedal.toeAt(open), QPointF(standX, pedal.toeAt(open).y()));
    p.drawLine(QPointF(standX, floorY), QPointF(standX - 70, floorY + 6));
    p.drawLine(QPointF(standX, floorY), QPointF(standX + 70, floorY + 6));
    p.setPen(QPen(metal, 3));
    p.drawLine(QPointF(standX, topCymbalY), QPointF(standX, topCymbalY - 70));
    auto cymbal = [&](double y, bool flipped) {
        const double dy = flipped ? 1 : -1;
        const QPolygonF shape{QPointF(standX - 150, y), QPointF(standX - 20, y + dy * 14), QPointF(standX, y + dy * 20),
                              QPointF(standX + 20, y + dy * 14), QPointF(standX + 150, y)};
        p.setPen(QPen(brassDark, 2));
        p.setBrush(brass);
        p.drawPolygon(shape);
    };
    cymbal(bottomCymbalY, true);
    cymbal(topCymbalY, false);
    p.restore();

    // The right hand's stick on the top cymbal's edge.
    StickStation station;
    station.handOnLeft = false;
    station.padTop = QPointF(standX + 110, topCymbalY + 4);
    station.reach = 240;
    station.maxAngle = qDegreesToRadians(30.0);
    const double handLift = hand.liftAt(m.tick);
    const double angle = station.angleAt(handLift);
    drawStick(p, along(station.pivot(), angle, -90), along(station.pivot(), angle, station.length()));
    drawFist(p, station.pivot(), angle + M_PI, 0.9);

    // The foot rocks: the heel drops on its beats, the toe presses the chick.
    const double heelLift = heelMotion.liftAt(m.tick);
    const double toeLift = toeMotion.liftAt(m.tick);
    const QPointF toe = pedal.toeAt(open);
    const QPointF boardDirection = (toe - pedal.heel) / pedal.length;
    const QPointF ballOfFoot = pedal.heel + boardDirection * (pedal.length * 0.8) + QPointF(0, -6 - 10 * open);
    const QPointF heel = pedal.heel + boardDirection * 10 + QPointF(0, -6 - 40 * heelLift * (1 - 0.5 * toeLift));
    const QPointF knee(pedal.heel.x() + 30, m.area.top() + 60 - 24 * heelLift);
    drawLeg(p, QPointF(m.area.left() - 40, knee.y() - 20), knee, heel, ballOfFoot, boardDirection);
    double strength = 0.6;
    drawBurst(p, heel + QPointF(0, 14), burstAge(m, heelMotion, &strength) * 1.0, 0.5);

    double since = 0;
    const VideoStroke* lastToe = toeMotion.lastStroke(m.tick, &since);
    double sinceHeel = 0;
    heelMotion.lastStroke(m.tick, &sinceHeel);
    const bool toeIsLater = lastToe && since < sinceHeel;
    const double labelX = m.area.left() + 900;
    m.label(QPointF(labelX, m.area.top() + 190), QStringLiteral("heel"), Qt::AlignLeft | Qt::AlignVCenter,
            toeIsLater ? 24 : 36, toeIsLater ? softInk : blue, true);
    m.label(QPointF(labelX, m.area.top() + 236), QStringLiteral("toe: chick"), Qt::AlignLeft | Qt::AlignVCenter,
            toeIsLater ? 36 : 24, toeIsLater ? red : softInk, true);
    m.label(QPointF(labelX, m.area.top() + 296), open > 0.5 ? QStringLiteral("open") : QStringLiteral("closed"),
            Qt::AlignLeft | Qt::AlignVCenter, 30, open > 0.5 ? green : softInk, true);
    m.label(QPointF(labelX, m.area.top() + 334),
            open > 0.5 ? QStringLiteral("lift the toe") : QStringLiteral("a tight \u201Ctick\u201D"),
            Qt::AlignLeft | Qt::AlignVCenter, 19, softInk);
}

// --- Brushes ---------------------------------------------------------------

void drawBrush(QPainter& p, QPointF wiresCentre, double handleAngle, double spread, double scale) {
    p.save();
    const QPointF handleEnd = along(wiresCentre, handleAngle, 230 * scale);
    const QPointF wiresStart = along(wiresCentre, handleAngle, 60 * scale);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.3));
    for (int wire = -6; wire <= 6; ++wire) {
        const double angle = handleAngle + M_PI + wire * spread / 12;
        p.drawLine(wiresStart, along(wiresStart, angle, 95 * scale));
    }
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(0x30, 0x30, 0x34));
    const QPointF d = handleEnd - wiresStart;
    const double length = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / length, d.x() / length);
    p.drawPolygon(QPolygonF{wiresStart + n * 6 * scale, handleEnd + n * 8 * scale, handleEnd - n * 8 * scale,
                            wiresStart - n * 6 * scale});
    p.restore();
}

void drawBrushes(const Moment& m) {
    QPainter& p = *m.painter;
    const QPointF centre(m.area.left() + 420, m.area.top() + 190);
    const double radius = 170;
    drawHeadFromAbove(p, centre, radius, 7, 12);

    // The left brush circles once a beat, counter-clockwise from nine o'clock.
    const double sweepRadius = 92;
    auto sweepPoint = [&](double tick) {
        const double angle = M_PI - 2 * M_PI * tick / StrokeTimeline::ticksPerBeat;
        return centre + QPointF(std::cos(angle) * sweepRadius - 30, -std::sin(angle) * sweepRadius * 0.8);
    };
    QPainterPath trail;
    const int trailSteps = 30;
    for (int step = trailSteps; step >= 0; --step) {
        const QPointF point = sweepPoint(m.tick - step * StrokeTimeline::ticksPerBeat * 0.6 / trailSteps);
        if (step == trailSteps)
            trail.moveTo(point);
        else
            trail.lineTo(point);
    }
    p.save();
    p.setPen(QPen(QColor(0xB0, 0xA8, 0x90), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre + QPointF(-30, 0), sweepRadius, sweepRadius * 0.8);
    p.setPen(QPen(QColor(blue.red(), blue.green(), blue.blue(), 110), 16, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(trail);
    p.restore();
    drawBrush(p, sweepPoint(m.tick), qDegreesToRadians(150.0), 0.9, 1.0);

    // The right brush taps at the right of the head, its slaps larger.
    const StrokeMotion& right = m.motion(Limb::rightHand);
    const double lift = right.liftAt(m.tick);
    const QPointF tapPoint = centre + QPointF(78, -34);
    double strength = 0.6;
    const double age = burstAge(m, right, &strength);
    drawBurst(p, tapPoint, age, strength);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 35));
    p.drawEllipse(tapPoint + QPointF(10 + 40 * lift, 20 + 40 * lift), 40, 18);
    p.restore();
    drawBrush(p, tapPoint + QPointF(30 * lift, -60 * lift), qDegreesToRadians(30.0), 0.7, 1.0 + 0.25 * lift);

    const double legendX = m.area.left() + 760;
    m.label(QPointF(legendX, m.area.top() + 70), QStringLiteral("Left brush"), Qt::AlignLeft | Qt::AlignVCenter, 24,
            blue, true);
    m.label(QPointF(legendX, m.area.top() + 104), QStringLiteral("one circle per beat, always on the head"),
            Qt::AlignLeft | Qt::AlignVCenter, 18, softInk);
    double since = 0;
    const VideoStroke* last = right.lastStroke(m.tick, &since);
    const bool slap = last && last->kind == StrokeKind::accent && since < 8 * m.ticksPerFrame;
    m.label(QPointF(legendX, m.area.top() + 174), QStringLiteral("Right brush"), Qt::AlignLeft | Qt::AlignVCenter, 24,
            red, true);
    m.label(QPointF(legendX, m.area.top() + 208), QStringLiteral("light taps on the ride pattern"),
            Qt::AlignLeft | Qt::AlignVCenter, 18, softInk);
    m.label(QPointF(legendX, m.area.top() + 262), QStringLiteral("slap!"), Qt::AlignLeft | Qt::AlignVCenter,
            slap ? 40 : 26, slap ? red : faint, true);
}

// --- The whole kit ------------------------------------------------------------

void drawKit(const Moment& m) {
    QPainter& p = *m.painter;
    DrumSetFlags flags;
    for (const VideoStroke& stroke : m.timeline->strokes) {
        const double since = m.tick - stroke.tick;
        if (since < 0 || since >= 4 * m.ticksPerFrame || stroke.velocity == 0)
            continue;
        const bool right = stroke.limb == Limb::rightHand;
        if (stroke.code == QLatin1String("hh"))
            (right ? flags.hiHatRight : flags.hiHatLeft) = true;
        else if (stroke.code == QLatin1String("sn"))
            (right ? flags.snareRight : flags.snareLeft) = true;
        else if (stroke.code == QLatin1String("ride"))
            flags.ride = true;
        else if (stroke.code == QLatin1String("tom"))
            (right ? flags.tomRight : flags.tomLeft) = true;
        else if (stroke.code == QLatin1String("ft"))
            (right ? flags.floorTomRight : flags.floorTomLeft) = true;
        else if (stroke.code == QLatin1String("bd"))
            flags.isBassDrumDown = true;
        else if (stroke.code == QLatin1String("hf"))
            flags.hiHatFoot = true;
    }
    const QRectF kitFrame(m.area.left() + 10, m.area.top() + 10, 600, 362);
    p.save();
    p.setClipRect(kitFrame.adjusted(-10, -10, 10, 10));
    DrumSetDrawing::drawDrumSet(p, kitFrame, flags, false);
    p.restore();

    // The player from the side: throne, thigh sloping down to the knee,
    // the snare just above the thighs, the sticks reaching its centre.
    const int topic = std::min(m.bar, 3);
    const QPointF seat(m.area.left() + 800, m.area.top() + 262);
    const QPointF hip = seat + QPointF(0, -18);
    const QPointF knee = hip + QPointF(150, 22);
    const QPointF ankle = knee + QPointF(34, 118);
    const QPointF shoulder = hip + QPointF(-20, -150);
    const QPointF head = shoulder + QPointF(6, -52);
    const QPointF elbow = shoulder + QPointF(38, 110);
    const QPointF hand = elbow + QPointF(100, -6);
    const QPointF snareTop = QPointF(knee.x() + 60, hip.y() - 40);
    auto highlight = [&](int forTopic) { return topic == forTopic ? red : ink; };
    p.save();
    p.setPen(QPen(metalDark, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(seat + QPointF(0, 10), seat + QPointF(0, 100));
    p.drawLine(seat + QPointF(0, 100), seat + QPointF(-50, 120));
    p.drawLine(seat + QPointF(0, 100), seat + QPointF(50, 120));
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(0x30, 0x30, 0x34));
    p.drawRoundedRect(QRectF(seat.x() - 60, seat.y() - 4, 120, 22), 9, 9);
    // Snare and its stand.
    p.setBrush(shell);
    p.setPen(QPen(highlight(1), topic == 1 ? 4 : 2));
    p.drawRect(QRectF(snareTop.x() - 70, snareTop.y(), 140, 44));
    p.setPen(QPen(metalDark, 5));
    p.drawLine(snareTop + QPointF(0, 44), QPointF(snareTop.x(), seat.y() + 120));
    // Hi-hat a hand's width above the snare, behind it.
    p.setPen(QPen(highlight(2), topic == 2 ? 4 : 2));
    p.setBrush(brass);
    p.drawEllipse(QPointF(snareTop.x() + 40, snareTop.y() - 60), 80, 8);
    // Ride within reach.
    p.setPen(QPen(highlight(3), topic == 3 ? 4 : 2));
    p.drawEllipse(QPointF(snareTop.x() + 110, snareTop.y() - 150), 90, 9);
    p.setPen(QPen(metalDark, 4));
    p.drawLine(QPointF(snareTop.x() + 110, snareTop.y() - 142), QPointF(snareTop.x() + 200, seat.y() + 120));
    // Body.
    p.setPen(QPen(trousers, 40, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{hip, knee, ankle});
    p.setPen(QPen(shoe, 16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ankle + QPointF(0, 8), ankle + QPointF(52, 8));
    p.setPen(QPen(shell.darker(130), 46, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(hip, shoulder);
    p.setPen(QPen(skinDark, 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{shoulder, elbow, hand});
    p.setPen(QPen(skinDark, 2));
    p.setBrush(skin);
    p.drawEllipse(head, 30, 34);
    p.restore();
    const double lift = m.motion(Limb::rightHand).liftAt(m.tick);
    const double stickAngle = std::atan2(snareTop.y() - hand.y(), snareTop.x() + 10 - hand.x()) - 0.7 * lift;
    drawStick(p, along(hand, stickAngle, -30), along(hand, stickAngle, 130), wood, 0.8);
    // The thigh's slope, measured.
    p.save();
    p.setPen(QPen(highlight(0), topic == 0 ? 4 : 2, Qt::DashLine));
    p.drawLine(hip, hip + QPointF(190, 0));
    p.restore();
}

// --- Metronome -------------------------------------------------------------

void drawMetronome(const Moment& m) {
    QPainter& p = *m.painter;
    const StrokeMotion& click = m.motion(std::nullopt);
    const QPointF base(m.area.left() + 260, m.area.top() + 340);
    // The body, a tall trapezoid; the pendulum reaches one side at each beat.
    p.save();
    p.setPen(QPen(woodDark, 3));
    p.setBrush(wood);
    p.drawPolygon(QPolygonF{base + QPointF(-120, 0), base + QPointF(120, 0), base + QPointF(50, -310),
                            base + QPointF(-50, -310)});
    p.setBrush(paper);
    p.drawPolygon(QPolygonF{base + QPointF(-70, -40), base + QPointF(70, -40), base + QPointF(32, -280),
                            base + QPointF(-32, -280)});
    const double swing = qDegreesToRadians(24.0) * std::cos(M_PI * m.tick / StrokeTimeline::ticksPerBeat);
    const QPointF pivot = base + QPointF(0, -52);
    const QPointF top = pivot + QPointF(std::sin(swing), -std::cos(swing)) * 250;
    p.setPen(QPen(metalDark, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot, top);
    p.setPen(QPen(ink, 2));
    p.setBrush(metal);
    const QPointF weight = pivot + QPointF(std::sin(swing), -std::cos(swing)) * 170;
    p.save();
    p.translate(weight);
    p.rotate(qRadiansToDegrees(swing));
    p.drawRect(QRectF(-20, -14, 40, 28));
    p.restore();
    p.restore();

    double sinceClick = 0;
    const VideoStroke* lastClick = click.lastStroke(m.tick, &sinceClick);
    const bool flashing = lastClick && sinceClick < 5 * m.ticksPerFrame;
    p.save();
    p.setPen(QPen(ink, 2));
    p.setBrush(flashing ? red : QColor(0x7A, 0x2A, 0x33));
    p.drawEllipse(base + QPointF(0, -20), 12, 12);
    p.restore();

    // The count, with the beats the click marks in this bar.
    const int beatsPerBar = m.timeline->beatsPerBar;
    const int barTicks = beatsPerBar * StrokeTimeline::ticksPerBeat;
    const int barStart = m.bar * barTicks;
    const int currentBeat = (static_cast<int>(m.tick) - barStart) / StrokeTimeline::ticksPerBeat;
    const double countLeft = m.area.left() + 560;
    for (int beat = 0; beat < beatsPerBar; ++beat) {
        bool clicked = false;
        for (const VideoStroke& stroke : m.timeline->strokesOf(std::nullopt))
            clicked = clicked || stroke.tick == barStart + beat * StrokeTimeline::ticksPerBeat;
        const QPointF at(countLeft + beat * 150, m.area.top() + 120);
        const bool current = beat == currentBeat;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(current ? (clicked ? red : ink) : (clicked ? QColor(0xF2, 0xC6, 0xCC) : faint));
        p.drawEllipse(at, current ? 54 : 46, current ? 54 : 46);
        p.restore();
        m.label(at, QString::number(beat + 1), Qt::AlignCenter, current ? 52 : 40, current ? Qt::white : ink, true);
        m.label(at + QPointF(0, 84), clicked ? QStringLiteral("click") : QStringLiteral("\u2014"), Qt::AlignCenter,
                18, clicked ? red : softInk, clicked);
    }
    StickStation station;
    station.handOnLeft = false;
    station.padTop = QPointF(countLeft + 220, m.area.top() + 300);
    station.reach = 200;
    station.maxAngle = qDegreesToRadians(34.0);
    drawStickStation(m, station, Limb::rightHand, false);
    station.handOnLeft = true;
    station.padTop = QPointF(countLeft + 220, m.area.top() + 300);
    drawStickStation(m, station, Limb::leftHand, false);
}

} // namespace

void drawScene(const VideoFrameRenderer::Moment& moment) {
    switch (moment.source->scene) {
    case VideoScene::strokes: drawStrokes(moment); break;
    case VideoScene::grip: drawGrip(moment); break;
    case VideoScene::moeller: drawMoeller(moment); break;
    case VideoScene::bassPedal: drawBassPedal(moment); break;
    case VideoScene::hiHatPedal: drawHiHatPedal(moment); break;
    case VideoScene::brushes: drawBrushes(moment); break;
    case VideoScene::kit: drawKit(moment); break;
    case VideoScene::metronome: drawMetronome(moment); break;
    }
}

} // namespace quintavo
