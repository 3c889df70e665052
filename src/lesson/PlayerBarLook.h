#pragma once

#include <QList>
#include <QString>

#include <utility>

class QAbstractButton;
class QFrame;
class QToolButton;
class QWidget;

namespace quintavo {

class SwitchStrip;
class TempoField;

// The player bar as the lesson screen and the fills player show it: big,
// clear controls that a drummer reads from the kit.
namespace PlayerBarLook {

// Large tempo digits between two large step buttons.
void styleTempo(TempoField* tempo, QToolButton* decrement, QToolButton* increment);

// Lays the bar's groups (tempo, practice aids …) and then its switches out
// in `area`, wrapping onto further lines instead of clipping anything when
// the bar is narrow; each switch comes with its compact label.
SwitchStrip* arrange(QWidget* area, const QList<QWidget*>& groups,
                     const QList<std::pair<QAbstractButton*, QString>>& switches);

// The bar's background, and switches that are lit (red, white text) while
// checked — while their channel sounds, like the lit keys of a desk;
// follows light and dark. A focused control shows a ring.
void apply(QFrame* toolbar, TempoField* tempo, const QList<QAbstractButton*>& switches, bool dark);

} // namespace PlayerBarLook

} // namespace quintavo
