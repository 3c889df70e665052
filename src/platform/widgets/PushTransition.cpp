#include "PushTransition.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace quintavo {

namespace {

// Covers the view while it slides, then removes itself. Input passes through
// to the view below, which already shows the new content.
class PushTransitionOverlay : public QWidget {
public:
    static QString overlayName() { return QStringLiteral("pushTransitionOverlay"); }

    PushTransitionOverlay(QWidget* view, QPixmap before, QPixmap after, const PushTransition& transition)
        : QWidget(view), before(std::move(before)), after(std::move(after)), side(transition.side) {
        setObjectName(overlayName());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(view->rect());
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(transition.durationMilliseconds);
        animation->setEasingCurve(transition.easing);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress = value.toReal();
            update();
        });
        connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        animation->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPointF direction = incomingDirection();
        const QPointF travel(direction.x() * width(), direction.y() * height());
        painter.drawPixmap(-travel * progress, before);
        painter.drawPixmap(travel * (1.0 - progress), after);
    }

private:
    // Where the new content starts, as a fraction of the view's size.
    QPointF incomingDirection() const {
        switch (side) {
        case TransitionSide::fromLeft:
            return {-1, 0};
        case TransitionSide::fromRight:
            return {1, 0};
        case TransitionSide::fromTop:
            return {0, -1};
        case TransitionSide::fromBottom:
            return {0, 1};
        }
        return {1, 0};
    }

    QPixmap before;
    QPixmap after;
    TransitionSide side;
    qreal progress = 0.0;
};

} // namespace

void PushTransition::perform(QWidget* view, const std::function<void()>& change) const {
    if (!view->isVisible() || durationMilliseconds <= 0 || view->size().isEmpty()) {
        change();
        return;
    }
    // A slide still running ends at once: its picture must not be taken for
    // the view's content.
    for (QWidget* running :
         view->findChildren<QWidget*>(PushTransitionOverlay::overlayName(), Qt::FindDirectChildrenOnly))
        delete running;
    const QPixmap before = view->grab();
    change();
    const QPixmap after = view->grab();
    new PushTransitionOverlay(view, before, after, *this);
}

PushTransition pushTransition(TransitionSide side) {
    // The platform's ease-in-ease-out timing is this cubic Bézier curve.
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return PushTransition{side, 300, easing};
}

} // namespace quintavo
