/*
 * Tests the shell's catalogue lists: grooves, practice, hits, technique, patterns and favourites.
 * Each list is opened as the root of a NavigationStack over the fixture's context. The tests read
 * its CatalogueListModel by role, drive it by row selection, key clicks or drag data, and watch
 * the stack grow when a row opens a screen. Progress changes go through the fixture's progress
 * store followed by an explicit notification. The fixture's scheduler holds delayed work until the
 * test runs it, so timing is checked by recorded delays rather than real waiting.
 */
#include "ShellFixture.h"

#include "shell/CatalogueListModel.h"
#include "shell/FavoritesViewController.h"
#include "shell/GroovesViewController.h"
#include "shell/HitsViewController.h"
#include "shell/LessonScreens.h"
#include "shell/PatternsViewController.h"
#include "shell/PracticeViewController.h"
#include "shell/RowDelegates.h"
#include "shell/TechniqueViewController.h"

#include "catalogue/Constants.h"
#include "platform/Bundle.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/StoreKeys.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace quintavo {
namespace {

class CatalogueLists : public ShellFixture {
protected:
    // A list as the root of a shown navigation stack, the way the tabs hold it.
    template <class List> List* open() {
        // Each call replaces the stack, destroying the previous one and the list it owned, so a
        // pointer from an earlier open() must not be used after the next.
        auto* list = new List(context);
        stack = std::make_unique<NavigationStack>(list);
        stack->resize(400, 700);
        stack->show();
        settle();
        return list;
    }

    // The first sub-genre of genre 0, which the tests find at row 0 of the grooves list's first
    // section.
    const SubGenre& firstGrooveSubGenre() const { return catalogue().genres.at(0).subGenres.at(0); }

