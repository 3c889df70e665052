#pragma once

#include <QEasingCurve>
#include <functional>

class QWidget;

namespace quintavo {

// The side the new content comes from.
enum class TransitionSide { fromLeft, fromRight, fromTop, fromBottom };

// A push: the new content of a view slides in from one side while the old
// content slides out at the other. Previous/next in the lesson screen use it.
struct PushTransition {
    TransitionSide side = TransitionSide::fromRight;
    int durationMilliseconds = 300;
    QEasingCurve easing;

    // Takes a picture of the view, runs the change (which updates the view's
    // content at once), then slides the new content over the old picture. The
    // view's state is final as soon as this returns; only pixels move after.
    void perform(QWidget* view, const std::function<void()>& change) const;
};

// A push from the given side over 0.3 s, easing in and out.
PushTransition pushTransition(TransitionSide side);

} // namespace quintavo
