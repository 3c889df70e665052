/*
 * Keeps one registry per item view, as a child object holding row factories keyed by reuse
 * identifier. of() finds that child by object name or creates it, so registrations and lookups
 * made through any call reach the same hash. dequeueRow runs the factory on each request, so each
 * call makes a new widget. An unknown identifier or a row of the wrong class ends in fatalStop
 * with a message naming the index path.
 */
#include "RowRegistry.h"

#include "platform/FatalError.h"

#include <QAbstractItemView>

namespace quintavo {

// Section is the parent's own row: for example, row 3 under top-level row 2 gives {2, 3}.
IndexPath IndexPath::of(const QModelIndex& index) {
    if (index.parent().isValid())
        return {index.parent().row(), index.row()};
    return {0, index.row()};
}

QString IndexPath::description() const {
    return QStringLiteral("{length = 2, path = %1 - %2}").arg(section).arg(row);
}

RowRegistry::RowRegistry(QObject* table) : QObject(table) {
    setObjectName(QStringLiteral("quintavoRowRegistry"));
}

// The name looked up must match the one the constructor sets; the registry is parented to the
// table.
RowRegistry& RowRegistry::of(QAbstractItemView* table) {
    if (auto* existing =
            table->findChild<RowRegistry*>(QStringLiteral("quintavoRowRegistry"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new RowRegistry(table);
}

// Section -1 keeps the text after the last "::", or the whole name when there is none:
// "quintavo::CompletionRow" gives "CompletionRow".
QString RowRegistry::reuseIdentifier(const QMetaObject& rowClass) {
    const QString qualified = QString::fromLatin1(rowClass.className());
    return qualified.section(QStringLiteral("::"), -1);
}

void RowRegistry::registerRow(const QString& identifier, std::function<QWidget*()> make) {
    // insert replaces an earlier factory under the same identifier.
    factories.insert(identifier, std::move(make));
}

QWidget* RowRegistry::dequeueRow(const QString& identifier, const IndexPath& path) const {
    const auto found = factories.constFind(identifier);
    if (found == factories.constEnd())
        fatalStop(
            QStringLiteral("Error: unable to dequeue a cell with identifier %1 for index path: %2 - no row "
                           "is registered under it")
                .arg(identifier, path.description())
                .toStdString(),
            "RowRegistry");
    return (*found)();
}

void rowOfWrongClass(const QString& className, const IndexPath& path) {
    fatalStop(QStringLiteral("Error: cell with identifier: %1 for index path: %2 is not %1")
                  .arg(className, path.description())
                  .toStdString(),
              "RowRegistry");
}

} // namespace quintavo
