#include "TempoField.h"

#include "practice/TempoControl.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QWheelEvent>

namespace quintavo {

namespace {

// One notch of an ordinary mouse wheel.
constexpr int notch = 120;

} // namespace

TempoField::TempoField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setValidator(new QIntValidator(0, 999, this));
    setMaxLength(3);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setToolTip(tr("Tempo in beats per minute: type a new one and press Return, or turn the mouse wheel over it "
                  "(Shift: five at a time)"));
    connect(this, &QLineEdit::returnPressed, this, &TempoField::commit);
}

void TempoField::showTempo(qint64 beatsPerMinute) {
    shown = beatsPerMinute;
    if (hasFocus() && isModified())
        return;
    setText(TempoControl::labelText(beatsPerMinute));
    setModified(false);
}

void TempoField::commit() {
    bool ok = false;
    const qint64 typed = text().toLongLong(&ok);
    setModified(false);
    if (ok && typed != shown)
        emit tempoTyped(typed);
    // The player answers with the tempo it took (within its limits).
    setText(TempoControl::labelText(shown));
    clearFocus();
}

bool TempoField::event(QEvent* event) {
    // Left unclaimed, Space reaches the window's Play/Stop shortcut.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TempoField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        setModified(false);
        setText(TempoControl::labelText(shown));
        clearFocus();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit tempoStepped(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    case Qt::Key_Space:
        event->ignore();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TempoField::wheelEvent(QWheelEvent* event) {
    // High-resolution wheels send fractions of a notch: a step per notch.
    // Some systems turn a wheel with Shift held into a sideways one.
    const QPoint delta = event->angleDelta();
    wheelRemainder += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = wheelRemainder / notch;
    wheelRemainder -= notches * notch;
    if (notches != 0) {
        const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? shiftWheelStep : wheelStep;
        emit tempoStepped(notches * step);
    }
    event->accept();
}

void TempoField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving the figure without Return keeps the tempo that plays.
    if (isModified()) {
        setModified(false);
        setText(TempoControl::labelText(shown));
    }
}

} // namespace quintavo
