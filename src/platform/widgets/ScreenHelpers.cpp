/*
 * Helpers for list screens. One puts a gear action among the screen's right items and runs a
 * callback when it fires. The other paints the screen, its table and the table's viewport in the
 * system background, and paints them again on every appearance change.
 */
#include "ScreenHelpers.h"

#include "Appearance.h"
#include "Screen.h"
#include "SymbolImages.h"
#include "SystemColors.h"

#include <QAbstractItemView>
#include <QAction>

namespace quintavo {

QAction* addSettingsButton(Screen* screen, std::function<void()> openSettings) {
    auto* settings =
        new QAction(SymbolImages::icon(QStringLiteral("gearshape.fill"), {17.0, SymbolWeight::bold}),
                    Screen::tr("Settings"), screen);
    // The lambda owns the moved callback. An empty std::function is skipped, so passing none gives
    // a button that does nothing.
    QObject::connect(settings, &QAction::triggered, screen, [open = std::move(openSettings)] {
        if (open)
            open();
    });
    screen->setRightItems({settings});
    return settings;
}

void applyListBackground(Screen* screen, QAbstractItemView* table) {
    auto apply = [screen, table] {
        const QColor background = systemBackground();
        // The viewport is included because an item view paints its rows on its viewport, not on
        // itself.
        for (QWidget* widget :
             {static_cast<QWidget*>(screen), static_cast<QWidget*>(table), table->viewport()}) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, background);
            palette.setColor(QPalette::Base, background);
            widget->setPalette(palette);
            widget->setAutoFillBackground(true);
        }
    };
    apply();
    // The first paint happens at once and later ones on each appearance change. The table is the
    // connection's context, so the connection ends when the table is destroyed.
    QObject::connect(&Appearance::shared(), &Appearance::changed, table, apply);
}

} // namespace quintavo
