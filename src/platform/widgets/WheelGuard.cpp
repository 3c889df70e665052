#include "WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace quintavo {

namespace {

bool isSetting(const QObject* object) {
    return qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
           qobject_cast<const QComboBox*>(object) != nullptr ||
           qobject_cast<const QAbstractSlider*>(object) != nullptr;
}

// One filter for the whole tree: it guards the settings it finds and watches
// for children added later (a page filled after the dialog was built).
class WheelFilter : public QObject {
public:
    explicit WheelFilter(QWidget* root) : QObject(root) { watch(root); }

    void watch(QObject* object) {
        object->installEventFilter(this);
        if (auto* widget = qobject_cast<QWidget*>(object); widget && isSetting(widget) &&
                                                           widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        for (QObject* child : object->children())
            if (child->isWidgetType())
                watch(child);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A child is seen once it is polished: when it is added it is not
        // yet built, and cannot tell what it is.
        if (event->type() == QEvent::ChildPolished) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                watch(child);
        } else if (event->type() == QEvent::Wheel && isSetting(watched) &&
                   !static_cast<QWidget*>(watched)->hasFocus()) {
            // Ignored and filtered: Qt hands the wheel to the parent, so the
            // page around the setting scrolls as if it were not there.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void guardWheel(QWidget* root) {
    new WheelFilter(root);
}

} // namespace quintavo
