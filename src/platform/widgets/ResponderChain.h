#pragma once

#include <QByteArray>

class QObject;
class QWidget;

namespace quintavo {

// Sends an action the way the screens expect: to the first object, from the
// given widget outwards, that answers it. Widgets are asked from the widget
// through its parents (a presented screen's window leads to its presenter),
// then the application object. An action written with a colon ("settings:")
// calls an invokable method of that name taking the sender, `settings(QObject*)`;
// without a colon ("play") a method taking nothing. Returns whether anything
// answered.
bool sendAction(QWidget* from, const QByteArray& action, QObject* sender);

// Whether the action would be answered now: the first object on the chain
// that answers it decides, through an invokable
// `bool canPerformAction(const QByteArray&)` when it has one (a screen
// disables commands in some states), else yes. Nothing answers: no.
bool canPerform(QWidget* from, const QByteArray& action);

} // namespace quintavo
