/*
 * Tests PanDirectionGestureRecognizer on a view. The first decisive movement after a press starts
 * a pan in the chosen direction or cancels it. After that, movement in any direction reports
 * changes, and release ends the pan. translation is the total offset from the press. Mouse events
 * sent to widgets inside the view count and those outside it do not, and trackpad wheel events
 * with scroll phases also pan. Drag sends synthetic mouse events, and Recorder logs the state on
 * each updated signal.
 */
#include "platform/widgets/PanDirectionGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Drives the recognizer with the events a drag produces, sent to a widget
// inside the watched view.
class Drag {
public:
    explicit Drag(QWidget* target) : target(target) {}

    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void moveTo(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // The local position is mapped to global coordinates through the target, as a real drag
        // would report it.
        QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    QWidget* target;
};

struct Recorder {
    QList<GestureState> states;
    void attach(PanDirectionGestureRecognizer& recognizer) {
        QObject::connect(&recognizer, &PanDirectionGestureRecognizer::updated,
                         [this](PanDirectionGestureRecognizer* sender) { states.append(sender->state()); });
    }
};

TEST(PanDirectionGestureRecognizer, FirstMovementDecidesTheDirection) {
    struct Case {
        PanDirection direction;
        QPointF movement;
        GestureState outcome;
    };
    // The sign of the movement does not matter, and a tie such as (20, 20) or (20, -20) counts for
    // either direction. Only a movement mostly along the other axis cancels.
    const QList<Case> cases{
        {PanDirection::horizontal, {10, 30}, GestureState::cancelled},
        {PanDirection::horizontal, {30, 10}, GestureState::began},
        {PanDirection::horizontal, {20, 20}, GestureState::began},
        {PanDirection::horizontal, {-30, 10}, GestureState::began},
        {PanDirection::vertical, {10, 30}, GestureState::began},
        {PanDirection::vertical, {30, 10}, GestureState::cancelled},
        {PanDirection::vertical, {20, -20}, GestureState::began},
    };
    for (const Case& item : cases) {
        QWidget view;
        view.resize(400, 300);
        PanDirectionGestureRecognizer recognizer(item.direction, &view);
        Recorder recorder;
        recorder.attach(recognizer);
        Drag drag(&view);
        drag.press({100, 100});
        drag.moveTo(QPointF(100, 100) + item.movement);
        EXPECT_EQ(recognizer.state(), item.outcome)
            << int(item.direction) << " " << item.movement.x() << "," << item.movement.y();
        // Even in the cancelled cases, the first update reported is began.
        EXPECT_EQ(recorder.states.front(), GestureState::began);
    }
}

TEST(PanDirectionGestureRecognizer, OnceMovingDirectionNoLongerMatters) {
    QWidget view;
    view.resize(400, 300);
    auto* button = new QPushButton(QStringLiteral("Play"), &view);
    button->setGeometry(50, 50, 200, 100);
    PanDirectionGestureRecognizer recognizer(PanDirection::horizontal, &view);
    Recorder recorder;
    recorder.attach(recognizer);
    // The drag starts on a button inside the view and still pans it.
    Drag drag(button);
    drag.press({10, 10});
    // A movement of 4 by 2 pixels is too small to decide, so the state stays possible.
    drag.moveTo({14, 12});
    EXPECT_EQ(recognizer.state(), GestureState::possible);
    drag.moveTo({40, 12});
    drag.moveTo({42, 80});
    drag.release({90, 80});
    // The pan begins on the 30-pixel horizontal move; the later mostly vertical move still counts
    // as a change, and the release ends it. Translation is release minus press: (90-10, 80-10).
    EXPECT_EQ(recorder.states, QList<GestureState>({GestureState::began, GestureState::changed,
                                                    GestureState::changed, GestureState::ended}));
    EXPECT_EQ(recognizer.translation(), QPointF(80, 70));
}

TEST(PanDirectionGestureRecognizer, MovementOutsideTheViewIsNotWatched) {
    QWidget window;
    auto* view = new QWidget(&window);
    auto* other = new QWidget(&window);
    PanDirectionGestureRecognizer recognizer(PanDirection::horizontal, view);
    Drag drag(other);
    drag.press({0, 0});
    drag.moveTo({100, 0});
    // The drag happens on a sibling outside the view, so the recognizer never leaves possible.
    EXPECT_EQ(recognizer.state(), GestureState::possible);
}

TEST(PanDirectionGestureRecognizer, TwoFingerTrackpadScrollingPans) {
    QWidget view;
    view.resize(400, 300);
    PanDirectionGestureRecognizer recognizer(PanDirection::horizontal, &view);
    Recorder recorder;
    recorder.attach(recognizer);
    const auto scroll = [&view](Qt::ScrollPhase phase, QPoint delta) {
        // The same delta is used for both the pixel and the angle delta, with the given scroll
        // phase and no inversion.
        QWheelEvent event(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), delta, delta, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(&view, &event);
    };
    scroll(Qt::ScrollBegin, {});
    scroll(Qt::ScrollUpdate, {-30, 4});
    scroll(Qt::ScrollUpdate, {-60, 0});
    scroll(Qt::ScrollEnd, {});
    EXPECT_EQ(recorder.states,
              QList<GestureState>({GestureState::began, GestureState::changed, GestureState::ended}));
    // The deltas add up to (-30-60, 4+0); the pan began although the first delta had a small
    // vertical part.
    EXPECT_EQ(recognizer.translation(), QPointF(-90, 4));
}

} // namespace
} // namespace quintavo
