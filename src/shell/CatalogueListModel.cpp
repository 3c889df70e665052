/*
 * Presents catalogue lists of sub-genres, patterns or favourites entries to Qt views, either as a
 * two-level tree of headed sections or as one flat list. setSections stores the sections as given.
 * index, parent and rowCount encode a row's section in the index's internal id, and rowAt turns
 * any index back into its ListRow. data reads names, difficulty and completion from the catalogue,
 * the user's grooves, the store and the progress on every call, so a model reset through
 * setSections or reload is how changes reach the view. Only a flat list can be edited: drag and
 * drop, removeFlatRow and moveFlatRow act on its single section, and moves are announced through
 * rowMoved.
 */
#include "CatalogueListModel.h"

#include "ListRows.h"
#include "ShellContext.h"

#include "catalogue/DataStore.h"
#include "catalogue/UserGrooveIdentity.h"
#include "grooveeditor/GrooveLibrary.h"
#include "progress/ProgressStore.h"

#include <QMimeData>

namespace quintavo {

namespace {

// Internal ids: 0 marks a top-level index, section + 1 a row under a header.
constexpr quintptr topLevel = 0;
// Carries a dragged row's position within this list; canDropMimeData accepts only data in this
// format, so drags from elsewhere are refused.
const QString rowMimeType = QStringLiteral("application/x-quintavo-list-row");

} // namespace

// The context is held by reference and used on every data call, so it must outlive the model; the
// kind fixes which roles rows answer and how.
CatalogueListModel::CatalogueListModel(ShellContext& context, RowKind kind, QObject* parent)
    : QAbstractItemModel(parent), context(context), rowKind(kind) {}

// A full reset, so views drop every index they hold; a single section with an empty header makes
// the model flat.
void CatalogueListModel::setSections(const QList<ListSection>& sections) {
    beginResetModel();
    listSections = sections;
    endResetModel();
}

bool CatalogueListModel::isFlat() const {
    // Flat needs exactly one section and no header; with no sections at all the model is not flat
    // and simply has no rows.
    return listSections.size() == 1 && listSections.first().header.isEmpty();
}

// The sections stay as they are; the reset alone makes views ask data again, which re-reads the
// store and the catalogue.
void CatalogueListModel::reload() {
    beginResetModel();
    endResetModel();
}

// Top-level indexes carry id 0, and a row under header s carries s + 1, so the third row under
// header 2 is createIndex(2, 0, 3). In a flat list the top level holds the rows themselves and
// nothing has children.
QModelIndex CatalogueListModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid()) {
        const int count = isFlat() ? int(listSections.first().rows.size()) : int(listSections.size());
        return row < count ? createIndex(row, 0, topLevel) : QModelIndex();
    }
    // Only header indexes (id 0) of a tree have children, and only within the section count.
    if (isFlat() || parent.internalId() != topLevel || parent.row() >= listSections.size())
        return {};
    if (row >= listSections.at(parent.row()).rows.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

// Turns id s + 1 back into header row s: a child with id 3 belongs to the header at row 2.
QModelIndex CatalogueListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == topLevel)
        return {};
    return createIndex(int(child.internalId() - 1), 0, topLevel);
}

int CatalogueListModel::rowCount(const QModelIndex& parent) const {
    if (listSections.isEmpty())
        return 0;
    if (!parent.isValid())
        return isFlat() ? int(listSections.first().rows.size()) : int(listSections.size());
    // Rows never have children, and neither does anything in a flat list.
    if (isFlat() || parent.internalId() != topLevel)
        return 0;
    return int(listSections.at(parent.row()).rows.size());
}

int CatalogueListModel::columnCount(const QModelIndex&) const {
    return 1;
}

// In a flat list only section 0 exists and its rows are top-level indexes; in a tree the row is
// looked up under that section's header index.
QModelIndex CatalogueListModel::indexOf(int section, int row) const {
    if (isFlat())
        return section == 0 ? index(row, 0) : QModelIndex();
    return index(row, 0, index(section, 0));
}

