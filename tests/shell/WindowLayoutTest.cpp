/*
 * Checks how the main window arranges its screens: the phone idiom gets tabs, a wide window gets a
 * sidebar, list and lesson in a split view, and a narrow one collapses that split into tabs.
 * Crossing the width switch moves the very same list and lesson screens between the two layouts
 * instead of building new ones. The fixture's setUp builds a SceneDelegate at a given width, shows
 * it, settles events and runs the scheduled steps; resizeTo changes only the width, with 700
 * collapsed and 1280 wide in these tests. Also covered: the first window's size, the choice of
 * idiom, and the menu bar with its help and settings windows.
 */
#include "ShellFixture.h"

#include "shell/HelpWindows.h"
#include "shell/FavoritesViewController.h"
#include "shell/GroovesViewController.h"
#include "shell/HitsViewController.h"
#include "shell/LessonScreens.h"
#include "shell/MainWindow.h"
#include "shell/SceneDelegate.h"
#include "shell/SettingsDialog.h"
#include "shell/SidebarViewController.h"

#include "lesson/LessonViewController.h"
#include "lesson/PlayerCommands.h"
#include "lesson/TempoField.h"
#include "platform/DeploymentSettings.h"
#include "platform/widgets/NavigationStack.h"

#include <QMenu>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeView>

namespace quintavo {
namespace {

// setUp may be called twice in one test; assigning a new SceneDelegate to scene destroys the
// previous one.
class WindowLayout : public ShellFixture {
protected:
    // Sets a window up at the given width and shows it.
    void setUp(int width, LayoutIdiom idiom = LayoutIdiom::automatic) {
        scene = std::make_unique<SceneDelegate>(context, idiom);
        // Removed so that no geometry saved earlier in the same store is present when the window
        // is set up at the requested size.
        store.remove(QStringLiteral("windowGeometry"));
        scene->setUp(false, QSize(width, 700))->show();
        settle();
        // Runs the steps the screens scheduled while setting up; without this they would stay
        // pending in the fixture's scheduler.
        scheduler.runAll();
    }

    void resizeTo(int width) {
        // The height stays at 700, so only the width decides collapsing; settle lets the layout
        // respond to the new size.
        scene->window()->resize(width, 700);
        settle();
    }

    // The list screen on top of the list column.
    template <class List> List* listColumn() const {
        NavigationStack* column = scene->splitViewController()->supplementaryColumn();
        // Returns null when there is no list column or when its top screen is not of the requested
        // type, since qobject_cast fails then.
        return column ? qobject_cast<List*>(column->topScreen()) : nullptr;
    }

    NavigationStack* selectedTab() const {
        return qobject_cast<NavigationStack*>(scene->tabBarController()->selectedScreen());
    }

    const Pattern& firstPattern() const { return catalogue().genres.at(0).subGenres.at(0).patterns.at(0); }
    // The rows of the Hits list match these patterns one to one: selecting row n in that list is
    // expected to show hit(n).
    const Pattern& hit(int row) const { return catalogue().genres.at(4).subGenres.at(0).patterns.at(row); }

