/*
 * Tracks light or dark for the program. A forced value overrides the application palette, and a
 * filter on the application object re-checks on palette changes, so changed is emitted only when
 * the result differs from lastDark.
 */
#include "Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace quintavo {

namespace {

bool paletteIsDark(const QPalette& palette) {
    // Lightness runs from 0 to 255, so 128 and above counts as light; a window colour of lightness
    // 40, for example, is dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

bool paletteIsDark() {
    return paletteIsDark(QApplication::palette());
}

} // namespace

Appearance& Appearance::shared() {
    static Appearance appearance;
    return appearance;
}

Appearance::Appearance() : lastDark(paletteIsDark()) {
    // Palette changes reach the application object as events; there is no signal.
    qApp->installEventFilter(this);
}

bool Appearance::isDark() const {
    return forcedDark.value_or(paletteIsDark());
}

void Appearance::force(std::optional<bool> dark) {
    forcedDark = dark;
    announceIfChanged();
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        announceIfChanged();
    return QObject::eventFilter(watched, event);
}

void Appearance::announceIfChanged() {
    const bool dark = isDark();
    if (dark == lastDark)
        return;
    lastDark = dark;
    emit changed(dark);
}

bool isDarkAppearance(const QWidget* widget) {
    if (const auto forced = Appearance::shared().forced())
        return *forced;
    // With no widget, the application palette decides.
    return widget ? paletteIsDark(widget->palette()) : Appearance::shared().isDark();
}

} // namespace quintavo
