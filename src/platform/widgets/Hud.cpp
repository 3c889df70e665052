/*
 * Shows a passing panel over the middle of a window. show stops on an unknown symbol name, removes
 * any HUD already in that window and creates the widget. run then chains an optional drawing
 * animation, a pause and a fade that ends in deleteLater. The window's resize events keep the
 * panel centred through an event filter, and paintEvent draws the rounded panel, the icon at the
 * current drawProgress and the wrapped text.
 */
#include "Hud.h"

#include "SymbolImages.h"
#include "SystemColors.h"
#include "platform/FatalError.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <cmath>

namespace quintavo {

namespace {

constexpr int padding = 20;
constexpr int textGap = 12;
constexpr int panelWidth = 220;
const char* const hudObjectName = "quintavoHud";

// The part of a polyline that a pen has drawn when it has travelled the
// given fraction of the whole length.
QPainterPath partialPolyline(const QList<QPointF>& points, qreal fraction) {
    qreal total = 0;
    for (qsizetype index = 1; index < points.size(); ++index)
        total += QLineF(points[index - 1], points[index]).length();
    // The fraction is clamped, so callers can pass progress*2 or progress*2-1 beyond either end.
    // For a fraction of 0.5 on a polyline 10 long, the pen stops after 5.
    qreal remaining = total * std::clamp(fraction, 0.0, 1.0);
    // Needs at least one point; the path starts at the first.
    QPainterPath path(points.front());
    for (qsizetype index = 1; index < points.size() && remaining > 0; ++index) {
        const QLineF segment(points[index - 1], points[index]);
        if (segment.length() <= remaining) {
            path.lineTo(segment.p2());
            remaining -= segment.length();
        } else {
            // The last segment reached is cut where the remaining length ends: with 3 left, a
            // segment 4 long ends three quarters along.
            path.lineTo(segment.pointAt(remaining / segment.length()));
            remaining = 0;
        }
    }
    return path;
}

// The check draws as one stroke; the cross and the plus draw their two
// strokes one after the other.
void paintAnimation(QPainter& painter, const QRectF& box, HudAnimation animation, qreal progress,
                    const QColor& color) {
    const auto at = [&box](qreal x, qreal y) {
        return QPointF(box.x() + x * box.width(), box.y() + y * box.height());
    };
    // The pen is 9 per cent of the box wide, which is 9 at the 100-point media side.
    QPen pen(color, box.width() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (animation) {
    case HudAnimation::success:
        painter.drawPath(partialPolyline({at(0.18, 0.52), at(0.41, 0.75), at(0.84, 0.28)}, progress));
        return;
    case HudAnimation::failure:
        // Each of the two strokes gets half the progress: at 0.25 the first is half drawn, and at
        // 0.75 the first is complete and the second half drawn.
        painter.drawPath(partialPolyline({at(0.22, 0.22), at(0.78, 0.78)}, progress * 2));
        if (progress > 0.5)
            painter.drawPath(partialPolyline({at(0.78, 0.22), at(0.22, 0.78)}, progress * 2 - 1));
        return;
    case HudAnimation::addedItem:
        painter.drawPath(partialPolyline({at(0.5, 0.15), at(0.5, 0.85)}, progress * 2));
        if (progress > 0.5)
            painter.drawPath(partialPolyline({at(0.15, 0.5), at(0.85, 0.5)}, progress * 2 - 1));
        return;
    }
}

} // namespace

Hud::Hud(QWidget* window, const QString& text, const Icon& icon)
    : QWidget(window), message(text), hudIcon(icon) {
    setObjectName(QLatin1String(hudObjectName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    setFont(bold);
    // The text height is measured at the wrapped width inside the padding, with an ample height
    // limit, so the panel grows to fit the lines.
    const int textHeight = fontMetrics()
                               .boundingRect(QRect(0, 0, panelWidth - 2 * padding, 1000),
                                             Qt::AlignHCenter | Qt::TextWordWrap, message)
                               .height();
    resize(panelWidth, padding + mediaSide + textGap + textHeight + padding);
    // Filters the window's events so that a resize re-centres the panel.
    window->installEventFilter(this);
    centre();
}

Hud* Hud::show(QWidget* inWindow, const QString& text, const Icon& icon) {
    return show(inWindow, text, icon, Timing{});
}

Hud* Hud::show(QWidget* inWindow, const QString& text, const Icon& icon, const Timing& timing) {
    // A symbol name that SymbolImages does not know stops the program through fatalStop before any
    // widget is made.
    if (const auto* symbol = std::get_if<QString>(&icon); symbol && !SymbolImages::isKnown(*symbol))
        fatalStop(QStringLiteral("Unknown symbol image \"%1\".").arg(*symbol).toStdString(), "Hud");
    QWidget* window = inWindow->window();
    // Only direct children with the HUD object name are deleted, so a new HUD replaces the one
    // showing instead of stacking on it.
    for (QWidget* showing :
         window->findChildren<QWidget*>(QLatin1String(hudObjectName), Qt::FindDirectChildrenOnly))
        delete showing;
    auto* hud = new Hud(window, text, icon);
    // QWidget::show is named explicitly because the static show hides it.
    hud->QWidget::show();
    hud->raise();
    hud->run(timing);
    return hud;
}

void Hud::centre() {
    const QWidget* window = parentWidget();
    move((window->width() - width()) / 2, (window->height() - height()) / 2);
}

bool Hud::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        centre();
    return QWidget::eventFilter(watched, event);
}

void Hud::run(const Timing& timing) {
    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(1.0);
    setGraphicsEffect(opacity);

    auto* sequence = new QSequentialAnimationGroup(this);
    auto* draw = new QVariantAnimation(sequence);
    draw->setStartValue(0.0);
    draw->setEndValue(1.0);
    // A symbol has nothing to draw, so its drawing step takes no time and the hold starts at once.
    draw->setDuration(std::holds_alternative<HudAnimation>(hudIcon) ? timing.drawMilliseconds : 0);
    draw->setEasingCurve(QEasingCurve::OutCubic);
    connect(draw, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        drawProgress = value.toReal();
        update();
    });
    sequence->addAnimation(draw);
    sequence->addPause(timing.holdMilliseconds);
    auto* fade = new QPropertyAnimation(opacity, "opacity", sequence);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(timing.fadeMilliseconds);
    sequence->addAnimation(fade);
    // The HUD deletes itself after the fade, and the animations, as its children, go with it.
    connect(sequence, &QSequentialAnimationGroup::finished, this, &QObject::deleteLater);
    sequence->start();
}

void Hud::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor panel = secondarySystemBackground();
    // The panel is nearly opaque, so the window shows faintly through it.
    panel.setAlphaF(0.96f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panel);
    painter.drawRoundedRect(QRectF(rect()), 14, 14);

    const QRectF media((width() - mediaSide) / 2.0, padding, mediaSide, mediaSide);
    const QColor tint = systemRed();
    if (const auto* animation = std::get_if<HudAnimation>(&hudIcon))
        paintAnimation(painter, media, *animation, drawProgress, tint);
    else
        SymbolImages::paint(painter, media, std::get<QString>(hudIcon), SymbolWeight::regular, tint);

    painter.setPen(labelColor());
    painter.drawText(QRectF(padding, media.bottom() + textGap, width() - 2 * padding,
                            height() - media.bottom() - textGap - padding),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, message);
}

} // namespace quintavo
