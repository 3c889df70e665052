#pragma once

#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/Screen.h"

#include <QPointer>

class QSplitter;
class QStackedLayout;

namespace quintavo {

// Decisions the split view leaves to its owner when it changes between its
// three columns and its compact column.
class SplitViewDelegate {
public:
    virtual ~SplitViewDelegate() = default;
    // The split view is about to collapse into its compact column.
    virtual void splitViewWillCollapse() = 0;
    // The split view is about to show its three columns again.
    virtual void splitViewWillExpand() = 0;
};

// The wide layout: a sidebar column (at most 240 px), the list column and
// the lesson column side by side. Collapsed, it shows its compact column
// (the tab container) instead. The list column's screen sits in a navigation
// stack of its own, so that lists can push onto it.
class SplitViewController : public Screen {
    Q_OBJECT

public:
    static constexpr int maximumPrimaryColumnWidth = 240;
    static constexpr int supplementaryColumnWidth = 340;

    explicit SplitViewController(QWidget* parent = nullptr);

    void setDelegate(SplitViewDelegate* delegate) { splitDelegate = delegate; }

    void setPrimaryColumn(Screen* screen);
    // Replaces the list column (the old one is deleted).
    void setSupplementaryColumn(Screen* screen);
    void setSecondaryColumn(Screen* screen);
    // Puts `screen` in the lesson column and hands the one there back, not
    // deleted (it moves to the compact layout).
    Screen* swapSecondaryColumn(Screen* screen);
    void setCompactColumn(Screen* screen);

    Screen* primaryColumn() const { return primary; }
    // The list column's navigation stack.
    NavigationStack* supplementaryColumn() const { return supplementary; }
    Screen* secondaryColumn() const { return secondary; }
    Screen* compactColumn() const { return compact; }

    bool isCollapsed() const { return collapsed; }
    // Collapses or expands, asking the delegate first.
    void setCollapsed(bool collapsed);

signals:
    void supplementaryColumnChanged();
    // Another screen took the lesson column (a lesson or the groove editor).
    void secondaryColumnChanged();

private:
    void place(QWidget* column, int position);

    QStackedLayout* pages;
    QSplitter* columns;
    QPointer<Screen> primary;
    QPointer<NavigationStack> supplementary;
    QPointer<Screen> secondary;
    QPointer<Screen> compact;
    SplitViewDelegate* splitDelegate = nullptr;
    bool collapsed = false;
};

} // namespace quintavo
