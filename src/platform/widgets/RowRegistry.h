#pragma once

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractItemView;

namespace quintavo {

// A row's place in a list: section and row, written as the platform the list
// screens were designed for describes index paths.
struct IndexPath {
    int section = 0;
    int row = 0;

    // Top-level indexes are rows of section 0; an index under a parent is a
    // row of the section given by the parent's row.
    static IndexPath of(const QModelIndex& index);
    QString description() const;
};

// The row widgets a table knows by reuse identifier: the unqualified class
// name of the row ("CompletionRow" for quintavo::CompletionRow).
class RowRegistry : public QObject {
    Q_OBJECT

public:
    static RowRegistry& of(QAbstractItemView* table);

    static QString reuseIdentifier(const QMetaObject& rowClass);

    void registerRow(const QString& identifier, std::function<QWidget*()> make);
    bool isRegistered(const QString& identifier) const { return factories.contains(identifier); }

    // A new row made by the registration of the identifier; an identifier
    // that nothing registered stops the program.
    QWidget* dequeueRow(const QString& identifier, const IndexPath& path) const;

private:
    explicit RowRegistry(QObject* table);

    QHash<QString, std::function<QWidget*()>> factories;
};

[[noreturn]] void rowOfWrongClass(const QString& className, const IndexPath& path);

// A row class whose look comes from its own .ui file (compiled into the
// class, so it is registered like any other class).
template <class Row> void registerCellResource(QAbstractItemView* table) {
    RowRegistry::of(table).registerRow(RowRegistry::reuseIdentifier(Row::staticMetaObject),
                                       [] { return new Row(); });
}

template <class Row> void registerCellClass(QAbstractItemView* table) {
    RowRegistry::of(table).registerRow(RowRegistry::reuseIdentifier(Row::staticMetaObject),
                                       [] { return new Row(); });
}

// The row registered under the class's name, as that class. A row of another
// class stops the program: "Error: cell with identifier: <class> for index
// path: <path> is not <class>".
template <class Row> Row* dequeueTypedCell(QAbstractItemView* table, const IndexPath& path) {
    const QString identifier = RowRegistry::reuseIdentifier(Row::staticMetaObject);
    QWidget* row = RowRegistry::of(table).dequeueRow(identifier, path);
    auto* typed = qobject_cast<Row*>(row);
    if (!typed)
        rowOfWrongClass(identifier, path);
    return typed;
}

} // namespace quintavo