// Indexes from other models are refused. A flat index reads the single section directly; a tree
// index with id s + 1 reads section s; a header index yields nullptr.
const ListRow* CatalogueListModel::rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (isFlat())
        return &listSections.first().rows.at(index.row());
    if (index.internalId() == topLevel)
        return nullptr;
    return &listSections.at(int(index.internalId() - 1)).rows.at(index.row());
}

// The catalogue is asked first; the user's grooves only when a groove library is present and the
// entry has a user-groove identifier. An entry matching neither yields nullptr.
const Pattern* CatalogueListModel::favoritePattern(const QString& entry) const {
    if (const Pattern* pattern = context.catalogue.patternNamed(entry))
        return pattern;
    if (context.grooves != nullptr && isUserGrooveIdentifier(entry))
        return context.grooves->patternNamed(entry);
    return nullptr;
}

// Favourites are resolved from their stored entry on each call; other kinds return the pattern
// held in the row.
const Pattern* CatalogueListModel::patternAt(const QModelIndex& index) const {
    const ListRow* row = rowAt(index);
    if (!row)
        return nullptr;
    if (rowKind == RowKind::favorites)
        return favoritePattern(row->favoriteEntry);
    return row->pattern;
}

// Rows go to rowData; an index without a row is a header, whose top-level row number is its
// section number.
QVariant CatalogueListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (const ListRow* row = rowAt(index))
        return rowData(*row, role);
    // A genre header.
    const ListSection& section = listSections.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return section.header;
    case IsHeaderRole:
        return true;
    case KindRole:
        return int(rowKind);
    default:
        return {};
    }
}

// Kind and header roles are answered first for every row. A row with a sub-genre is shown as that
// sub-genre whatever its other fields hold; otherwise the row's pattern, or for favourites the
// resolved entry, decides.
QVariant CatalogueListModel::rowData(const ListRow& row, int role) const {
    if (role == KindRole)
        return int(rowKind);
    if (role == IsHeaderRole)
        return false;

    if (row.subGenre) {
        const SubGenre& subGenre = *row.subGenre;
        const qint64 total = subGenre.patterns.size();
        // Completion is the sub-genre's completed count in the store over its pattern count,
        // worked out before the role is looked at.
        const float fraction = completionFraction(completedCount(context.store, subGenre), total);
        switch (role) {
        case Qt::DisplayRole:
            return subGenre.name();
        case SecondaryTextRole:
            return QString::number(total);
        case CompletionFractionRole:
            return fraction;
        case CompletionTextRole:
            return completionPercentText(fraction);
        case HasRecordRole:
            return true;
        case Qt::AccessibleTextRole:
            // The spoken text names completion only for the kinds whose rows show it.
            if (rowKind == RowKind::completion || rowKind == RowKind::practice)
                return tr("%1, %2 patterns, %3 complete")
                    .arg(subGenre.name(), QString::number(total), completionPercentText(fraction));
            return tr("%1, %2 patterns").arg(subGenre.name(), QString::number(total));
        default:
            return {};
        }
    }

    const Pattern* pattern = rowKind == RowKind::favorites ? favoritePattern(row.favoriteEntry)
                                                           : row.pattern;
    if (!pattern) {
        // An entry that names nothing: a row without content.
        if (role == HasRecordRole)
            return false;
        if (role == Qt::AccessibleTextRole)
            return row.favoriteEntry;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return pattern->name();
    case HasRecordRole:
        return true;
    case SecondaryTextRole:
        if (rowKind == RowKind::hits)
            return pattern->secondaryName().value_or(QString());
        if (rowKind == RowKind::favorites)
            return favoritesDetailText(*pattern);
        return {};
    case DifficultyImageRole:
        if (rowKind == RowKind::technique)
            return {};
        // Technique rows show no difficulty; for other kinds difficultyImageName may have no image
        // for a difficulty, leaving the role empty.
        if (const auto image = difficultyImageName(pattern->difficulty))
            return *image;
        return {};
    case CompletedRole:
        return rowKind != RowKind::technique && context.progress.isComplete(*pattern);
    case Qt::AccessibleTextRole: {
        QString text = pattern->name();
        if (rowKind == RowKind::hits && pattern->secondaryName())
            text += QStringLiteral(", ") + *pattern->secondaryName();
        if (rowKind == RowKind::favorites)
            text += QStringLiteral(", ") + favoritesDetailText(*pattern);
        if (rowKind != RowKind::technique) {
            // Difficulties below 1 are left out of the spoken text.
            if (pattern->difficulty >= 1)
                text += tr(", difficulty %1").arg(pattern->difficulty);
            if (context.progress.isComplete(*pattern))
                text += tr(", completed");
        }
        return text;
    }
    default:
        return {};
    }
}

