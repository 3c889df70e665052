#pragma once

#include "CatalogueListModel.h"

#include "platform/widgets/Screen.h"

#include <memory>

class QTreeView;

namespace Ui {
class ListViewController;
}

namespace quintavo {

struct ShellContext;
struct Pattern;
struct SubGenre;
class RowDelegate;

// The base of the catalogue list screens: a table of rows (Qt model/view, one
// delegate per row type) with the gear button, the list background, the
// keyboard (arrows move, Enter or Return opens, Delete where a list allows
// it) and the notifications each list listens to.
class ListViewController : public Screen {
    Q_OBJECT

public:
    ~ListViewController() override;

    QTreeView* tableView() const;
    CatalogueListModel* model() const { return listModel; }
    ShellContext& shellContext() const { return context; }

    // The one way a list opens a lesson: in place in the wide layout's lesson
    // column when there is one and the layout is not collapsed, else pushed
    // onto this list's navigation stack with the tab bar hidden.
    void showLesson(const Pattern& pattern, bool isFavorites);

    // Reloads the table 2 s from now (after a text-size change).
    void reloadTableViewDelayed();
    // Rebuilds the rows from the catalogue and the store.
    virtual void reloadData();

    // What a title shows in the containing tab bar and navigation bar.
    virtual QString listTitle() const { return title(); }

    // The row the user chose (by click, Enter or Return).
    void selectRow(const QModelIndex& index);

protected:
    ListViewController(ShellContext& context, RowKind kind, RowDelegate* delegate, QWidget* parent);

    virtual QList<ListSection> buildSections() const = 0;
    virtual void didSelect(const QModelIndex& index) = 0;
    // Delete on a row; nothing by default.
    virtual void deleteRow(const QModelIndex&) {}

    // Reloads the table whenever completion marks change.
    void observeCompletion();

    // The patterns of the first sub-genre of the genre at a fixed catalogue
    // position (the hits and technique lists), as one section without header.
    QList<ListSection> firstSubGenrePatterns(int genrePosition) const;
    // Opens the row's pattern (not from the favourites).
    void openPatternRow(const QModelIndex& index);
    // Pushes the patterns of a sub-genre onto this list's navigation stack.
    void pushPatterns(const SubGenre& subGenre, const QString& genreName);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeKeyboard();
    // Whether a chosen lesson opens in the column beside the list (the wide
    // layout) rather than over it.
    bool showsLessonsBeside() const;

    std::unique_ptr<Ui::ListViewController> ui;
    ShellContext& context;
    CatalogueListModel* listModel;
};

} // namespace quintavo
