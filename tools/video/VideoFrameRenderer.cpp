/*
 * Paints one video frame from a frame number: render turns the frame into a tick through the
 * clock, then draws the header, the illustration and the notation card onto a fresh image. The
 * constructor builds one StrokeMotion for each limb and for the metronome from the played
 * timeline. For the left-handed variant it also builds a mirrored notation timeline. The
 * illustration is painted right-handed and flipped horizontally; Moment::label undoes the flip for
 * text and swaps "left" and "right". The card lays one loop across a percussion staff and marks
 * recent strokes and the cursor in red.
 */
#include "VideoFrameRenderer.h"

#include "VideoStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <cmath>
#include <numeric>
#include <set>

namespace quintavo {

using namespace videostyle;

namespace {

// Fixed pixel layout: the scene sits above and the notation card below, both 1200 px wide from x =
// 40.
const QRectF illustrationArea(40, 128, 1200, 382);
const QRectF notationCard(40, 522, 1200, 178);

// Frames a struck note stays red under the cursor.
constexpr int highlightFrames = 6;

// Staff line spacing, and how far a note head sits right of its tick's position, in pixels.
constexpr double lineGap = 12;
constexpr double notePad = 16;

// Empty for the normal variant, so drawHeader draws no pill.
QString variantBadge(VideoVariant variant) {
    switch (variant) {
    case VideoVariant::leftHanded: return QStringLiteral("Left-handed");
    case VideoVariant::halfSpeed: return QStringLiteral("Half speed");
    case VideoVariant::normal: break;
    }
    return {};
}

// Where a note of this instrument sits, in staff spaces below the top line
// (half spaces are the spaces between lines), and whether it has a cross head.
struct StaffPlace {
    double halfSpaces = 0;
    bool isCross = false;
};

// placeY multiplies by lineGap ÷ 2, so each unit is half a line gap below the top line. The bass
// drum at 7 sits 42 px down, in the space between the fourth and fifth lines, and the snare at 3
// sits 18 px down. The hi-hat at −1 sits 6 px above the top line. Unlisted codes take the snare's
// place.
StaffPlace staffPlace(const QString& code) {
    if (code == QLatin1String("hh") || code == QLatin1String("ht") || code == QLatin1String("oh") ||
        code == QLatin1String("hoh"))
        return {-1, true};
    if (code == QLatin1String("ride") || code == QLatin1String("edge") || code == QLatin1String("bell"))
        return {0, true};
    if (code == QLatin1String("tom") || code == QLatin1String("sw"))
        return {1, false};
    if (code == QLatin1String("ft") || code == QLatin1String("ft2"))
        return {5, false};
    if (code == QLatin1String("bd"))
        return {7, false};
    if (code == QLatin1String("hf") || code == QLatin1String("hs"))
        return {9, true};
    if (code == QLatin1String("click"))
        return {-3, false};
    return {3, false}; // the snare and everything played on it
}

void drawHead(QPainter& painter, QPointF centre, const VideoStroke& stroke, const QColor& color) {
    const StaffPlace place = staffPlace(stroke.code);
    painter.save();
    // A click is a small filled triangle. Cross-head instruments get an X, with a small circle
    // above it for open strokes.
    if (stroke.code == QLatin1String("click")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const QPolygonF triangle{centre + QPointF(-6, 5), centre + QPointF(6, 5), centre + QPointF(0, -6)};
        painter.drawPolygon(triangle);
    } else if (place.isCross) {
        painter.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(-5, -5), centre + QPointF(5, 5));
        painter.drawLine(centre + QPointF(-5, 5), centre + QPointF(5, -5));
        if (stroke.kind == StrokeKind::open) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(color, 1.8));
            painter.drawEllipse(centre + QPointF(0, -16), 4.5, 4.5);
        }
    } else if (stroke.code == QLatin1String("sw")) {
        // A brush sweep is drawn as a slash rather than a head.
        painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(-6, 5), centre + QPointF(6, -5));
    } else {
        // Other heads are ellipses tilted 20 degrees about the head's centre; taps and ghosts are
        // drawn at 0.8 size.
        painter.translate(centre);
        painter.rotate(-20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const double scale = stroke.kind == StrokeKind::ghost || stroke.kind == StrokeKind::tap ? 0.8 : 1.0;
        painter.drawEllipse(QPointF(0, 0), 7.2 * scale, 5.0 * scale);
        // Turning back before the brackets keeps the ghost's parentheses upright. Qt arc angles
        // are in sixteenths of a degree.
        painter.rotate(20);
        if (stroke.kind == StrokeKind::ghost) {
            painter.setPen(QPen(color, 1.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(QRectF(-12, -8, 8, 16), 100 * 16, 160 * 16);
            painter.drawArc(QRectF(4, -8, 8, 16), -80 * 16, 160 * 16);
        }
    }
    // Undoes the translation, rotation, pen and brush for the caller.
    painter.restore();
}

} // namespace

// Swaps whole words "left" and "right" in any case and copies the text between matches unchanged;
// \b keeps words like "leftover" as they are. The new word follows the old one's case: "LEFT"
// becomes "RIGHT", "Left" becomes "Right", anything else lowercase.
QString swappedHands(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\b(left|right)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype copied = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(copied, match.capturedStart() - copied);
        const QString found = match.captured(1);
        QString other = found.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0 ? QStringLiteral("right")
                                                                                        : QStringLiteral("left");
        if (found == found.toUpper())
            other = other.toUpper();
        else if (found.at(0).isUpper())
            other[0] = other.at(0).toUpper();
        result += other;
        copied = match.capturedEnd();
    }
    return result + text.mid(copied);
}

