#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace quintavo {

struct Pattern;
struct SubGenre;
struct ShellContext;

// The kinds of row the catalogue lists show.
enum class RowKind {
    completion, // a sub-genre with its completion bar and percentage (Grooves)
    pattern,    // a pattern with difficulty and completed mark (Patterns)
    hits,       // a pattern with its secondary name (Hits)
    practice,   // a sub-genre with its pattern count (Practice)
    technique,  // a pattern's name only (Technique)
    favorites,  // a favourites entry, resolved to a pattern when it can be
};

// One row: the record it shows. Favourites rows keep their stored entry and
// resolve it whenever they are asked, so an entry that names nothing stays an
// inert row.
struct ListRow {
    const SubGenre* subGenre = nullptr;
    const Pattern* pattern = nullptr;
    QString favoriteEntry;
};

struct ListSection {
    QString header; // empty: the rows stand at the top level, without a header
    QList<ListRow> rows;
};

// A catalogue list as a Qt model. With headed sections it is a tree (the
// genre headers at the top level, their rows below); with one section without
// a header, a flat list. What a row shows is read from the catalogue and the
// store each time the view asks, so a reset after a change is all it takes.
class CatalogueListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        IsHeaderRole,
        SecondaryTextRole,   // hits: secondary name; favourites: genre and sub-genre; counts
        DifficultyImageRole, // "difficulty3", or nothing
        CompletedRole,       // bool
        CompletionFractionRole,
        CompletionTextRole,  // "66%"
        HasRecordRole,       // false for a favourites entry that names no pattern
    };

    CatalogueListModel(ShellContext& context, RowKind kind, QObject* parent = nullptr);

    RowKind kind() const { return rowKind; }
    void setSections(const QList<ListSection>& sections);
    const QList<ListSection>& sections() const { return listSections; }
    bool isFlat() const;

    // The row an index stands for; nothing for a header.
    const ListRow* rowAt(const QModelIndex& index) const;
    // The pattern a row opens, resolving favourites entries.
    const Pattern* patternAt(const QModelIndex& index) const;
    QModelIndex indexOf(int section, int row) const;

    // Everything the view shows may have changed (store or catalogue).
    void reload();

    // Favourites editing: takes a row out, or moves one to another position.
    void removeFlatRow(int row);
    bool moveFlatRow(int from, int to);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void setReorderable(bool reorderable) { canReorder = reorderable; }

signals:
    // A drag moved a row within the list (from, to as the table reports it).
    void rowMoved(int from, int to);

private:
    QVariant rowData(const ListRow& row, int role) const;
    // A favourite's lesson: the catalogue's, or one of the user's grooves.
    const Pattern* favoritePattern(const QString& entry) const;

    ShellContext& context;
    RowKind rowKind;
    QList<ListSection> listSections;
    bool canReorder = false;
};

} // namespace quintavo
