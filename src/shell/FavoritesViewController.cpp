/*
 * Shows the stored favourites as one flat, reorderable section. favoritesArray is a working copy
 * of ProgressStore's list: reloadFavorites refills it whenever favoritesChanged fires. Every edit
 * (delete, drag, Ctrl+arrow) changes the copy first, writes the whole list back with setFavorites,
 * then updates the model. Moves go through the model: moveRow asks it to move the row, and its
 * rowMoved signal updates and stores the copy.
 */
#include "FavoritesViewController.h"

#include "RowDelegates.h"
#include "ShellContext.h"

#include "ListRows.h"
#include "progress/ProgressStore.h"
#include "progress/StoreKeys.h"

#include <QKeyEvent>
#include <QTreeView>

namespace quintavo {

FavoritesViewController::FavoritesViewController(ShellContext& context, QWidget* parent)
    : ListViewController(context, RowKind::favorites, new FavoritesTableViewCell(), parent) {
    setTitle(tr("Favorites"));
    setObjectName(QStringLiteral("FavoritesViewController"));
    observeCompletion();
    // Any change to the stored favourites rebuilds the copy and the table.
    connect(&context.progress, &ProgressStore::favoritesChanged, this, [this] { reloadFavorites(); });

    model()->setReorderable(true);
    QTreeView* table = tableView();
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    // InternalMove limits drag and drop to reordering rows within this table.
    table->setDragDropMode(QAbstractItemView::InternalMove);
    table->setDefaultDropAction(Qt::MoveAction);
    connect(model(), &CatalogueListModel::rowMoved, this, [this](int from, int to) {
        // Indices outside the copy are ignored, leaving both the copy and the store unchanged.
        if (from < 0 || to < 0 || from >= favoritesArray.size() || to >= favoritesArray.size())
            return;
        // The copy is reordered before storing, so the full new order is written in one call.
        moveEntry(favoritesArray, from, to);
        shellContext().progress.setFavorites(favoritesArray);
    });
}

void FavoritesViewController::reloadFavorites() {
    // Clearing before appending keeps row i showing entry i of the store's list.
    favoritesArray.clear();
    favoritesArray.append(shellContext().progress.favorites());
    ListViewController::reloadData();
}

void FavoritesViewController::reloadData() {
    reloadFavorites();
}

QList<ListSection> FavoritesViewController::buildSections() const {
    ListSection section;
    // Each row carries only the entry text, with no sub-genre or pattern pointer; didSelect finds
    // the pattern through the model.
    for (const QString& entry : favoritesArray)
        section.rows.append({nullptr, nullptr, entry});
    return {section};
}

void FavoritesViewController::didSelect(const QModelIndex& index) {
    // An entry that names no pattern is an inert row: choosing it only deselects it.
    if (const Pattern* pattern = model()->patternAt(index))
        showLesson(*pattern, true);
}

void FavoritesViewController::commitDelete(int row) {
    if (row < 0 || row >= favoritesArray.size())
        return;
    // The entry leaves the copy and the store before the model row is removed, so the stored list
    // never still holds a row the table no longer shows.
    favoritesArray.removeAt(row);
    shellContext().progress.setFavorites(favoritesArray);
    model()->removeFlatRow(row);
    // Told once the row has slid away, so that the list's own reload does
    // not cut the animation short.
    shellContext().schedule(0.4, [&progress = shellContext().progress] { emit progress.favoritesChanged(); });
}

void FavoritesViewController::moveRow(int from, int to) {
    // The model reports the move back (rowMoved), which updates and stores the list.
    model()->moveFlatRow(from, to);
}

void FavoritesViewController::deleteRow(const QModelIndex& index) {
    commitDelete(index.row());
}

bool FavoritesViewController::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Up and Ctrl+Down move the current favourite: reordering without a mouse.
    if (watched == tableView() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Up gives −1, Down gives +1, and any other key gives 0, which leaves the event to the
        // base filter.
        const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
        const QModelIndex current = tableView()->currentIndex();
        if (step != 0 && (key->modifiers() & Qt::ControlModifier) && current.isValid()) {
            const int to = current.row() + step;
            // At the first or last row nothing moves, but the key is still consumed below, so
            // Ctrl+arrow never acts as a plain cursor move.
            if (to >= 0 && to < favoritesArray.size()) {
                moveRow(current.row(), to);
                // The current index follows the moved row, so repeated presses keep moving the
                // same favourite.
                tableView()->setCurrentIndex(model()->indexOf(0, to));
            }
            return true;
        }
    }
    return ListViewController::eventFilter(watched, event);
}

} // namespace quintavo
