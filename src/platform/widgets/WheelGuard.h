#pragma once

class QWidget;

namespace quintavo {

// Spin boxes, combo boxes and sliders under the widget (now and later) take
// the mouse wheel only when they have the keyboard focus; otherwise the wheel
// passes on to what scrolls around them. A wheel that merely passes over a
// setting never changes it. They still take the focus from a click or Tab,
// not from the wheel.
void guardWheel(QWidget* root);

} // namespace quintavo
