/*
 * Fixed RGB values for a few named colours, each chosen by a dark flag. The forms without an
 * argument read Appearance::shared().isDark() at the moment of the call, so a colour kept in a
 * variable does not follow later appearance changes.
 */
#include "SystemColors.h"

#include "Appearance.h"

namespace quintavo {

QColor systemRed(bool dark) {
    return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor systemRed() {
    return systemRed(Appearance::shared().isDark());
}

QColor systemBackground(bool dark) {
    return dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

QColor systemBackground() {
    return systemBackground(Appearance::shared().isDark());
}

QColor secondarySystemBackground(bool dark) {
    return dark ? QColor(28, 28, 30) : QColor(242, 242, 247);
}

QColor secondarySystemBackground() {
    return secondarySystemBackground(Appearance::shared().isDark());
}

QColor labelColor(bool dark) {
    return dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QColor labelColor() {
    return labelColor(Appearance::shared().isDark());
}

QColor secondaryLabelColor(bool dark) {
    // The secondary and tertiary label colours share a hue and differ only in alpha: 153 and 76
    // out of 255.
    return dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
}

QColor secondaryLabelColor() {
    return secondaryLabelColor(Appearance::shared().isDark());
}

QColor tertiaryLabelColor(bool dark) {
    return dark ? QColor(235, 235, 245, 76) : QColor(60, 60, 67, 76);
}

QColor tertiaryLabelColor() {
    return tertiaryLabelColor(Appearance::shared().isDark());
}

} // namespace quintavo
