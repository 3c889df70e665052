#pragma once

#include "platform/widgets/Screen.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <memory>

class QListView;
class QStandardItemModel;

namespace Ui {
class SidebarViewController;
}

namespace quintavo {

class SplitViewController;
struct ShellContext;

// One entry of the sidebar: a title and its symbol.
struct SidebarItem {
    QString title;
    QString symbolName;

    bool operator==(const SidebarItem&) const = default;
};

// The top-level sections in the wide layout's first column. Choosing one
// puts a new list of that section into the list column.
class SidebarViewController : public Screen {
    Q_OBJECT

public:
    SidebarViewController(ShellContext& context, SplitViewController* split, QWidget* parent = nullptr);
    ~SidebarViewController() override;

    static QList<SidebarItem> sectionItems();

    QListView* collectionView() const;
    const QList<SidebarItem>& sections() const { return items; }

    // The first selected row; nothing when none is selected.
    int selectedRow() const;
    // Selects the row without running the selection handling.
    void selectItem(int row);
    // The selection handling: a new list screen of the section in the list column.
    void didSelectItem(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::SidebarViewController> ui;
    ShellContext& context;
    SplitViewController* split;
    QList<SidebarItem> items;
    QStandardItemModel* dataSource;
    // The section whose list the list column shows.
    int shownRow = -1;
};

} // namespace quintavo