    std::unique_ptr<NavigationStack> stack;
};

TEST_F(CatalogueLists, EachListShowsItsFixedPartOfTheCatalogue) {
    const auto& genres = catalogue().genres;
    {
        auto* grooves = open<GroovesViewController>();
        // The grooves list has one header row for each of the first four genres, each holding that
        // genre's sub-genres as children.
        ASSERT_EQ(grooves->model()->rowCount(), 4);
        for (int s = 0; s < 4; ++s) {
            const QModelIndex header = grooves->model()->index(s, 0);
            EXPECT_EQ(header.data().toString(), genres.at(s).name());
            EXPECT_TRUE(header.data(CatalogueListModel::IsHeaderRole).toBool());
            EXPECT_EQ(grooves->model()->rowCount(header), genres.at(s).subGenres.size());
        }
    }
    {
        auto* practice = open<PracticeViewController>();
        ASSERT_EQ(practice->model()->rowCount(), K::practiceSectionCount);
        // Section 1 of the practice list holds genre K::practiceGenreOffset + 1; its rows show the
        // sub-genre name with the pattern count as secondary text.
        const QModelIndex row = practice->model()->indexOf(1, 0);
        const SubGenre& subGenre = genres.at(K::practiceGenreOffset + 1).subGenres.at(0);
        EXPECT_EQ(row.data().toString(), subGenre.name());
        EXPECT_EQ(row.data(CatalogueListModel::SecondaryTextRole).toString(),
                  QString::number(subGenre.patterns.size()));
    }
    {
        auto* hits = open<HitsViewController>();
        // The hits list is flat, one row per pattern of genre 4's first sub-genre, with the
        // secondary name, or an empty string, as secondary text.
        const auto& patterns = genres.at(4).subGenres.first().patterns;
        ASSERT_EQ(hits->model()->rowCount(), patterns.size());
        for (int r = 0; r < patterns.size(); ++r) {
            const QModelIndex row = hits->model()->index(r, 0);
            EXPECT_EQ(row.data().toString(), patterns.at(r).name());
            EXPECT_EQ(row.data(CatalogueListModel::SecondaryTextRole).toString(),
                      patterns.at(r).secondaryName().value_or(QString()));
        }
    }
    {
        auto* technique = open<TechniqueViewController>();
        const auto& patterns = genres.at(7).subGenres.first().patterns;
        ASSERT_EQ(technique->model()->rowCount(), patterns.size());
        EXPECT_EQ(technique->model()->index(0, 0).data().toString(), patterns.first().name());
        // Technique rows carry no difficulty image, so the role returns an invalid QVariant.
        EXPECT_FALSE(technique->model()->index(0, 0).data(CatalogueListModel::DifficultyImageRole).isValid());
    }
}

TEST_F(CatalogueLists, GroovesShowCompletionAndFollowTheNotification) {
    auto* grooves = open<GroovesViewController>();
    const SubGenre& subGenre = firstGrooveSubGenre();
    const QModelIndex row = grooves->model()->indexOf(0, 0);
    EXPECT_EQ(row.data(CatalogueListModel::CompletionTextRole).toString(), QStringLiteral("0%"));

    progress.setComplete(subGenre.patterns.at(0), true);
    progress.setComplete(subGenre.patterns.at(1), true);
    // Setting completion changes nothing by itself; the emitted notification is what resets the
    // model, exactly once.
    QSignalSpy resets(grooves->model(), &QAbstractItemModel::modelReset);
    emit progress.completionChanged();
    EXPECT_EQ(resets.count(), 1);
    // Integer percent for two completed patterns: with 8 patterns 200 / 8 gives 25%, and with 3 it
    // gives 66%, the fraction being truncated.
    const QString expected = QString::number(200 / subGenre.patterns.size()) + QLatin1Char('%');
    EXPECT_EQ(grooves->model()->indexOf(0, 0).data(CatalogueListModel::CompletionTextRole).toString(), expected);
    // The fraction role is not truncated: 2 of 3 gives about 0.667.
    EXPECT_NEAR(grooves->model()->indexOf(0, 0).data(CatalogueListModel::CompletionFractionRole).toFloat(),
                2.0f / float(subGenre.patterns.size()), 1e-6);
}

// Coordination and rudiments show their completion as the grooves do.
TEST_F(CatalogueLists, ThePracticeListShowsCompletionAndFollowsIt) {
    auto* practice = open<PracticeViewController>();
    const SubGenre& rudiments = catalogue().genres.at(K::practiceGenreOffset + 1).subGenres.at(0);
    EXPECT_EQ(practice->model()->indexOf(1, 0).data(CatalogueListModel::CompletionTextRole).toString(),
              QStringLiteral("0%"));
    QSignalSpy resets(practice->model(), &QAbstractItemModel::modelReset);
    // Completing every rudiment must read 100%, and the accessible text ends with the same figure.
    for (const Pattern& pattern : rudiments.patterns)
        progress.setComplete(pattern, true);
    emit progress.completionChanged();
    EXPECT_EQ(resets.count(), 1);
    const QModelIndex row = practice->model()->indexOf(1, 0);
    EXPECT_EQ(row.data(CatalogueListModel::CompletionTextRole).toString(), QStringLiteral("100%"));
    EXPECT_TRUE(row.data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("100% complete")));
    // The table's item delegate must be the completion cell, which draws the bar from these roles.
    auto* delegate = qobject_cast<CompletionTableViewCell*>(practice->tableView()->itemDelegate());
    EXPECT_NE(delegate, nullptr) << "the rows draw the completion bar";
}