    std::unique_ptr<SceneDelegate> scene;
};

TEST(FirstWindow, FitsTheScreensAvailableAreaWithItsFrame) {
    struct Case {
        QRect available;
        QSize expected;
    };
    const QSize preferred = SceneDelegate::preferredWindowSize;
    const QSize minimum(560, 480);
    // With the preferred size of 1280 by 800, the frame costs 16 pixels of width and 48 of height.
    // So 1280x800 available gives 1264x752, and 1366x740 keeps the preferred width but drops to
    // 740 - 48 = 692 high. The offset of 30 changes nothing: 800x570 gives 784x522. 640x480 would
    // give 432 high, but the minimum height of 480 holds.
    const std::vector<Case> cases{
        {QRect(0, 0, 1920, 1050), preferred},         // room to spare
        {QRect(0, 0, 1366, 740), QSize(1280, 692)},   // a laptop with a panel: the height gives way
        {QRect(0, 0, 1280, 800), QSize(1264, 752)},   // exactly the preferred size: the frame must fit too
        {QRect(0, 30, 800, 570), QSize(784, 522)},    // a small screen
        {QRect(0, 0, 640, 480), QSize(624, 480)},     // never below the window's minimum height
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindow::fittingSize(preferred, minimum, c.available), c.expected) << c.available.width();
}

TEST_F(WindowLayout, APhoneGetsTheTabsAndAWideWindowTheThreeColumns) {
    // The phone idiom gets tabs even at 1280, so the idiom overrides the width; each tab's tag
    // equals its index.
    setUp(1280, LayoutIdiom::phone);
    EXPECT_EQ(scene->rootScreen(), scene->tabBarController());
    EXPECT_EQ(scene->splitViewController(), nullptr);
    EXPECT_EQ(scene->tabBarController()->count(), 6);
    const QStringList titles{"Grooves", "Practice", "Technique", "Hits", "Favorites", "My Grooves"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(scene->tabBarController()->itemAt(i).title, titles.at(i));
        EXPECT_EQ(scene->tabBarController()->itemAt(i).tag, i);
    }

    // A second set-up with the automatic idiom at the same width gets the split view, with the
    // first pattern already in the lesson column.
    setUp(1280);
    SplitViewController* split = scene->splitViewController();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(scene->rootScreen(), split);
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_NE(listColumn<GroovesViewController>(), nullptr);
    const auto shown = LessonScreens::shown(split->secondaryColumn());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pattern, &firstPattern());
    EXPECT_LE(split->primaryColumn()->maximumWidth(), 240);
    const auto* sidebar = scene->sidebar();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->sections().size(), 6);
    EXPECT_EQ(sidebar->sections().at(2), (SidebarItem{QStringLiteral("Technique"), QStringLiteral("hand.raised.fill")}));
}

TEST_F(WindowLayout, ChoosingAPatternChangesTheLessonInPlaceOrPushesWhenCollapsed) {
    setUp(1280);
    scene->sidebar()->didSelectItem(3);
    auto* hits = listColumn<HitsViewController>();
    ASSERT_NE(hits, nullptr);
    Screen* lesson = scene->splitViewController()->secondaryColumn();
    // In the wide layout a choice swaps the pattern inside the existing lesson screen; the list
    // column's stack stays at one screen.
    hits->selectRow(hits->model()->index(2, 0));
    EXPECT_EQ(scene->splitViewController()->secondaryColumn(), lesson) << "the same lesson screen is reused";
    EXPECT_EQ(LessonScreens::shown(lesson)->pattern, &hit(2));
    EXPECT_EQ(scene->splitViewController()->supplementaryColumn()->count(), 1) << "nothing pushed";

    resizeTo(700);
    // Runs whatever the collapse scheduled before the tab layout is inspected.
    scheduler.runAll();
    ASSERT_TRUE(scene->splitViewController()->isCollapsed());
    NavigationStack* tab = selectedTab();
    ASSERT_NE(tab, nullptr);
    // The collapse may leave a lesson pushed, so popping to the root first makes the selection
    // below push onto the list alone, giving a count of 2.
    tab->popToRoot(false);
    auto* tabList = qobject_cast<HitsViewController*>(tab->rootScreen());
    ASSERT_NE(tabList, nullptr);
    tabList->selectRow(tabList->model()->index(1, 0));
    ASSERT_EQ(tab->count(), 2);
    EXPECT_EQ(LessonScreens::shown(tab->topScreen())->pattern, &hit(1));
    EXPECT_TRUE(tab->topScreen()->hidesBottomBarWhenPushed());
    EXPECT_EQ(LessonScreens::shown(lesson)->pattern, &hit(2)) << "the hidden lesson column is left alone";
}

// In the wide layout the list marks the row of the lesson beside it, and a
// list the sidebar's keys bring up leaves the keys in the sidebar.
TEST_F(WindowLayout, TheLessonBesideTheListKeepsItsRowMarkedAndTheSidebarItsKeys) {
    setUp(1280);
    auto* sidebarList = scene->sidebar()->findChild<QAbstractItemView*>();
    ASSERT_NE(sidebarList, nullptr);
    sidebarList->setFocus();
    // Selecting a sidebar section must not move the focus out of the sidebar list that had it.
    scene->sidebar()->didSelectItem(3);
    settle();
    EXPECT_EQ(scene->window()->focusWidget(), sidebarList);
    auto* hits = listColumn<HitsViewController>();
    ASSERT_NE(hits, nullptr);
    hits->selectRow(hits->model()->index(2, 0));
    const QModelIndexList marked{hits->model()->index(2, 0)};
    EXPECT_EQ(hits->tableView()->selectionModel()->selectedRows(), marked);
    // The marked row has to survive a reload of the list's data as well as the selection itself.
    hits->reloadData();
    EXPECT_EQ(hits->tableView()->selectionModel()->selectedRows(), marked);
}

