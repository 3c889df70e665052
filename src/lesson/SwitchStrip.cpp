/*
 * Lays out toggle buttons in a wrapping flow, each with a full and a compact label. measure
 * records each button's width under both labels; whenever the strip is narrower than the shown
 * full labels need, every button shows its compact label. The strip filters its buttons' events,
 * so style, font, polish and visibility changes re-measure or re-choose.
 */
#include "SwitchStrip.h"

#include "platform/widgets/FlowLayout.h"

#include <QAbstractButton>
#include <QEvent>

#include <algorithm>

namespace quintavo {

namespace {

constexpr int switchSpacing = 6;

} // namespace

SwitchStrip::SwitchStrip(QWidget* parent) : QWidget(parent), flow(new FlowLayout(this, switchSpacing, switchSpacing)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SwitchStrip::addSwitch(QAbstractButton* button, const QString& compactLabel) {
    flow->addWidget(button);
    switches.append({button, button->text(), compactLabel});
    // The tooltip keeps the full name readable while the compact label is shown.
    if (button->toolTip().isEmpty())
        button->setToolTip(button->text());
    button->installEventFilter(this);
    measure();
}

void SwitchStrip::relabel(QAbstractButton* button, const QString& fullLabel, const QString& compactLabel) {
    // A button never added matches nothing; only the re-measure happens.
    for (Switch& entry : switches) {
        if (entry.button == button) {
            entry.fullLabel = fullLabel;
            entry.compactLabel = compactLabel;
        }
    }
    measure();
}

int SwitchStrip::fullWidth() const {
    int width = 0;
    int shown = 0;
    for (const Switch& entry : switches) {
        if (entry.button->isHidden())
            continue;
        width += entry.fullWidth;
        ++shown;
    }
    // Only shown switches count, with spacing between them: widths 80, 60 and 50 give 190 + 2 × 6
    // = 202.
    return width + std::max(0, shown - 1) * switchSpacing;
}

QSize SwitchStrip::sizeHint() const {
    int height = 0;
    for (const Switch& entry : switches)
        height = std::max(height, entry.button->sizeHint().height());
    return {fullWidth(), height};
}

QSize SwitchStrip::minimumSizeHint() const {
    int width = 0;
    int height = 0;
    for (const Switch& entry : switches) {
        // At least the widest compact label, so the narrowest strip still fits any one switch on a
        // row.
        width = std::max(width, entry.compactWidth);
        height = std::max(height, entry.button->sizeHint().height());
    }
    return {width, height};
}

void SwitchStrip::measure() {
    // A button's size hint follows its text, font and style sheet: ask it
    // for both labels.
    measuring = true;
    for (Switch& entry : switches) {
        entry.button->setText(entry.fullLabel);
        entry.fullWidth = entry.button->sizeHint().width();
        entry.button->setText(entry.compactLabel);
        entry.compactWidth = entry.button->sizeHint().width();
    }
    measuring = false;
    // The swap leaves the compact text on every button; showLabels restores the one in force, and
    // updateGeometry passes on the new hints.
    showLabels();
    updateGeometry();
}

void SwitchStrip::showLabels() {
    for (const Switch& entry : switches)
        entry.button->setText(compact ? entry.compactLabel : entry.fullLabel);
}

void SwitchStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseLabels();
}

void SwitchStrip::chooseLabels() {
    const bool wanted = width() < fullWidth();
    // Labels are rewritten only when the choice flips.
    if (wanted != compact) {
        compact = wanted;
        showLabels();
    }
}

bool SwitchStrip::eventFilter(QObject* watched, QEvent* event) {
    if (!measuring) {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::PolishRequest:
            measure();
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // The full width counts only the switches shown.
            updateGeometry();
            chooseLabels();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quintavo
