/*
 * Gives the player bar its look: large fixed-size tempo digits and step buttons, a wrapping layout
 * with the bar's groups followed by a strip of channel switches, and colours taken from the system
 * palette for light or dark. The three functions don't depend on each other. apply only sets
 * palettes and style sheets, so calling it again with the other `dark` replaces the colours and
 * leaves the layout alone.
 */
#include "PlayerBarLook.h"

#include "SwitchStrip.h"
#include "TempoField.h"
#include "platform/widgets/FlowLayout.h"
#include "platform/widgets/SystemColors.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QToolButton>

namespace quintavo::PlayerBarLook {

void styleTempo(TempoField* tempo, QToolButton* decrement, QToolButton* increment) {
    // A fixed-pitch font gives every digit the same advance, so the width measured on "000" holds
    // for any tempo of up to three digits.
    QFont tempoFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    tempoFont.setPointSize(28);
    tempoFont.setBold(true);
    tempo->setFont(tempoFont);
    // Room for three digits, so that the buttons beside stay put.
    tempo->setFixedWidth(QFontMetrics(tempoFont).horizontalAdvance(QStringLiteral("000")) + 12);
    // The step font starts from the increment button's own font and both buttons take it, so the
    // two match even if their fonts differed.
    QFont stepFont = increment->font();
    stepFont.setPointSize(22);
    stepFont.setBold(true);
    // Each button is a fixed 48 by 48 square, and auto-raise draws it flat until the pointer is
    // over it.
    for (QToolButton* button : {increment, decrement}) {
        button->setFont(stepFont);
        button->setFixedSize(48, 48);
        button->setAutoRaise(true);
    }
}

SwitchStrip* arrange(QWidget* area, const QList<QWidget*>& groups,
                     const QList<std::pair<QAbstractButton*, QString>>& switches) {
    // The layout is set on `area` itself. The groups go in the order given and the switch strip
    // always goes last.
    auto* flow = new FlowLayout(area, 16, 8);
    for (QWidget* group : groups)
        flow->addWidget(group);
    // Each switch joins the strip with its compact label. The strip is returned so the caller can
    // keep it.
    auto* strip = new SwitchStrip(area);
    for (const auto& [button, compactLabel] : switches)
        strip->addSwitch(button, compactLabel);
    flow->addWidget(strip);
    // Expanding horizontally lets the flow take the bar's whole width, and that width decides
    // where it wraps.
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return strip;
}

void apply(QFrame* toolbar, TempoField* tempo, const QList<QAbstractButton*>& switches, bool dark) {
    const QColor red = systemRed(dark);
    // The focus ring uses the palette's Highlight role. Only the Window role is replaced below.
    const QColor focus = toolbar->palette().color(QPalette::Highlight);
    QPalette toolbarPalette = toolbar->palette();
    toolbarPalette.setColor(QPalette::Window, secondarySystemBackground(dark));
    toolbar->setPalette(toolbarPalette);
    // %1 is an unlit switch's border, %2 the red of a lit switch's fill and border, %3 an unlit
    // switch's text and %4 the focus ring.
    const QString switchStyle =
        QStringLiteral("QPushButton { padding: 6px 12px; border-radius: 8px; border: 1px solid %1; color: %3; }"
                       "QPushButton:checked { background: %2; color: white; border-color: %2; }"
                       "QPushButton:focus { border: 2px solid %4; }")
            .arg(secondaryLabelColor(dark).name(), red.name(), labelColor(dark).name(), focus.name());
    // Each call replaces the style sheet, so a later call with the other `dark` restyles every
    // switch.
    for (QAbstractButton* button : switches)
        button->setStyleSheet(switchStyle);
    // The figure reads as a label on the bar until it is clicked to type.
    tempo->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none;"
                                        " border-radius: 6px; }"
                                        "QLineEdit:focus { background: %2; border: 2px solid %3; }")
                             .arg(labelColor(dark).name(), systemBackground(dark).name(), focus.name()));
}

} // namespace quintavo::PlayerBarLook
