/*
 * Holds two pages in a stacked layout: a three-column splitter for the wide layout and, once set,
 * a compact screen shown when collapsed. Each column setter hands its widget to place, which swaps
 * it into a splitter slot, hides the widget it displaced if that is still one of the tracked
 * columns and deletes it later otherwise; the setters then delete the screen they replaced. The
 * column pointers are guarded pointers, so they read null once their widget is destroyed.
 * setCollapsed informs the delegate before switching pages.
 */
#include "SplitViewController.h"

#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/SystemColors.h"

#include <QSplitter>
#include <QStackedLayout>

namespace quintavo {

SplitViewController::SplitViewController(QWidget* parent) : Screen(parent) {
    setObjectName(QStringLiteral("SplitViewController"));
    pages = new QStackedLayout(this);
    // Three columns with hairline handles between them; the lesson column
    // takes whatever width the other two leave, and no column collapses
    // away under a drag.
    columns = new QSplitter(Qt::Horizontal, this);
    columns->setObjectName(QStringLiteral("Columns"));
    columns->setHandleWidth(1);
    columns->setChildrenCollapsible(false);
    // Placeholder widgets give replaceWidget slots 0 to 2 before any real column has been set.
    for (int slot = 0; slot < 3; ++slot)
        columns->addWidget(new QWidget(columns));
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 0);
    columns->setStretchFactor(2, 1);
    pages->addWidget(columns);
}

void SplitViewController::place(QWidget* column, int position) {
    QWidget* previous = columns->replaceWidget(position, column);
    // Placeholders and untracked widgets are deleted; a widget still held as a column is only
    // hidden so it survives.
    if (previous && previous != primary && previous != supplementary && previous != secondary)
        previous->deleteLater();
    else if (previous)
        previous->hide();
    column->show();
}

void SplitViewController::setPrimaryColumn(Screen* screen) {
    Screen* old = primary;
    primary = screen;
    // The sidebar column may be dragged between 200 and 240 px.
    screen->setMaximumWidth(maximumPrimaryColumnWidth);
    screen->setMinimumWidth(200);
    place(screen, 0);
    if (old && old != screen)
        old->deleteLater();
}

void SplitViewController::setSupplementaryColumn(Screen* screen) {
    NavigationStack* old = supplementary;
    // Each call wraps the screen in a new navigation stack of fixed 340 px width; the previous
    // stack is deleted later.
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
    emit secondaryColumnChanged();
}

Screen* SplitViewController::swapSecondaryColumn(Screen* screen) {
    // Slot 2 holds a navigation stack only after setSecondaryColumn; before that it is a
    // placeholder, so this falls back to setting the column and returns nothing.
    auto* stack = qobject_cast<NavigationStack*>(columns->widget(2));
    if (stack == nullptr) {
        setSecondaryColumn(screen);
        return nullptr;
    }
    // The previous root is handed back undeleted, so the caller owns it from here.
    Screen* old = stack->replaceRoot(screen);
    secondary = screen;
    return old;
}

void SplitViewController::setCompactColumn(Screen* screen) {
    // The old compact screen is only removed from the pages, not deleted.
    if (compact)
        pages->removeWidget(compact);
    compact = screen;
    pages->addWidget(screen);
    // Keeps showing whichever page matches the current collapsed state.
    pages->setCurrentWidget(collapsed ? static_cast<QWidget*>(screen) : columns);
}

void SplitViewController::setCollapsed(bool collapse) {
    // An unchanged state returns early, so the delegate hears only real changes.
    if (collapse == collapsed)
        return;
    if (splitDelegate) {
        if (collapse)
            splitDelegate->splitViewWillCollapse();
        else
            splitDelegate->splitViewWillExpand();
    }
    collapsed = collapse;
    // Collapsed with no compact screen, the columns stay on show although the flag reads
    // collapsed.
    if (collapse && compact)
        pages->setCurrentWidget(compact);
    else
        pages->setCurrentWidget(columns);
}

} // namespace quintavo
