// The typical road through the real program in a real X window (run under
// xvfb-run): Grooves → a sub-genre → a pattern → play through FluidSynth's
// file driver → the kit lights → stop → mark completed → the sub-genre's
// percentage changes → add to favourites → the Favorites list shows it.
// Every step is checked through the widgets, and every wait is for an event.
#include "app/Program.h"
#include "shell/CatalogueListModel.h"
#include "shell/FavoritesViewController.h"
#include "shell/GroovesViewController.h"
#include "shell/MainWindow.h"
#include "shell/PatternsViewController.h"
#include "shell/SceneDelegate.h"
#include "shell/ShellContext.h"
#include "shell/SidebarViewController.h"

#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "lesson/LessonViewController.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/ProgressStore.h"

#include "EventLoopWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Runs the event loop until the condition holds; the limit only ends a
// broken run, it is not a timing assumption.
template <class Condition> bool waitFor(Condition condition) {
    return test::waitUntil(condition, 20000);
}

void clickRow(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    QApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

template <class List> List* listColumn(SceneDelegate& scene) {
    NavigationStack* column = scene.splitViewController()->supplementaryColumn();
    return column ? qobject_cast<List*>(column->topScreen()) : nullptr;
}

QAction* menuCommand(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

TEST(TypicalRoad, BrowsePlayMarkAndKeepAFavorite) {
    // The program as a user starts it, with a journal in a folder of its own.
    QTemporaryDir journalFolder;
    Program program(*qApp, {{}, journalFolder.filePath(QStringLiteral("journal.sqlite")), {}, {}});
    ShellContext& context = program.shellContext();
    SceneDelegate scene(context, LayoutIdiom::automatic);
    MainWindow* window = scene.setUp(true, QSize(1280, 800));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_FALSE(scene.splitViewController()->isCollapsed());

    // Grooves → the first sub-genre.
    auto* grooves = listColumn<GroovesViewController>(scene);
    ASSERT_NE(grooves, nullptr);
    const SubGenre& subGenre = context.catalogue.genres.at(0).subGenres.at(0);
    const QModelIndex subGenreRow = grooves->model()->indexOf(0, 0);
    ASSERT_EQ(subGenreRow.data().toString(), subGenre.name());
    const QString percentBefore = subGenreRow.data(CatalogueListModel::CompletionTextRole).toString();
    EXPECT_EQ(percentBefore, QStringLiteral("0%"));
    clickRow(grooves->tableView(), subGenreRow);
    PatternsViewController* patterns = nullptr;
    ASSERT_TRUE(waitFor([&] { return (patterns = listColumn<PatternsViewController>(scene)) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return patterns->isVisible() && patterns->model()->rowCount() > 0; }));

    // → the second pattern, shown in the lesson column.
    const Pattern& pattern = subGenre.patterns.at(1);
    clickRow(patterns->tableView(), patterns->model()->index(1, 0));
    auto* lesson = qobject_cast<LessonViewController*>(scene.splitViewController()->secondaryColumn());
    ASSERT_NE(lesson, nullptr);
    ASSERT_TRUE(waitFor([&] { return lesson->pattern.identifier == pattern.identifier; }));

    // Play: the kit lights up as hits are heard.
    bool playing = false;
    QObject::connect(lesson, &LessonViewController::playbackStateChanged, [&](bool state) { playing = state; });
    QTest::mouseClick(lesson->playButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return playing; }));
    ASSERT_TRUE(waitFor([&] { return !(lesson->drumSetView->animator().flags() == DrumSetFlags{}); }))
        << "no piece of the kit lit";

    // Stop.
    QTest::mouseClick(lesson->playButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !playing; }));
    EXPECT_EQ(lesson->playButtonSymbol(), QStringLiteral("play.fill"));

    // Mark completed, from the menu bar's pattern commands.
    QMenu* applicationMenu = window->applicationMenu();
    QAction* complete = menuCommand(applicationMenu, QStringLiteral("Mark as Completed"));
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(complete->isEnabled());
    complete->trigger();
    ASSERT_TRUE(waitFor([&] { return context.progress.isComplete(pattern); }));

    // Back to Grooves: the sub-genre's percentage moved.
    patterns->navigateBack();
    ASSERT_TRUE(waitFor([&] { return (grooves = listColumn<GroovesViewController>(scene)) != nullptr; }));
    const QString expected = QString::number(100 / subGenre.patterns.size()) + QLatin1Char('%');
    ASSERT_TRUE(waitFor([&] {
        return grooves->model()->indexOf(0, 0).data(CatalogueListModel::CompletionTextRole).toString() == expected;
    }));

    // Add to favourites with its key, then the Favorites section shows it.
    QAction* favorite = menuCommand(applicationMenu, QStringLiteral("Add to Favorites"));
    ASSERT_NE(favorite, nullptr);
    favorite->trigger();
    ASSERT_TRUE(waitFor([&] { return context.progress.isFavorite(pattern); }));
    QListView* sidebar = scene.sidebar()->collectionView();
    clickRow(sidebar, sidebar->model()->index(4, 0));
    FavoritesViewController* favorites = nullptr;
    ASSERT_TRUE(waitFor([&] { return (favorites = listColumn<FavoritesViewController>(scene)) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return favorites->isVisible() && favorites->model()->rowCount() == 1; }));
    EXPECT_EQ(favorites->model()->index(0, 0).data().toString(), pattern.name());
}

} // namespace
} // namespace quintavo