TEST_F(CatalogueLists, PatternRowsShowDifficultyAndCompletedMark) {
    auto* hits = open<HitsViewController>();
    const Pattern& pattern = catalogue().genres.at(4).subGenres.first().patterns.first();
    progress.setComplete(pattern, true);
    emit progress.completionChanged();
    const QModelIndex row = hits->model()->index(0, 0);
    EXPECT_TRUE(row.data(CatalogueListModel::CompletedRole).toBool());
    // The image name is difficulty followed by the pattern's difficulty number, for instance
    // difficulty3 for difficulty 3.
    EXPECT_EQ(row.data(CatalogueListModel::DifficultyImageRole).toString(),
              QStringLiteral("difficulty") + QString::number(pattern.difficulty));
    // Only the completed pattern is marked; its neighbour in row 1 stays unmarked.
    EXPECT_FALSE(hits->model()->index(1, 0).data(CatalogueListModel::CompletedRole).toBool());
    EXPECT_TRUE(row.data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("completed")));
}

TEST_F(CatalogueLists, ChoosingASubGenrePushesItsPatternsWithTheGenreName) {
    struct Case {
        bool practice;
        int genre;
        QString expectedGenreName;
    };
    // The grooves case expects the genre's own name; the practice case expects the fixed name
    // Practice instead.
    const Case cases[] = {
        {false, 2, catalogue().genres.at(2).name()},
        {true, int(K::practiceGenreOffset) + 1, QStringLiteral("Practice")},
    };
    for (const Case& c : cases) {
        ListViewController* list = c.practice ? static_cast<ListViewController*>(open<PracticeViewController>())
                                              : static_cast<ListViewController*>(open<GroovesViewController>());
        // Practice sections count from K::practiceGenreOffset, so genre offset + 1 is section 1;
        // groove sections are the genre numbers themselves.
        const int section = c.practice ? c.genre - int(K::practiceGenreOffset) : c.genre;
        list->selectRow(list->model()->indexOf(section, 1));
        ASSERT_EQ(stack->count(), 2);
        auto* patterns = qobject_cast<PatternsViewController*>(stack->topScreen());
        ASSERT_NE(patterns, nullptr);
        const SubGenre& subGenre = catalogue().genres.at(c.genre).subGenres.at(1);
        // Pointer identity: the pushed list holds the catalogue's own sub-genre, not a copy.
        EXPECT_EQ(patterns->subGenre, &subGenre);
        EXPECT_EQ(patterns->genreName, c.expectedGenreName);
        // The title is checked only after settle(), once the pushed screen has finished appearing.
        settle();
        EXPECT_EQ(patterns->title(), subGenre.name());
        EXPECT_EQ(patterns->model()->rowCount(), subGenre.patterns.size());
    }
}

// A shown list has the keys and a current row: no click first.
TEST_F(CatalogueLists, TheKeyboardOpensTheCurrentRow) {
    auto* hits = open<HitsViewController>();
    QTreeView* table = hits->tableView();
    // The table has focus and starts on row 0, so Down then Return opens row 1 without any click.
    EXPECT_EQ(stack->focusWidget(), table);
    EXPECT_EQ(table->currentIndex(), hits->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(stack->count(), 2);
    const auto shown = LessonScreens::shown(stack->topScreen());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pattern, &catalogue().genres.at(4).subGenres.first().patterns.at(1));
    EXPECT_FALSE(shown->isFavorites);
    // A lesson pushed from the list hides the bottom bar.
    EXPECT_TRUE(stack->topScreen()->hidesBottomBarWhenPushed());
}

TEST_F(CatalogueLists, APushedListTakesTheKeysFromTheListBehind) {
    auto* grooves = open<GroovesViewController>();
    EXPECT_EQ(stack->focusWidget(), grooves->tableView());
    // In the grooves tree the current index is the first sub-genre row under the first header, so
    // Return opens a list at once.
    EXPECT_EQ(grooves->tableView()->currentIndex(), grooves->model()->indexOf(0, 0)) << "a row, not a header";
    QTest::keyClick(grooves->tableView(), Qt::Key_Return);
    ASSERT_EQ(stack->count(), 2);
    settle();
    auto* patterns = qobject_cast<ListViewController*>(stack->topScreen());
    ASSERT_NE(patterns, nullptr);
    // After the push, focus moves to the new list's table, which has a current row of its own.
    EXPECT_EQ(stack->focusWidget(), patterns->tableView());
    EXPECT_TRUE(patterns->tableView()->currentIndex().isValid());
}