TEST_F(WindowLayout, TheStartUpCollapseDoesNothing) {
    setUp(700);
    ASSERT_TRUE(scene->splitViewController()->isCollapsed());
    // A window that starts narrow is already collapsed and out of its start-up phase; the first
    // tab is selected and no lesson has been pushed onto it.
    EXPECT_FALSE(scene->isAppStartup());
    EXPECT_EQ(scene->tabBarController()->selectedIndex(), 0);
    EXPECT_EQ(selectedTab()->count(), 1) << "no lesson pushed at start-up";
}

TEST_F(WindowLayout, CollapsingShowsTheSidebarSectionWithTheLessonPushed) {
    setUp(1280);
    scene->sidebar()->didSelectItem(3);
    auto* hits = listColumn<HitsViewController>();
    hits->selectRow(hits->model()->index(4, 0));

    Screen* lesson = scene->splitViewController()->secondaryColumn();
    resizeTo(700);
    // Sidebar section 3 becomes tab 3, and the collapse pushes the lesson onto that tab's stack.
    EXPECT_EQ(scene->tabBarController()->selectedIndex(), 3);
    NavigationStack* tab = selectedTab();
    ASSERT_EQ(tab->count(), 2);
    const auto shown = LessonScreens::shown(tab->topScreen());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pattern, &hit(4));
    EXPECT_FALSE(shown->isFavorites);
    EXPECT_TRUE(tab->topScreen()->hidesBottomBarWhenPushed());
    EXPECT_EQ(scene->activeLesson(), tab->topScreen());
    EXPECT_EQ(tab->topScreen(), lesson) << "the lesson screen itself moves, and with it its playback";
}

TEST_F(WindowLayout, CrossingTheSwitchBothWaysKeepsTheListsAndTheLessonScreen) {
    setUp(1280);
    scene->sidebar()->didSelectItem(0);
    auto* grooves = listColumn<GroovesViewController>();
    ASSERT_NE(grooves, nullptr);
    // Row 0 under the first top-level row: choosing a style opens its list, which raises the list
    // column's stack to two screens.
    grooves->selectRow(grooves->model()->index(0, 0, grooves->model()->index(0, 0)));
    settle();
    NavigationStack* lists = scene->splitViewController()->supplementaryColumn();
    ASSERT_EQ(lists->count(), 2) << "a style's list is open";
    Screen* styleList = lists->topScreen();
    auto* lesson = qobject_cast<LessonViewController*>(scene->splitViewController()->secondaryColumn());
    ASSERT_NE(lesson, nullptr);
    // Raising the tempo changes the label, so an identical label after both crossings shows that
    // the lesson was not rebuilt.
    lesson->commands().action(LessonCommand::incrementTempo)->trigger();
    const QString tempo = lesson->tempoLabel->text();

    resizeTo(700);
    NavigationStack* tab = selectedTab();
    // Collapsed, the tab holds the root list, the style list and the lesson; expanding again puts
    // them back into the two columns and leaves the tab with its root only.
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->screens().at(1), styleList);
    EXPECT_EQ(tab->topScreen(), lesson);

    resizeTo(1280);
    EXPECT_EQ(selectedTab()->count(), 1);
    lists = scene->splitViewController()->supplementaryColumn();
    ASSERT_EQ(lists->count(), 2);
    EXPECT_EQ(lists->topScreen(), styleList);
    EXPECT_EQ(scene->splitViewController()->secondaryColumn(), lesson);
    EXPECT_EQ(lesson->tempoLabel->text(), tempo) << "nothing was set up again";
    EXPECT_FALSE(lesson->hidesBottomBarWhenPushed());
}

