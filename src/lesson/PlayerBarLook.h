#pragma once

#include <QList>

class QAbstractButton;
class QFrame;
class QLabel;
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

} // namespace PlayerBarLook

} // namespace quintavo