const StrokeMotion& VideoFrameRenderer::Moment::motion(std::optional<Limb> limb) const {
    // map::at throws for a key the constructor did not fill; it fills the metronome (none) and
    // four limbs.
    return motions->at(limb);
}

void VideoFrameRenderer::Moment::label(QPointF at, const QString& text, Qt::Alignment alignment, int pixelSize,
                                       const QColor& color, bool bold) const {
    QPainter& p = *painter;
    p.save();
    // The anchor is mapped through the current, possibly mirrored, transform, and the transform is
    // then dropped, so text never appears reversed.
    const QPointF point = p.transform().map(at);
    p.resetTransform();
    Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    // In the mirrored scene, an anchor set up to have text run one way now faces the other way, so
    // left and right alignment are exchanged.
    if (isMirrored && horizontal == Qt::AlignLeft)
        horizontal = Qt::AlignRight;
    else if (isMirrored && horizontal == Qt::AlignRight)
        horizontal = Qt::AlignLeft;
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    constexpr double reach = 2000;
    // Builds a 2000 px box centred on the anchor, then moves it so its left, right, top or bottom
    // edge sits on the anchor as the alignment asks; centred axes stay centred. Example: AlignLeft
    // at x 300 gives a box starting at x 300.
    QRectF box(point.x() - reach / 2, point.y() - reach / 2, reach, reach);
    if (horizontal == Qt::AlignLeft)
        box.moveLeft(point.x());
    else if (horizontal == Qt::AlignRight)
        box.moveRight(point.x());
    if (vertical == Qt::AlignTop)
        box.moveTop(point.y());
    else if (vertical == Qt::AlignBottom)
        box.moveBottom(point.y());
    p.setFont(font(pixelSize, bold));
    p.setPen(color);
    p.drawText(box, static_cast<int>(horizontal | vertical), isMirrored ? swappedHands(text) : text);
    p.restore();
}

VideoFrameRenderer::VideoFrameRenderer(const VideoSource& source, const StrokeTimeline& timeline,
                                       VideoVariant variant)
    : source(source), timeline(timeline), notationTimeline(timeline), variant(variant),
      clock(timeline.tempo, variant == VideoVariant::halfSpeed ? 2 : 1) {
    // If mirroring fails, the error is dropped and the notation keeps the right-handed timeline.
    if (variant == VideoVariant::leftHanded)
        if (auto mirrored = mirroredForLeftHand(timeline, nullptr))
            notationTimeline = *mirrored;
    // The motions use the unmirrored timeline; the left-handed picture comes from flipping the
    // painted scene in render.
    for (const std::optional<Limb> limb : {std::optional<Limb>(), std::optional(Limb::leftHand),
                                           std::optional(Limb::rightHand), std::optional(Limb::leftFoot),
                                           std::optional(Limb::rightFoot)})
        motions.emplace(limb, StrokeMotion(timeline.strokesOf(limb), timeline.loopTicks));
}

int VideoFrameRenderer::frameCount() const {
    // buildTimeline required the loop to end on a whole frame, so this count is exact: a 16 s loop
    // gives 480 frames, or 960 at half speed.
    return clock.frameAt(timeline.loopTicks);
}

