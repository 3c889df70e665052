#include "PanDirectionGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

namespace quintavo {

PanDirectionGestureRecognizer::PanDirectionGestureRecognizer(PanDirection direction, QWidget* view)
    : QObject(view), panDirection(direction), watchedView(view) {
    // Presses land on the child that is under the pointer, not on the view, so
    // the recognizer listens application-wide and keeps what is inside the view.
    qApp->installEventFilter(this);
}

bool PanDirectionGestureRecognizer::insideView(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && watchedView && (widget == watchedView || watchedView->isAncestorOf(widget));
}

bool PanDirectionGestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (insideView(watched)) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && !tracking)
                press(mouse->globalPosition());
        }
        break;
    case QEvent::MouseMove:
        // A press inside the view is followed wherever the pointer goes; the
        // same event reaches the filter once per receiver, so only the grab's
        // receiver (the pressed widget) counts.
        if (tracking && insideView(watched))
            move(static_cast<QMouseEvent*>(event)->globalPosition());
        break;
    case QEvent::MouseButtonRelease:
        if (tracking && insideView(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            move(static_cast<QMouseEvent*>(event)->globalPosition());
            release();
        }
        break;
    case QEvent::Wheel:
        if (insideView(watched)) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // Only trackpads report phases; a mouse wheel has no end to a pan.
            switch (wheel->phase()) {
            case Qt::ScrollBegin:
                press(QPointF());
                break;
            case Qt::ScrollUpdate:
                if (tracking)
                    move(current + QPointF(wheel->pixelDelta()));
                break;
            case Qt::ScrollEnd:
                if (tracking)
                    release();
                break;
            case Qt::NoScrollPhase:
            case Qt::ScrollMomentum:
                break;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PanDirectionGestureRecognizer::press(QPointF position) {
    tracking = true;
    start = position;
    current = position;
    gestureState = GestureState::possible;
}

void PanDirectionGestureRecognizer::move(QPointF position) {
    // A move that a child ignores travels on to its parent: one movement, seen twice.
    if (position == current)
        return;
    current = position;
    const QPointF moved = translation();
    if (gestureState == GestureState::possible) {
        if (std::hypot(moved.x(), moved.y()) < startDistance)
            return;
        setState(GestureState::began);
        // The direction of the movement that started the gesture decides; it
        // is the direction of its velocity, measured over the same interval.
        // Equal magnitudes keep the gesture.
        const qreal across = std::abs(panDirection == PanDirection::horizontal ? moved.y() : moved.x());
        const qreal along = std::abs(panDirection == PanDirection::horizontal ? moved.x() : moved.y());
        if (along < across) {
            tracking = false;
            setState(GestureState::cancelled);
        }
        return;
    }
    setState(GestureState::changed);
}

void PanDirectionGestureRecognizer::release() {
    tracking = false;
    if (gestureState == GestureState::began || gestureState == GestureState::changed)
        setState(GestureState::ended);
}

void PanDirectionGestureRecognizer::setState(GestureState state) {
    gestureState = state;
    emit updated(this);
}

} // namespace quintavo
