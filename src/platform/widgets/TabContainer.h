#pragma once

#include "Screen.h"
#include "SymbolImages.h"

#include <QIcon>
#include <memory>

class QButtonGroup;
class QToolButton;

namespace Ui {
class TabContainer;
}

namespace quintavo {

class NavigationStack;

// What a tab shows in the bar: a title and either a symbol (drawn in the
// tint when selected, grey otherwise) or a picture; the tag identifies it.
struct TabItem {
    QString title;
    QString symbolName;
    SymbolConfiguration symbol;
    QIcon image;
    int tag = 0;
};

// Screens side by side under a bottom tab bar; one of them shows. A tab whose
// screen is a navigation stack loses the bar while a pushed screen asks for that.
class TabContainer : public Screen {
    Q_OBJECT

public:
    explicit TabContainer(QWidget* parent = nullptr);
    ~TabContainer() override;

    // Adds a tab at the end; the first tab added is selected. Returns its index.
    int addTab(Screen* screen, const TabItem& item);

    int count() const;
    Screen* screenAt(int index) const;
    TabItem itemAt(int index) const;
    QToolButton* tabButtonAt(int index) const;

    int selectedIndex() const;
    Screen* selectedScreen() const;
    // Out-of-range indexes change nothing.
    void setSelectedIndex(int index);

    bool isTabBarHidden() const;

signals:
    void selectedIndexChanged(int index);

private:
    void refreshButtons();
    void refreshBarVisibility();

    std::unique_ptr<Ui::TabContainer> ui;
    QButtonGroup* buttons;
    QList<TabItem> items;
};

} // namespace quintavo