TEST_F(WindowLayout, ExpandingKeepsTheFavoritesLessonAndItsFlag) {
    // Set before the window is built, so the Favorites list has this hit as its row 0.
    progress.setFavorites({hit(1).identifier});
    setUp(700);
    scene->tabBarController()->setSelectedIndex(4);
    NavigationStack* tab = selectedTab();
    auto* favorites = qobject_cast<FavoritesViewController*>(tab->rootScreen());
    ASSERT_NE(favorites, nullptr);
    settle();
    favorites->selectRow(favorites->model()->index(0, 0));
    ASSERT_EQ(tab->count(), 2);

    resizeTo(1280);
    EXPECT_FALSE(scene->splitViewController()->isCollapsed());
    // Expanding selects the matching sidebar row, 4 like the tab, and keeps the lesson marked as
    // opened from Favorites.
    EXPECT_EQ(scene->sidebar()->selectedRow(), 4);
    EXPECT_NE(listColumn<FavoritesViewController>(), nullptr);
    const auto shown = LessonScreens::shown(scene->splitViewController()->secondaryColumn());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pattern, &hit(1));
    EXPECT_TRUE(shown->isFavorites);
}

TEST_F(WindowLayout, ForcedDesktopNeverCollapses) {
    // The desktop idiom keeps three columns even at 700 and 600 wide, where the automatic idiom
    // would collapse.
    setUp(700, LayoutIdiom::desktop);
    EXPECT_FALSE(scene->splitViewController()->isCollapsed());
    resizeTo(600);
    EXPECT_FALSE(scene->splitViewController()->isCollapsed());
}

TEST_F(WindowLayout, TheIdiomComesFromTheCommandLineThenTheSetting) {
    struct Case {
        QString commandLine;
        QString stored;
        LayoutIdiom expected;
    };
    const Case cases[] = {
        {{}, {}, LayoutIdiom::automatic},
        {QStringLiteral("phone"), {}, LayoutIdiom::phone},
        {{}, QStringLiteral("phone"), LayoutIdiom::phone},
        {QStringLiteral("desktop"), QStringLiteral("phone"), LayoutIdiom::desktop},
        {{}, QStringLiteral("tv"), LayoutIdiom::automatic},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneDelegate::idiomFrom(c.commandLine, c.stored), c.expected) << c.commandLine.toStdString();
}

TEST_F(WindowLayout, TheMenuBarHoldsOnlyTheDesignedMenus) {
    setUp(1280);
    QMenuBar* bar = scene->window()->menuBar();
    QStringList titles;
    for (QAction* menu : bar->actions())
        titles << menu->text().remove(QLatin1Char('&'));
    // The "Practice" popup's settings have a menu of their own beside the player's.
    EXPECT_EQ(titles, (QStringList{"Quintavo", "Player", "Practice", "View", "Help"}));
    EXPECT_EQ(scene->window()->practiceMenu()->objectName(), QStringLiteral("Practice"));
    EXPECT_EQ(scene->window()->playerMenu()->objectName(),
              DeploymentSettings::shared().bundleIdentifier + QStringLiteral(".menus.playerMenu"));

    // Each entry by what it is: a group by its identifier, one of the
    // lesson's own commands by its title, anything else by its name.
    PlayerCommands* lessonCommands = LessonScreens::commands(scene->activeLesson());
    ASSERT_NE(lessonCommands, nullptr);
    // Separators are named by "|" plus their object name, the lesson's commands by their text, and
    // any other action by its object name.
    auto entries = [lessonCommands](QMenu* menu) {
        QStringList names;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                names << QStringLiteral("|") + action->objectName();
            else if (lessonCommands->all().contains(action))
                names << QStringLiteral("lesson: ") + action->text();
            else
                names << action->objectName();
        }
        return names;
    };
    QAction* preferences = nullptr;
    for (QAction* action : scene->window()->applicationMenu()->actions())
        if (action->objectName() == QLatin1String("Preferences"))
            preferences = action;
    // About, the pattern commands, Preferences.
    EXPECT_EQ(entries(scene->window()->applicationMenu()).mid(0, 6),
              (QStringList{"About", "|Pattern.Controls", "lesson: Mark as Completed", "lesson: Add to Favorites", "|",
                           "Preferences"}));
    EXPECT_EQ(entries(scene->window()->playerMenu()),
              (QStringList{"|Player", "lesson: Play", "lesson: Increment Tempo", "lesson: Decrement Tempo",
                           "lesson: Left Hand", "lesson: Left Foot", "lesson: Right Foot", "lesson: Right Hand",
                           "lesson: Bass", "lesson: Metronome"}));
    // The menus hold the lesson's own actions, which leave the screen
    // meanwhile so that each key has one owner.
    EXPECT_EQ(scene->window()->playerMenu()->actions().mid(1), lessonCommands->player());
    for (QAction* action : lessonCommands->all())
        EXPECT_FALSE(scene->activeLesson()->actions().contains(action)) << action->text().toStdString();
    // The lesson's five view commands, then the practice journal and the
    // copy of the lesson into the user's grooves.
    EXPECT_EQ(entries(scene->window()->viewMenu()).size(), 9);
    EXPECT_EQ(entries(scene->window()->viewMenu()).first(), QStringLiteral("|View.Controls"));
    EXPECT_EQ(entries(scene->window()->viewMenu()).mid(7),
              (QStringList{QStringLiteral("PracticeJournal"), QStringLiteral("EditCopy")}));
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->text(), QStringLiteral("Preferences"));
    EXPECT_EQ(preferences->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));

    preferences->trigger();
    // Preferences opens a separate SettingsDialog window rather than presenting a screen over the
    // root.
    EXPECT_EQ(scene->rootScreen()->presentedScreen(), nullptr) << "the settings are no sheet";
    auto* settings = scene->window()->findChild<SettingsDialog*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isWindow());
    EXPECT_TRUE(settings->isVisible());
    settings->close();
    settle();
}

