#pragma once

#include "ListViewController.h"

#include <QStringList>

namespace quintavo {

// The user's favourites in the user's order. Delete removes one (the stored
// list is written at once and "favoritesDidChange" follows 0.4 s later);
// dragging a row, or Ctrl+Up / Ctrl+Down, reorders them and stores the new
// order.
class FavoritesViewController : public ListViewController {
    Q_OBJECT

public:
    explicit FavoritesViewController(ShellContext& context, QWidget* parent = nullptr);

    // The working copy of the stored list; row i shows entry i.
    QStringList favoritesArray;

    // Rebuilds the working copy from the store and reloads the table.
    void reloadFavorites();
    void reloadData() override;

    // Delete (commit of the delete editing style) and move, as the table reports them.
    void commitDelete(int row);
    void moveRow(int from, int to);

protected:
    QList<ListSection> buildSections() const override;
    void didSelect(const QModelIndex& index) override;
    void deleteRow(const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quintavo
