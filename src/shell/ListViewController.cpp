#include "ListViewController.h"
#include "ui_ListViewController.h"

#include "AboutViewController.h"
#include "LessonScreens.h"
#include "PatternsViewController.h"
#include "RowDelegates.h"
#include "ShellContext.h"
#include "SidebarViewController.h"
#include "SplitViewController.h"

#include "catalogue/DataStore.h"
#include "progress/ProgressStore.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/ScreenHelpers.h"
#include "platform/widgets/TabContainer.h"
#include "progress/StoreKeys.h"

#include <QKeyEvent>
#include <QPointer>

namespace quintavo {

namespace {

template <class Container> Container* enclosing(const QWidget* widget) {
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* found = qobject_cast<Container*>(up))
            return found;
    }
    return nullptr;
}

} // namespace

ListViewController::ListViewController(ShellContext& context, RowKind kind, RowDelegate* delegate, QWidget* parent)
    : Screen(parent), ui(std::make_unique<Ui::ListViewController>()), context(context),
      listModel(new CatalogueListModel(context, kind, this)) {
    ui->setupUi(this);
    QTreeView* table = ui->tableView;
    delegate->setParent(this);
    table->setItemDelegate(delegate);
    table->setModel(listModel);
    table->setMouseTracking(true);
    table->setAccessibleName(tr("List"));
    table->installEventFilter(this);
    // Rows are chosen, never edited; a click opens at once, as on a touch list.
    connect(table, &QTreeView::clicked, this, &ListViewController::selectRow);
    connect(listModel, &QAbstractItemModel::modelReset, table, &QTreeView::expandAll);
    addSettingsButton(this, [this] {
        // Settings open over the whole window, from the outermost screen.
        Screen* outermost = this;
        for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto* screen = qobject_cast<Screen*>(up))
                outermost = screen;
        AboutViewController::present(outermost, shellContext());
    });
    applyListBackground(this, table);
}

ListViewController::~ListViewController() = default;

QTreeView* ListViewController::tableView() const {
    return ui->tableView;
}

void ListViewController::observeCompletion() {
    connect(&context.progress, &ProgressStore::completionChanged, this, [this] { listModel->reload(); });
}

QList<ListSection> ListViewController::firstSubGenrePatterns(int genrePosition) const {
    ListSection section;
    const auto& genres = context.catalogue.genres;
    if (genrePosition < genres.size() && !genres.at(genrePosition).subGenres.isEmpty()) {
        for (const Pattern& pattern : genres.at(genrePosition).subGenres.first().patterns)
            section.rows.append({nullptr, &pattern, {}});
    }
    return {section};
}

void ListViewController::openPatternRow(const QModelIndex& index) {
    if (const Pattern* pattern = listModel->patternAt(index))
        showLesson(*pattern, false);
}

void ListViewController::pushPatterns(const SubGenre& subGenre, const QString& genreName) {
    auto* patterns = new PatternsViewController(context);
    patterns->subGenre = &subGenre;
    patterns->genreName = genreName;
    if (NavigationStack* stack = navigationStack())
        stack->push(patterns);
    else
        delete patterns;
}

void ListViewController::reloadData() {
    const QModelIndex current = tableView()->currentIndex();
    const int section = current.parent().isValid() ? current.parent().row() : 0;
    const int row = current.row();
    const bool marked = tableView()->selectionModel()->isSelected(current);
    listModel->setSections(buildSections());
    // The keyboard keeps its place across reloads, and the lesson shown
    // beside the list keeps its mark.
    if (row >= 0)
        tableView()->setCurrentIndex(listModel->indexOf(section, row));
    tableView()->clearSelection();
    if (marked && row >= 0 && showsLessonsBeside())
        tableView()->selectionModel()->select(listModel->indexOf(section, row), QItemSelectionModel::Select);
}

bool ListViewController::showsLessonsBeside() const {
    const auto* split = enclosing<SplitViewController>(this);
    return split != nullptr && !split->isCollapsed();
}

void ListViewController::reloadTableViewDelayed() {
    QPointer<ListViewController> self(this);
    context.schedule(2.0, [self] {
        if (self)
            self->reloadData();
    });
}

void ListViewController::selectRow(const QModelIndex& index) {
    if (!index.isValid() || !listModel->rowAt(index))
        return;
    tableView()->clearSelection();
    didSelect(index);
    // In the wide layout the lesson opens beside the list: its row stays
    // marked, as the row of what the detail column shows.
    if (listModel->patternAt(index) != nullptr && showsLessonsBeside())
        tableView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void ListViewController::showLesson(const Pattern& pattern, bool isFavorites) {
    if (auto* split = enclosing<SplitViewController>(this); split && !split->isCollapsed()) {
        if (Screen* lesson = split->secondaryColumn(); lesson && LessonScreens::isLesson(lesson)) {
            LessonScreens::show(lesson, pattern, isFavorites);
            return;
        }
        // The column showed something else (the groove editor): a lesson takes its place.
        split->setSecondaryColumn(LessonScreens::make(context, pattern, isFavorites));
        return;
    }
    Screen* lesson = LessonScreens::make(context, pattern, isFavorites);
    lesson->setHidesBottomBarWhenPushed(true);
    if (NavigationStack* stack = navigationStack())
        stack->push(lesson);
    else
        delete lesson;
}

void ListViewController::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    if (auto* tabs = enclosing<TabContainer>(this))
        tabs->setTitle(listTitle());
    reloadData();
    takeKeyboard();
}

void ListViewController::takeKeyboard() {
    QTreeView* table = tableView();
    // The arrow keys need a current row to start from.
    if (!table->currentIndex().isValid() && listModel->rowCount() > 0) {
        const QModelIndex first = listModel->index(0, 0);
        table->setCurrentIndex(listModel->rowAt(first) ? first : listModel->indexOf(0, 0));
        table->clearSelection();
    }
    // A list that comes into view takes the keys, so the arrows work without
    // a click first; but not from the sidebar, whose arrows choose the list
    // shown here and must go on moving in the sidebar.
    const QWidget* focused = window()->focusWidget();
    if (focused != nullptr && enclosing<SidebarViewController>(focused) != nullptr && focused->isVisible())
        return;
    table->setFocus(Qt::OtherFocusReason);
}

bool ListViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tableView() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = tableView()->currentIndex();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current.isValid()) {
                selectRow(current);
                return true;
            }
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (current.isValid() && key->modifiers() == Qt::NoModifier) {
                deleteRow(current);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return Screen::eventFilter(watched, event);
}

void ListViewController::changeEvent(QEvent* event) {
    Screen::changeEvent(event);
    // The desktop's text size changed: rows are measured again a little later.
    if (event->type() == QEvent::FontChange)
        reloadTableViewDelayed();
}

} // namespace quintavo