// In the dark appearance the difficulty bars stay red and the outlines turn
// light; inverting the picture made the bars cyan.
TEST(DifficultyPictures, StayRedOnADarkBackground) {
    const auto path = Bundle::pathForResource(QStringLiteral("difficulty3"), QStringLiteral("png"));
    ASSERT_TRUE(path.has_value());
    const QImage light(*path);
    ASSERT_FALSE(light.isNull());
    const QImage dark = RowDelegate::forDarkBackground(light);
    int red = 0;
    int outline = 0;
    for (int y = 0; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x) {
            const QColor before = light.pixelColor(x, y);
            const QColor after = dark.pixelColor(x, y);
            // Mostly transparent pixels are skipped; saturated pixels count as bar and must keep a
            // hue within 20 degrees of red, and the rest count as outline and must be lighter than
            // mid grey.
            if (before.alpha() < 128)
                continue;
            if (before.hslSaturation() > 80) {
                ++red;
                EXPECT_TRUE(after.hslHue() < 20 || after.hslHue() > 340) << x << "," << y;
            } else {
                ++outline;
                EXPECT_GT(after.lightness(), 127) << x << "," << y;
            }
        }
    // Both counts above zero prove the picture has both kinds of pixel, so neither check passed
    // vacuously.
    EXPECT_GT(red, 0);
    EXPECT_GT(outline, 0);
}

class Favorites : public CatalogueLists {
protected:
    // The favourites are the first three patterns of the first sub-genre, stored before the list
    // opens so it starts with three rows.
    void SetUp() override {
        const auto& patterns = catalogue().genres.at(0).subGenres.at(0).patterns;
        entries = {patterns.at(0).identifier, patterns.at(1).identifier, patterns.at(2).identifier};
        progress.setFavorites(entries);
        favorites = open<FavoritesViewController>();
    }

    QStringList entries;
    FavoritesViewController* favorites = nullptr;
};

TEST_F(Favorites, DeletingWritesAtOnceAndAnnouncesLater) {
    QSignalSpy announced(&progress, &ProgressStore::favoritesChanged);
    // Each pass deletes the current row 0: with remaining 2, entries.mid(1) leaves the last two
    // identifiers, then one, then none.
    for (int remaining = 2; remaining >= 0; --remaining) {
        favorites->tableView()->setFocus();
        favorites->tableView()->setCurrentIndex(favorites->model()->index(0, 0));
        QTest::keyClick(favorites->tableView(), Qt::Key_Delete);
        // The store and the shown rows change at once, while favoritesChanged waits for the
        // callback scheduled at 0.4 s.
        EXPECT_EQ(progress.favorites(), entries.mid(3 - remaining));
        EXPECT_EQ(favorites->model()->rowCount(), remaining);
        EXPECT_EQ(announced.count(), 0) << "announced only after 0.4 s";
        EXPECT_EQ(scheduler.delays(), std::vector<double>{0.4});
        // Running the scheduler emits the announcement once, and the list then rebuilds
        // favoritesArray from the store.
        scheduler.runAll();
        ASSERT_EQ(announced.count(), 1);
        announced.clear();
        // Rebuilt from the store.
        EXPECT_EQ(favorites->favoritesArray, entries.mid(3 - remaining));
        EXPECT_EQ(favorites->model()->rowCount(), remaining);
    }
}

