#include "SplitViewController.h"

#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/SystemColors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedLayout>

namespace quintavo {

SplitViewController::SplitViewController(QWidget* parent) : Screen(parent) {
    setObjectName(QStringLiteral("SplitViewController"));
    pages = new QStackedLayout(this);
    columns = new QWidget(this);
    columnLayout = new QHBoxLayout(columns);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // Three column slots with hairlines between them.
    for (int slot = 0; slot < 3; ++slot) {
        columnLayout->addWidget(new QWidget(columns));
        if (slot < 2) {
            auto* line = new QFrame(columns);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Plain);
            line->setFixedWidth(1);
            columnLayout->addWidget(line);
        }
    }
    columnLayout->setStretch(4, 1);
    pages->addWidget(columns);
}

void SplitViewController::place(QWidget* column, int position) {
    const int slot = position * 2;
    QLayoutItem* old = columnLayout->itemAt(slot);
    QWidget* previous = old ? old->widget() : nullptr;
    columnLayout->insertWidget(slot, column);
    if (previous) {
        columnLayout->removeWidget(previous);
        if (previous != primary && previous != supplementary && previous != secondary)
            previous->deleteLater();
    }
    columnLayout->setStretch(slot, position == 2 ? 1 : 0);
    column->show();
}

void SplitViewController::setPrimaryColumn(Screen* screen) {
    Screen* old = primary;
    primary = screen;
    screen->setMaximumWidth(maximumPrimaryColumnWidth);
    screen->setMinimumWidth(200);
    place(screen, 0);
    if (old && old != screen)
        old->deleteLater();
}

void SplitViewController::setSupplementaryColumn(Screen* screen) {
    NavigationStack* old = supplementary;
    supplementary = new NavigationStack(screen);
    supplementary->setObjectName(QStringLiteral("SupplementaryColumn"));
    supplementary->setFixedWidth(supplementaryColumnWidth);
    place(supplementary, 1);
    if (old)
        old->deleteLater();
    emit supplementaryColumnChanged();
}

void SplitViewController::setSecondaryColumn(Screen* screen) {
    Screen* old = secondary;
    secondary = screen;
    // The lesson column stands in a navigation stack of its own, so its bar
    // carries the lesson's fills, completion, favourite and info buttons in
    // the wide layout as it does in the narrow one.
    auto* stack = new NavigationStack(screen);
    stack->setObjectName(QStringLiteral("SecondaryColumn"));
    place(stack, 2);
    if (old && old != screen)
        old->deleteLater();
}

void SplitViewController::setCompactColumn(Screen* screen) {
    if (compact)
        pages->removeWidget(compact);
    compact = screen;
    pages->addWidget(screen);
    pages->setCurrentWidget(collapsed ? static_cast<QWidget*>(screen) : columns);
}

void SplitViewController::setCollapsed(bool collapse) {
    if (collapse == collapsed)
        return;
    if (splitDelegate) {
        if (collapse)
            splitDelegate->splitViewWillCollapse();
        else
            splitDelegate->splitViewWillExpand();
    }
    collapsed = collapse;
    if (collapse && compact)
        pages->setCurrentWidget(compact);
    else
        pages->setCurrentWidget(columns);
}

} // namespace quintavo
