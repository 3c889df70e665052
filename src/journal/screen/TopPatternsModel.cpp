/*
 * Serves the journal's pattern totals to a three-column table view. Each row holds one
 * PatternTime, shown as a title, a practice time and a session count, with the identifier
 * available for selection. setPatterns replaces every row inside a model reset, so attached views
 * drop their selection and read everything again. The table is flat: cells have no children.
 */
#include "TopPatternsModel.h"

#include "journal/JournalText.h"

namespace quintavo {

void TopPatternsModel::setPatterns(const QList<PatternTime>& patterns) {
    beginResetModel();
    rows = patterns;
    endResetModel();
}

int TopPatternsModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; a valid parent is a cell, which has none, as a flat table
    // requires.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int TopPatternsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QVariant TopPatternsModel::data(const QModelIndex& index, int role) const {
    // An index past the last row returns an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const PatternTime& row = rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == Column::pattern)
            return patternTitle(row.patternIdentifier);
        if (index.column() == Column::time)
            return practiceTimeText(row.milliseconds);
        // Any column other than pattern and time shows the session count.
        return row.sessions;
    case Qt::AccessibleTextRole: {
        // Screen readers get one phrase per row: title, time and "one session" or "N sessions".
        const QString sessions = row.sessions == 1 ? tr("one session") : tr("%1 sessions").arg(row.sessions);
        return tr("%1: %2 in %3")
            .arg(patternTitle(row.patternIdentifier), practiceTimeText(row.milliseconds), sessions);
    }
    case Qt::TextAlignmentRole:
        // Titles are aligned left and the figures right.
        return index.column() == Column::pattern ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::UserRole:
        return row.patternIdentifier;
    default:
        return {};
    }
}

QVariant TopPatternsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Column::pattern:
        return tr("Pattern");
    case Column::time:
        return tr("Time");
    case Column::sessions:
        return tr("Sessions");
    default:
        return {};
    }
}

} // namespace quintavo
