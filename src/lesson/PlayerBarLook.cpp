#include "PlayerBarLook.h"

#include "platform/widgets/SystemColors.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace quintavo::PlayerBarLook {

void styleTempo(QLabel* tempoLabel, QToolButton* decrement, QToolButton* increment) {
    QFont tempoFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    tempoFont.setPointSize(28);
    tempoFont.setBold(true);
    tempoLabel->setFont(tempoFont);
    tempoLabel->setMinimumWidth(QFontMetrics(tempoFont).horizontalAdvance(QStringLiteral("000")) + 8);
    QFont stepFont = increment->font();
    stepFont.setPointSize(22);
    stepFont.setBold(true);
    for (QToolButton* button : {increment, decrement}) {
        button->setFont(stepFont);
        button->setFixedSize(48, 48);
        button->setAutoRaise(true);
    }
}

void apply(QFrame* toolbar, QLabel* tempoLabel, const QList<QAbstractButton*>& switches, bool dark) {
    const QColor red = systemRed(dark);
    QPalette toolbarPalette = toolbar->palette();
    toolbarPalette.setColor(QPalette::Window, secondarySystemBackground(dark));
    toolbar->setPalette(toolbarPalette);
    const QString switchStyle =
        QStringLiteral("QPushButton { padding: 6px 12px; border-radius: 8px; border: 1px solid %1; }"
                       "QPushButton:checked { background: %2; color: white; border-color: %2; }")
            .arg(secondaryLabelColor(dark).name(), red.name());
    for (QAbstractButton* button : switches)
        button->setStyleSheet(switchStyle);
    QPalette tempoPalette = tempoLabel->palette();
    tempoPalette.setColor(QPalette::WindowText, labelColor(dark));
    tempoLabel->setPalette(tempoPalette);
}

} // namespace quintavo::PlayerBarLook
