#pragma once

#include "practice/TempoControl.h"

#include <QList>

class QAbstractButton;
class QFrame;
class QLabel;
class QObject;
class QToolButton;

namespace quintavo {

// The player bar as the lesson screen and the fills player show it: big,
// clear controls that a drummer reads from the kit.
namespace PlayerBarLook {

// Large tempo digits between two large step buttons.
void styleTempo(QLabel* tempoLabel, QToolButton* decrement, QToolButton* increment);

// The bar's background, and switches that are lit (red, white text) while
// checked, like pressed mute buttons on a desk; follows light and dark.
void apply(QFrame* toolbar, QLabel* tempoLabel, const QList<QAbstractButton*>& switches, bool dark);

// A tempo step sent by a key command or menu acts whether or not a button
// is held; one from a button only while it is held.
TempoControl::Sender tempoSender(QObject* sender);

} // namespace PlayerBarLook

} // namespace quintavo
