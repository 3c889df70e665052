#pragma once

#include <QColor>

namespace quintavo {

// The few system colours the screens name, in their light and dark variants.
// Each function without an argument follows the current appearance.
QColor systemRed(bool dark);
QColor systemRed();
QColor systemBackground(bool dark);
QColor systemBackground();
QColor secondarySystemBackground(bool dark);
QColor secondarySystemBackground();
QColor labelColor(bool dark);
QColor labelColor();
QColor secondaryLabelColor(bool dark);
QColor secondaryLabelColor();
QColor tertiaryLabelColor(bool dark);
QColor tertiaryLabelColor();

} // namespace quintavo
