#include "Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace quintavo {

namespace {

bool paletteIsDark() {
    const QColor window = QApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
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

} // namespace quintavo
