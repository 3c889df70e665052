/*
 * Checks that rows registered on a list view are found by their unqualified class name. It also
 * checks that an IndexPath reads a model index as a section and a row, and that dequeuing an
 * unregistered row or a row of the wrong class aborts with a message naming the identifier and the
 * path. The two QLabel subclasses serve as row classes, and the moc include at the end generates
 * their meta-object code.
 */
#include "platform/widgets/RowRegistry.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace quintavo {

// Q_OBJECT gives each row class its own staticMetaObject, which reuseIdentifier reads.
class CompletionRow : public QLabel {
    Q_OBJECT
};

class FavoriteRow : public QLabel {
    Q_OBJECT
};

namespace {

TEST(RowRegistry, RowsAreKnownByTheirUnqualifiedClassName) {
    // The namespace is dropped: the identifier is "CompletionRow", not "quintavo::CompletionRow".
    EXPECT_EQ(RowRegistry::reuseIdentifier(CompletionRow::staticMetaObject), QStringLiteral("CompletionRow"));
    QListView table;
    registerCellClass<CompletionRow>(&table);
    registerCellResource<FavoriteRow>(&table);
    // The dequeued rows have no parent, so the test owns them through unique_ptr.
    std::unique_ptr<CompletionRow> completion(dequeueTypedCell<CompletionRow>(&table, {0, 3}));
    std::unique_ptr<FavoriteRow> favourite(dequeueTypedCell<FavoriteRow>(&table, {1, 0}));
    EXPECT_NE(completion, nullptr);
    EXPECT_NE(favourite, nullptr);
}

TEST(RowRegistry, IndexPathOfAModelIndex) {
    QStandardItemModel model;
    auto* section = new QStandardItem(QStringLiteral("Rock"));
    section->appendRow(new QStandardItem(QStringLiteral("Rock 1")));
    section->appendRow(new QStandardItem(QStringLiteral("Rock 2")));
    model.appendRow(new QStandardItem(QStringLiteral("Funk")));
    model.appendRow(section);
    // "Funk" is top-level row 0 and "Rock" is row 1, so the top-level index reads as section 0,
    // row 1; "Rock 2" is child row 1 of parent row 1, so it reads as 1 - 1.
    EXPECT_EQ(IndexPath::of(model.index(1, 0)).description(), QStringLiteral("{length = 2, path = 0 - 1}"));
    EXPECT_EQ(IndexPath::of(section->child(1)->index()).description(),
              QStringLiteral("{length = 2, path = 1 - 1}"));
}

TEST(RowRegistryDeathTest, RowOfAnotherClassStopsTheProgram) {
    QListView table;
    // The identifier is registered with a factory that builds a FavoriteRow, so the lookup
    // succeeds but the typed dequeue fails its class check.
    RowRegistry::of(&table).registerRow(QStringLiteral("CompletionRow"), [] { return new FavoriteRow(); });
    // The braces are escaped because EXPECT_DEATH matches a regular expression.
    EXPECT_DEATH(
        dequeueTypedCell<CompletionRow>(&table, {0, 3}),
        "Error: cell with identifier: CompletionRow for index path: \\{length = 2, path = 0 - 3\\} is not "
        "CompletionRow");
}

TEST(RowRegistryDeathTest, UnregisteredRowStopsTheProgram) {
    QListView table;
    EXPECT_DEATH(dequeueTypedCell<CompletionRow>(&table, {0, 0}),
                 "unable to dequeue a cell with identifier CompletionRow");
}

} // namespace
} // namespace quintavo

#include "RowRegistryTest.moc"
