#include "WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace quintavo {

namespace {

// Scroll bars are sliders too, but the wheel is theirs: a scroll area hands
// its wheel to them.
bool isSetting(const QObject* object) {
    return qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
           qobject_cast<const QComboBox*>(object) != nullptr ||
           (qobject_cast<const QAbstractSlider*>(object) != nullptr &&
            qobject_cast<const QScrollBar*>(object) == nullptr);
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

private:
    // The page around the setting scrolls as if the setting were not there.
    // The wheel goes to the scroll area round it by hand: Qt passes a wheel
    // on to the parents only when it came from the window system.
    static void passOn(QWidget* setting, QWheelEvent* wheel) {
        for (QWidget* up = setting->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                QWidget* viewport = area->viewport();
                QWheelEvent forwarded(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                      wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                                      wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
                QCoreApplication::sendEvent(viewport, &forwarded);
                wheel->accept();
                return;
            }
        }
        // Nothing scrolls round it: the wheel goes on to the parents.
        wheel->ignore();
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
            passOn(static_cast<QWidget*>(watched), static_cast<QWheelEvent*>(event));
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
