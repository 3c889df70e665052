#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <cstdint>

class QWidget;

namespace quintavo {

enum class PanDirection : std::uint8_t { vertical = 0, horizontal = 1 };

enum class GestureState { possible, began, changed, ended, cancelled };

// A pan over a view (a drag with the mouse or a finger, or two-finger
// scrolling on a trackpad) that only accepts one direction: when the movement
// that starts the gesture is mostly in the other direction, the gesture is
// cancelled at once. Once the pan has moved on, direction no longer matters.
// It watches the view and everything inside it but takes no events away from
// them, so buttons below keep working.
class PanDirectionGestureRecognizer : public QObject {
    Q_OBJECT

public:
    // Movement in logical pixels before a press becomes a pan.
    static constexpr qreal startDistance = 10.0;

    PanDirectionGestureRecognizer(PanDirection direction, QWidget* view);

    PanDirection direction() const { return panDirection; }
    GestureState state() const { return gestureState; }
    QWidget* view() const { return watchedView; }

    // Movement since the gesture started, in the view's coordinates.
    QPointF translation() const { return current - start; }

signals:
    // The state changed (began, cancelled, ended) or the pan moved (changed).
    void updated(quintavo::PanDirectionGestureRecognizer* recognizer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insideView(QObject* object) const;
    void press(QPointF position);
    void move(QPointF position);
    void release();
    void setState(GestureState state);

    PanDirection panDirection;
    QPointer<QWidget> watchedView;
    GestureState gestureState = GestureState::possible;
    bool tracking = false;
    QPointF start;
    QPointF current;
};

} // namespace quintavo