QImage VideoFrameRenderer::render(int frame) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The tick at a frame may be fractional; the bar is taken from its whole part.
    const double tick = clock.tickAtFrame(frame);
    const int bar = static_cast<int>(tick) / (timeline.beatsPerBar * StrokeTimeline::ticksPerBeat);
    drawHeader(painter, bar);

    Moment moment;
    moment.painter = &painter;
    moment.area = illustrationArea;
    moment.tick = tick;
    moment.bar = bar;
    moment.ticksPerFrame = clock.tickAtFrame(1);
    moment.isMirrored = variant == VideoVariant::leftHanded;
    moment.source = &source;
    moment.timeline = &timeline;
    moment.motions = &motions;
    painter.save();
    painter.setClipRect(illustrationArea);
    // Maps x to 2c − x, where c is the area's centre (640), so the area maps onto itself: x 40
    // goes to 1240.
    if (moment.isMirrored) {
        painter.translate(2 * illustrationArea.center().x(), 0);
        painter.scale(-1, 1);
    }
    drawScene(moment);
    painter.restore();

    drawNotation(painter, notationCard, tick);
    return image;
}

void VideoFrameRenderer::drawHeader(QPainter& painter, int bar) const {
    const bool mirrored = variant == VideoVariant::leftHanded;
    painter.setPen(ink);
    painter.setFont(font(36, true));
    painter.drawText(QRectF(48, 24, 900, 50), Qt::AlignLeft | Qt::AlignVCenter, source.title);
    painter.setPen(softInk);
    painter.setFont(font(22));
    // The caption is chosen by bar, and its hands are swapped for the left-handed variant.
    const QString caption = source.captionAtBar(bar);
    painter.drawText(QRectF(48, 76, 1184, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     mirrored ? swappedHands(caption) : caption);

    const int slowdown = variant == VideoVariant::halfSpeed ? 2 : 1;
    // The tempo shown is the one heard: tempo 120 at half speed reads 60.
    const QString tempo = QStringLiteral("\u2669 = %1").arg(timeline.tempo / slowdown);
    painter.setFont(font(20, true));
    painter.setPen(ink);
    QRectF right(880, 24, 352, 50);
    const QString badge = variantBadge(variant);
    if (!badge.isEmpty()) {
        const QFontMetricsF metrics(font(20, true));
        // The pill is the badge text plus 28 px of padding; the tempo box then shrinks to end 18
        // px left of the pill.
        const double badgeWidth = metrics.horizontalAdvance(badge) + 28;
        const QRectF pill(right.right() - badgeWidth, right.top() + 8, badgeWidth, 36);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawRoundedRect(pill, 18, 18);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, badge);
        right.setRight(pill.left() - 18);
    }
    painter.setPen(ink);
    painter.drawText(right, Qt::AlignRight | Qt::AlignVCenter, tempo);
    painter.setFont(font(18));
    painter.setPen(softInk);
    painter.drawText(QRectF(880, 76, 352, 40), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Bar %1 of %2").arg(bar + 1).arg(timeline.bars()));
}

void VideoFrameRenderer::drawNotation(QPainter& painter, const QRectF& cardRect, double tick) const {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawRoundedRect(cardRect, 14, 14);

    const double staffTop = cardRect.top() + 50;
    const double timeLeft = cardRect.left() + 74;
    const double timeRight = cardRect.right() - 28;
    const double barTicks = timeline.beatsPerBar * StrokeTimeline::ticksPerBeat;
    // Ticks map linearly onto the span from timeLeft to timeRight over one loop, so every bar gets
    // the same width.
    auto timeX = [&](double t) { return timeLeft + t / timeline.loopTicks * (timeRight - timeLeft); };
    auto placeY = [&](const VideoStroke& stroke) { return staffTop + staffPlace(stroke.code).halfSpaces * lineGap / 2; };

    // Staff, percussion clef, bar lines and the repeat signs of a loop.
    painter.setPen(QPen(ink, 1.4));
    for (int line = 0; line < 5; ++line)
        painter.drawLine(QPointF(cardRect.left() + 22, staffTop + line * lineGap),
                         QPointF(timeRight, staffTop + line * lineGap));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Two thick bars from the second to the fourth line form the percussion clef.
    painter.drawRect(QRectF(cardRect.left() + 34, staffTop + lineGap, 5, 2 * lineGap));
    painter.drawRect(QRectF(cardRect.left() + 44, staffTop + lineGap, 5, 2 * lineGap));
    // Draws inner bar lines only; the loop's start and end get repeat signs instead.
    for (int bar = 1; bar < timeline.bars(); ++bar) {
        painter.setPen(QPen(ink, 1.4));
        painter.drawLine(QPointF(timeX(bar * barTicks), staffTop), QPointF(timeX(bar * barTicks), staffTop + 4 * lineGap));
    }
    painter.setPen(Qt::NoPen);
    // End repeat: thick bar, thin bar and two dots. The thin line and dots at left + 62 and + 70
    // form the start repeat.
    painter.drawRect(QRectF(timeRight - 6, staffTop, 6, 4 * lineGap));
    painter.drawRect(QRectF(timeRight - 12, staffTop, 1.6, 4 * lineGap));
    painter.drawEllipse(QPointF(timeRight - 20, staffTop + 1.5 * lineGap), 2.6, 2.6);
    painter.drawEllipse(QPointF(timeRight - 20, staffTop + 2.5 * lineGap), 2.6, 2.6);
    painter.drawRect(QRectF(cardRect.left() + 62, staffTop, 1.6, 4 * lineGap));
    painter.drawEllipse(QPointF(cardRect.left() + 70, staffTop + 1.5 * lineGap), 2.6, 2.6);
    painter.drawEllipse(QPointF(cardRect.left() + 70, staffTop + 2.5 * lineGap), 2.6, 2.6);

    const double stemUpEnd = staffTop - 3 * lineGap;
    const double stemDownEnd = staffTop + 7 * lineGap;
    const double stickingY = cardRect.top() + 146;
    const double labelY = cardRect.top() + 166;
    // Smallest positive gap between neighbouring strokes, capped at one beat and given in pixels.
    // Example: one 4/4 bar of sixteenths on the 1098 px line gives 120 × 1098 ÷ 1920 ≈ 69 px. Four
    // such bars give about 17 px, so stroke names shrink to their first letter.
    const double stepWidth = [&] {
        int smallest = StrokeTimeline::ticksPerBeat;
        for (std::size_t index = 1; index < notationTimeline.strokes.size(); ++index) {
            const int gap = notationTimeline.strokes[index].tick - notationTimeline.strokes[index - 1].tick;
            if (gap > 0)
                smallest = std::min(smallest, gap);
        }
        return smallest * (timeRight - timeLeft) / timeline.loopTicks;
    }();

    auto isLit = [&](const VideoStroke& stroke) {
        const double since = tick - stroke.tick;
        // A stroke stays red for highlightFrames frames after it sounds. The span is measured in
        // ticks at this clock's speed, so it lasts as many frames at half speed.
        return since >= 0 && since < highlightFrames * clock.tickAtFrame(1);
    };

    // Strokes grouped by stem: hands (and the click) up, feet down.
    struct Chord {
        int tick = 0;
        bool up = true;
        // Sentinels, so the first head's y becomes both top and bottom.
        double top = 1e9;
        double bottom = -1e9;
        bool accent = false;
        bool lit = false;
    };
    std::map<std::pair<bool, int>, Chord> chords;
    struct Sticking {
        std::set<QString> hands;
        bool lit = false;
    };
    std::map<int, Sticking> stickings;
    for (const VideoStroke& stroke : notationTimeline.strokes) {
        // Heel strokes are silent and get no head.
        if (stroke.kind == StrokeKind::heel)
            continue;
        const bool up = !(stroke.limb == Limb::leftFoot || stroke.limb == Limb::rightFoot);
        const double x = timeX(stroke.tick) + notePad;
        const double y = placeY(stroke);
        const bool lit = isLit(stroke);
        drawHead(painter, QPointF(x, y), stroke, lit ? red : ink);
        // The click gets a head but no stem, beam or sticking letter.
        if (stroke.code == QLatin1String("click"))
            continue;
        // Heads on one tick share a stem for each direction: hands go up and feet go down.
        Chord& chord = chords[{up, stroke.tick}];
        chord.tick = stroke.tick;
        chord.up = up;
        chord.top = std::min(chord.top, y);
        chord.bottom = std::max(chord.bottom, y);
        chord.accent = chord.accent || stroke.kind == StrokeKind::accent || stroke.kind == StrokeKind::full ||
                       stroke.kind == StrokeKind::down;
        chord.lit = chord.lit || lit;

        // A sweep is one continuous motion under the taps: it gets no letter.
        if (stroke.isHand() && stroke.code != QLatin1String("sw")) {
            Sticking& sticking = stickings[stroke.tick];
            sticking.hands.insert(stroke.limb == Limb::rightHand ? QStringLiteral("R") : QStringLiteral("L"));
            sticking.lit = sticking.lit || lit;
            QString label = strokeLabel(stroke.kind);
            if (!label.isEmpty()) {
                const QFont labelFont = font(13, true);
                // Names wider than a step, less a 4 px margin, are cut to their first letter so
                // neighbouring names do not collide.
                if (QFontMetricsF(labelFont).horizontalAdvance(label) > stepWidth - 4)
                    label = label.left(1);
                painter.setFont(labelFont);
                painter.setPen(strokeColor(stroke.kind));
                painter.drawText(QRectF(x - 40, labelY - 10, 80, 20), Qt::AlignCenter, label);
            }
        }
    }
    // The hands under each stroke: "R", "L", or both ("L+R") where the two
    // hands strike together.
    for (const auto& [strokeTick, sticking] : stickings) {
        const double x = timeX(strokeTick) + notePad;
        // The set is sorted, so two hands read "L+R".
        const QStringList hands(sticking.hands.begin(), sticking.hands.end());
        painter.setFont(font(hands.size() > 1 ? 12 : 15, true));
        painter.setPen(sticking.lit ? red : ink);
        painter.drawText(QRectF(x - 30, stickingY - 10, 60, 20), Qt::AlignCenter, hands.join(QLatin1Char('+')));
    }
    // Stems, accents, and beams per beat.
    std::map<std::pair<bool, int>, std::vector<const Chord*>> beats;
    for (const auto& [key, chord] : chords) {
        // Up stems sit right of the heads and run from the lowest head to above the staff. Down
        // stems sit left and run from the highest head to below it.
        const double x = timeX(chord.tick) + notePad + (chord.up ? 6.5 : -6.5);
        painter.setPen(QPen(chord.lit ? red : ink, 1.6));
        if (chord.up)
            painter.drawLine(QPointF(x, chord.bottom), QPointF(x, stemUpEnd));
        else
            painter.drawLine(QPointF(x, chord.top), QPointF(x, stemDownEnd));
        if (chord.accent) {
            const double y = chord.up ? stemUpEnd - 12 : stemDownEnd + 12;
            const double cx = timeX(chord.tick) + notePad;
            painter.setPen(QPen(chord.lit ? red : ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(QPolygonF{QPointF(cx - 6, y - 4), QPointF(cx + 6, y), QPointF(cx - 6, y + 4)});
        }
        // Chords are visited in (direction, tick) order, so each beat's list is in time order.
        beats[{chord.up, chord.tick / StrokeTimeline::ticksPerBeat}].push_back(&chord);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (const auto& [key, list] : beats) {
        const bool up = key.first;
        int step = StrokeTimeline::ticksPerBeat;
        // The beat's grain is the gcd of 480 with every chord's offset in the beat; an on-beat
        // offset of 0 leaves it unchanged. Offsets 0, 120, 240, 360 give 120 and two beams, while
        // 0 and 240 give one. Triplet offsets 0, 160, 320 give 160, one beam and a "3". A lone
        // on-beat chord gives 480 and no beam.
        for (const Chord* chord : list)
            step = std::gcd(step, chord->tick % StrokeTimeline::ticksPerBeat);
        const int beams = step >= 480 ? 0 : step >= 160 ? 1 : step >= 80 ? 2 : 3;
        const double stemEnd = up ? stemUpEnd : stemDownEnd;
        const double direction = up ? 1 : -1;
        const double firstX = timeX(list.front()->tick) + notePad + (up ? 6.5 : -6.5);
        const double lastX = timeX(list.back()->tick) + notePad + (up ? 6.5 : -6.5);
        for (int beam = 0; beam < beams; ++beam) {
            // Up beams stack downward from the stem end and down beams upward; the 4.5 px shift
            // puts a down beam's bottom on its stem end. A lone chord gets an 11 px flag stub
            // instead of a spanning beam.
            const double y = stemEnd + direction * beam * 7 - (up ? 0 : 4.5);
            if (list.size() > 1)
                painter.drawRect(QRectF(firstX - 0.8, y, lastX - firstX + 1.6, 4.5));
            else
                painter.drawRect(QRectF(firstX - 0.8, y, 11, 4.5));
        }
        // Only a group with exact triplet grain and more than one chord gets the "3".
        if (step == 160 && list.size() > 1) {
            painter.setFont(font(13, true));
            painter.setPen(ink);
            const double y = up ? stemEnd - 14 : stemEnd + 14;
            painter.drawText(QRectF((firstX + lastX) / 2 - 10, y - 9, 20, 18), Qt::AlignCenter, QStringLiteral("3"));
            painter.setPen(Qt::NoPen);
        }
    }

    // The cursor: it reaches a note on the frame its stroke sounds.
    const double cursorX = timeX(tick) + notePad;
    // Uses the same x formula as the heads, so on a stroke's own frame the cursor centres on its
    // head; alpha 200 lets the notes show through.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(red.red(), red.green(), red.blue(), 200));
    painter.drawRoundedRect(QRectF(cursorX - 2.5, staffTop - 44, 5, 4 * lineGap + 88), 2.5, 2.5);
    painter.restore();
}

} // namespace quintavo