// The invalid root index accepts drops in a reorderable list, so a row can land in a gap or past
// the end; rows are draggable only then.
Qt::ItemFlags CatalogueListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return canReorder ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    // Headers get no selectable flag and no drag flag.
    if (!rowAt(index))
        return Qt::ItemIsEnabled; // headers: shown, never chosen
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (canReorder)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

Qt::DropActions CatalogueListModel::supportedDropActions() const {
    return canReorder ? Qt::MoveAction : Qt::IgnoreAction;
}

QStringList CatalogueListModel::mimeTypes() const {
    return {rowMimeType};
}

// Only a single row of a flat list can be dragged; its row number travels as text, which
// dropMimeData parses back.
QMimeData* CatalogueListModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.size() != 1 || !isFlat())
        return nullptr;
    auto* data = new QMimeData();
    data->setData(rowMimeType, QByteArray::number(indexes.first().row()));
    return data;
}

bool CatalogueListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                         const QModelIndex&) const {
    // Only rows of this list, moved: nothing from outside is ever inserted.
    return canReorder && action == Qt::MoveAction && data && data->hasFormat(rowMimeType);
}

bool CatalogueListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                      const QModelIndex& parent) {
    // Checked again because a view may drop without asking first.
    if (!canDropMimeData(data, action, row, 0, parent))
        return false;
    bool ok = false;
    const int from = data->data(rowMimeType).toInt(&ok);
    const int count = rowCount();
    // Rejects a malformed or out-of-range row number.
    if (!ok || from < 0 || from >= count)
        return false;
    // The view names the gap to drop into (before `row`, or the end); on a
    // row itself it names that row. The table's move reports the final place.
    int gap = row >= 0 ? row : (parent.isValid() ? parent.row() : count);
    // Example with five rows, dragging row 1: a drop before row 4 gives gap 4, and since the row
    // leaves its old place the final index is 3; a drop past the end gives gap 5 and final 4; a
    // drop on row 0 gives 0.
    int to = gap > from ? gap - 1 : gap;
    // Keeps the final index inside the list whatever position the view reported.
    to = std::clamp(to, 0, count - 1);
    if (to != from)
        moveFlatRow(from, to);
    // The move is done here; telling the view "ignored" keeps it from removing
    // the dragged row a second time.
    return false;
}

// Ignored in a tree or for an out-of-range row; the removal is announced so that views keep their
// other indexes.
void CatalogueListModel::removeFlatRow(int row) {
    if (!isFlat() || row < 0 || row >= listSections.first().rows.size())
        return;
    beginRemoveRows({}, row, row);
    listSections.first().rows.removeAt(row);
    endRemoveRows();
}

// Moving row 1 to 3 tells Qt destination 4, the gap after the old row 3, while moving 3 to 1 tells
// destination 1. If beginMoveRows refuses, the rows stay untouched. rowMoved is emitted after
// endMoveRows, so listeners see the model already changed.
bool CatalogueListModel::moveFlatRow(int from, int to) {
    if (!isFlat())
        return false;
    auto& rows = listSections.first().rows;
    if (from < 0 || to < 0 || from >= rows.size() || to >= rows.size() || from == to)
        return false;
    // Qt names the gap the row goes into: past itself when moving down.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return false;
    moveEntry(rows, from, to);
    endMoveRows();
    emit rowMoved(from, to);
    return true;
}

} // namespace quintavo