// Help holds the shortcuts list, read from the menus' own actions, the guide
// and About.
TEST_F(WindowLayout, TheHelpMenuListsEveryShortcutShowsTheGuideAndAbout) {
    setUp(1280);
    QStringList entries;
    for (QAction* action : scene->window()->helpMenu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(entries, (QStringList{"Keyboard Shortcuts", "Quintavo Guide", "|", "About Quintavo"}));

    const QList<ShortcutRow> rows = shortcutRows(scene->window()->menuBar());
    const auto find = [&rows](const QString& command) {
        for (const ShortcutRow& row : rows)
            if (row.command == command)
                return row;
        // A command that isn't found yields an empty row, so the checks below fail by comparison
        // instead of reading past the list.
        return ShortcutRow{};
    };
    EXPECT_EQ(find(QStringLiteral("Preferences")).keys, QKeySequence(Qt::CTRL | Qt::Key_Comma).toString(QKeySequence::NativeText));
    EXPECT_EQ(find(QStringLiteral("Practice Journal")).menu, QStringLiteral("View"));
    // Every command in the menus with a key is listed, the lesson's too.
    int withKeys = 0;
    // findChildren also returns nested menus. Each action with a key counts once per menu that
    // holds it; separators and submenu entries are excluded.
    for (QMenu* menu : scene->window()->menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            withKeys += !action->isSeparator() && action->menu() == nullptr && !action->shortcut().isEmpty();
    EXPECT_EQ(rows.size(), withKeys);
    EXPECT_FALSE(find(QStringLiteral("Play")).keys.isEmpty());

    // The help menu's order is the shortcuts, the guide, a separator and About, hence indexes 0, 1
    // and 3.
    scene->window()->helpMenu()->actions().at(0)->trigger();
    auto* shortcuts = scene->window()->findChild<ShortcutsDialog*>();
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_NE(shortcuts->list()->currentItem(), nullptr) << "the arrow keys work at once";
    shortcuts->close();

    scene->window()->helpMenu()->actions().at(1)->trigger();
    auto* guide = scene->window()->findChild<GuideDialog*>();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("Quintavo guide")));
    guide->close();

    scene->window()->helpMenu()->actions().at(3)->trigger();
    EXPECT_NE(scene->window()->findChild<AboutDialog*>(), nullptr);
    settle();
}

TEST_F(WindowLayout, TheGearOfAnyListOpensTheSettings) {
    setUp(1280);
    auto* grooves = listColumn<GroovesViewController>();
    ASSERT_NE(grooves, nullptr);
    // Each list's bar has a single right item, the gear, and triggering it must open a visible
    // settings window.
    ASSERT_EQ(grooves->rightItems().size(), 1);
    grooves->rightItems().first()->trigger();
    auto* settings = scene->window()->findChild<SettingsDialog*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    settings->close();
    settle();
}

} // namespace
} // namespace quintavo