TEST_F(Favorites, ReorderingStoresTheShownOrderWithoutAnnouncing) {
    QSignalSpy announced(&progress, &ProgressStore::favoritesChanged);
    // moveRow(0, 2) turns a, b, c into b, c, a and writes that order straight to the store.
    favorites->moveRow(0, 2);
    const QStringList afterFirst{entries[1], entries[2], entries[0]};
    EXPECT_EQ(progress.favorites(), afterFirst);
    EXPECT_EQ(favorites->favoritesArray, afterFirst);
    EXPECT_EQ(favorites->model()->index(2, 0).data().toString(),
              catalogue().patternNamed(entries[0])->name());

    // Ctrl+Up moves the current row one place up.
    favorites->tableView()->setFocus();
    favorites->tableView()->setCurrentIndex(favorites->model()->index(2, 0));
    // Ctrl+Up from row 2 swaps it with row 1: b, c, a becomes b, a, c, and the current row follows
    // to 1.
    QTest::keyClick(favorites->tableView(), Qt::Key_Up, Qt::ControlModifier);
    const QStringList afterSecond{entries[1], entries[0], entries[2]};
    EXPECT_EQ(progress.favorites(), afterSecond);
    EXPECT_EQ(favorites->tableView()->currentIndex().row(), 1);
    // Reordering neither emits favoritesChanged nor schedules any delayed work.
    EXPECT_EQ(announced.count(), 0);
    EXPECT_TRUE(scheduler.pending.empty());
}

TEST_F(Favorites, ADroppedRowMovesLikeAKeyboardMove) {
    // The view hands a drop over as the model's drop: row 0 dropped into the gap before row 3.
    CatalogueListModel* model = favorites->model();
    std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(0, 0)}));
    ASSERT_TRUE(dragged);
    // Dropping at row 3, after the last of the three rows, gives b, c, a, the same result as
    // moveRow(0, 2).
    EXPECT_TRUE(model->canDropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {}));
    model->dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {});
    EXPECT_EQ(progress.favorites(), (QStringList{entries[1], entries[2], entries[0]}));
    // Nothing from outside the list is taken.
    QMimeData text;
    text.setText(QStringLiteral("01Basic Rock Beat"));
    // Plain text data, even text like a pattern identifier, is refused, so only the model's own
    // drag data can be dropped.
    EXPECT_FALSE(model->canDropMimeData(&text, Qt::CopyAction, 0, 0, {}));
}

TEST_F(Favorites, AnEntryThatNamesNothingIsAnInertRow) {
    // An identifier that no pattern has comes first, ahead of a real one.
    progress.setFavorites({QStringLiteral("No Such Pattern"), entries[0]});
    emit progress.favoritesChanged();
    ASSERT_EQ(favorites->model()->rowCount(), 2);
    const QModelIndex inert = favorites->model()->index(0, 0);
    // The row exists but has no record and no display text, and selecting it pushes nothing.
    EXPECT_FALSE(inert.data(CatalogueListModel::HasRecordRole).toBool());
    EXPECT_FALSE(inert.data(Qt::DisplayRole).isValid());
    favorites->selectRow(inert);
    EXPECT_EQ(stack->count(), 1);

    favorites->selectRow(favorites->model()->index(1, 0));
    ASSERT_EQ(stack->count(), 2);
    const auto shown = LessonScreens::shown(stack->topScreen());
    ASSERT_TRUE(shown);
    // Opened from favourites, the lesson screen is marked as such.
    EXPECT_TRUE(shown->isFavorites);
    EXPECT_EQ(shown->pattern, catalogue().patternNamed(entries[0]));
}

TEST_F(CatalogueLists, ATextSizeChangeReloadsTwoSecondsLater) {
    auto* grooves = open<GroovesViewController>();
    QSignalSpy resets(grooves->model(), &QAbstractItemModel::modelReset);
    QFont bigger = grooves->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    grooves->setFont(bigger);
    // A font change does not reload at once.
    EXPECT_EQ(resets.count(), 0);
    // Instead a reload is scheduled, and the first pending delay must be 2.0 s.
    ASSERT_FALSE(scheduler.pending.empty());
    EXPECT_EQ(scheduler.pending.front().first, 2.0);
    scheduler.runAll();
    EXPECT_GE(resets.count(), 1);
}

} // namespace
} // namespace quintavo
