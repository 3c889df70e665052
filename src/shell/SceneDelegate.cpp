/*
 * Builds one window's two layouts and moves the live screens between them. setUp creates the
 * MainWindow and a TabContainer holding one NavigationStack per section; unless the idiom is
 * phone, it also creates a SplitViewController whose compact column is that same tab container.
 * For the automatic idiom, width changes drive collapse and expand, and splitViewWillCollapse and
 * splitViewWillExpand then carry the stacked lists and the lesson screen from the columns into the
 * selected tab or back. Navigation changes, tab selection and layout switches all emit
 * activeLessonChanged, so listeners can re-read activeLesson, which editCopyOfActiveLesson also
 * uses to pick the lesson it copies.
 */
#include "SceneDelegate.h"

#include "LessonScreens.h"
#include "ListViewController.h"
#include "MainWindow.h"
#include "MyGroovesViewController.h"
#include "NewsletterPrompt.h"
#include "SectionScreens.h"
#include "ShellContext.h"
#include "ShellKeys.h"
#include "SidebarViewController.h"

#include "catalogue/DataStore.h"
#include "catalogue/UserGrooveIdentity.h"
#include "grooveeditor/GrooveLibrary.h"
#include "grooveeditor/GrooveOfLesson.h"
#include "platform/Bundle.h"
#include "platform/KeyValueStore.h"
#include "platform/StoreProblems.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/TabContainer.h"

namespace quintavo {

namespace {

// The five tabs, in section order: title and symbol (or picture).
TabItem tabItem(int section) {
    // The int is cast to Section, and each case fills the title, a symbol name, an optional
    // size-and-weight pair and the section number as the item's tag; an int that matches no
    // Section falls through to the default-constructed item at the end.
    switch (Section(section)) {
    case Section::grooves:
        return {SceneDelegate::tr("Grooves"), QStringLiteral("music.note"), {17.0, SymbolWeight::bold}, {}, section};
    case Section::practice:
        return {SceneDelegate::tr("Practice"), QStringLiteral("graduationcap.fill"), {}, {}, section};
    case Section::technique: {
        TabItem item{SceneDelegate::tr("Technique"), {}, {}, {}, section};
        // The technique tab prefers the bundled PNG picture and falls back to a symbol only when
        // the bundle has no such file, so the tab always gets some icon.
        if (const auto picture = Bundle::pathForResource(QStringLiteral("tabbar-icon-technique-selected"),
                                                         QStringLiteral("png")))
            item.image = QIcon(*picture);
        else
            item.symbolName = QStringLiteral("hand.raised.fill");
        return item;
    }
    case Section::hits:
        return {SceneDelegate::tr("Hits"), QStringLiteral("target"), {20.0, SymbolWeight::regular}, {}, section};
    case Section::favorites:
        return {SceneDelegate::tr("Favorites"), QStringLiteral("star.fill"), {}, {}, section};
    case Section::myGrooves:
        return {SceneDelegate::tr("My Grooves"), QStringLiteral("square.grid.3x3.fill"), {}, {}, section};
    }
    return {};
}

} // namespace

// The context is held by reference, so the ShellContext must outlive this delegate; the launch
// counter is built from the context's store and schedule.
SceneDelegate::SceneDelegate(ShellContext& context, LayoutIdiom idiom, QObject* parent)
    : QObject(parent), context(context), idiom(idiom), launches(context.store, context.schedule) {}

// sceneWindow is a QPointer, so a window that was already destroyed reads as null here and the
// delete does nothing.
SceneDelegate::~SceneDelegate() {
    delete sceneWindow;
}

// A non-empty command-line value always wins, even an unknown one: ("phone", "desktop") gives
// phone, ("", "pad") gives desktop, and ("tablet", "phone") gives automatic.
LayoutIdiom SceneDelegate::idiomFrom(const QString& commandLineIdiom, const QString& storedIdiom) {
    const QString choice = commandLineIdiom.isEmpty() ? storedIdiom : commandLineIdiom;
    if (choice == QLatin1String("phone"))
        return LayoutIdiom::phone;
    if (choice == QLatin1String("desktop") || choice == QLatin1String("pad"))
        return LayoutIdiom::desktop;
    return LayoutIdiom::automatic;
}

MainWindow* SceneDelegate::setUp(bool show, std::optional<QSize> size) {
    // Without a pattern asked for, the lesson shown last opens again.
    if (initialPattern == nullptr)
        initialPattern = context.catalogue.patternNamed(context.store.object(ShellKey::lastLesson).toString());
    // An explicit size is applied as given, otherwise the preferred size is fitted to the screen;
    // restoreRememberedGeometry runs later and can replace either.
    sceneWindow = new MainWindow(this);
    if (size)
        sceneWindow->resize(*size);
    else
        sceneWindow->fitToScreen(preferredWindowSize);

    tabs = new TabContainer();
    tabs->setObjectName(QStringLiteral("TabBarController"));
    // Each section's list screen becomes the root of its own stack, and each stack is watched so
    // that pushes and pops re-announce the active lesson.
    for (int section = 0; section < sectionCount; ++section) {
        auto* stack = new NavigationStack(makeSectionScreen(context, section));
        tabs->addTab(stack, tabItem(section));
        watchNavigation(stack);
    }
    connect(tabs, &TabContainer::selectedIndexChanged, this, &SceneDelegate::activeLessonChanged);

    Screen* root = tabs;
    // With the phone idiom the tabs are the window's root; otherwise the split view becomes the
    // root and holds the tabs as its compact column.
    if (idiom != LayoutIdiom::phone) {
        split = new SplitViewController();
        split->setPrimaryColumn(new SidebarViewController(context, split));
        split->setSupplementaryColumn(makeSectionScreen(context, int(Section::grooves)));
        // The lesson column opens the initial pattern, not as a favourite, or the catalogue's
        // first pattern when none was asked for.
        split->setSecondaryColumn(initialPattern ? LessonScreens::make(context, *initialPattern, false)
                                                 : LessonScreens::makeWithFirstPattern(context));
        split->setCompactColumn(tabs);
        split->setDelegate(this);
        connect(split, &SplitViewController::secondaryColumnChanged, this, &SceneDelegate::activeLessonChanged);
        // The list column can be replaced, for example by sidebar selection, so each new one is
        // watched again; Qt::UniqueConnection keeps a stack that is watched twice from getting two
        // connections.
        connect(split, &SplitViewController::supplementaryColumnChanged, this,
                [this] { watchNavigation(split->supplementaryColumn()); });
        watchNavigation(split->supplementaryColumn());
        root = split;
    }
    sceneWindow->setRootScreen(root);
    sceneWindow->restoreRememberedGeometry();

    if (split) {
        // Applying the current width here lets a window that opens narrow collapse at once, and
        // appStartup is still true for that first collapse.
        if (idiom == LayoutIdiom::automatic)
            windowWidthChanged(sceneWindow->width());
        // A window that starts wide had no start-up collapse to skip: the first
        // collapse the user makes by narrowing it keeps what was shown.
        if (!split->isCollapsed())
            appStartup = false;
    }
    // A window that starts narrow shows the lesson over the first tab.
    if (initialPattern && (!split || split->isCollapsed())) {
        // The cast is sound because the loop above made every tab a NavigationStack; index 0 is
        // the grooves section.
        Screen* lesson = LessonScreens::make(context, *initialPattern, false);
        lesson->setHidesBottomBarWhenPushed(true);
        qobject_cast<NavigationStack*>(tabs->screenAt(0))->push(lesson, false);
    }
    // Connected only after the initial layout is settled, so from here on the layout follows live
    // resizing.
    connect(sceneWindow, &MainWindow::widthChanged, this, [this](int width) { windowWidthChanged(width); });
    sceneWindow->rebuildMenus();
    if (show) {
        sceneWindow->show();
        // A settings file that could not be read or written is told once, in
        // the window's message bar, where it stays until dismissed; also when
        // it happened before the window.
        QPointer<MainWindow> window = sceneWindow;
        // A problem with the stored settings or the journal stays in the
        // window's message bar until dismissed, also one met before there
        // was a window.
        if (context.problems)
            context.problems->listen(sceneWindow, [window](const StoreProblem& problem) {
                // Once the window is destroyed the QPointer reads null, and the problem is dropped
                // instead of being shown.
                if (window)
                    window->messageBar()->showMessage(problem.userText);
            });
        // Only a shown window counts a launch, so setUp(false, …) leaves the launch count
        // untouched.
        countLaunch();
    }
    return sceneWindow;
}

SidebarViewController* SceneDelegate::sidebar() const {
    return split ? qobject_cast<SidebarViewController*>(split->primaryColumn()) : nullptr;
}

Screen* SceneDelegate::rootScreen() const {
    if (split)
        return split;
    return tabs;
}

// Takes a plain QObject, so a column that is not a NavigationStack only triggers the emit; the
// emit happens even then, so listeners re-read the active lesson after any column change.
void SceneDelegate::watchNavigation(QObject* stack) {
    if (auto* navigation = qobject_cast<NavigationStack*>(stack))
        connect(navigation, &NavigationStack::topScreenChanged, this, &SceneDelegate::activeLessonChanged,
                Qt::UniqueConnection);
    emit activeLessonChanged();
}

// For example, at width 899 an automatic window collapses (899 < 900) and at 900 it expands; the
// signal fires only when the state actually changes, not on every resize.
void SceneDelegate::windowWidthChanged(int width) {
    if (!split || idiom != LayoutIdiom::automatic)
        return;
    const bool collapse = width < compactWidthThreshold;
    if (collapse != split->isCollapsed()) {
        split->setCollapsed(collapse);
        emit activeLessonChanged();
    }
}

// In the wide layout the lesson column is returned as it is; in the narrow one a lesson counts
// only when it is on top of the selected tab, so a list on top gives null.
Screen* SceneDelegate::activeLesson() const {
    if (split && !split->isCollapsed())
        return split->secondaryColumn();
    if (!tabs)
        return nullptr;
    auto* stack = qobject_cast<NavigationStack*>(tabs->selectedScreen());
    Screen* top = stack ? stack->topScreen() : nullptr;
    return top && LessonScreens::isLesson(top) ? top : nullptr;
}

// Copying needs a groove library and a shown pattern whose identifier is not a user groove's, so
// the user's own grooves are never offered for copying.
bool SceneDelegate::canEditCopyOfActiveLesson() const {
    const auto shown = LessonScreens::shown(activeLesson());
    return context.grooves != nullptr && shown && shown->pattern != nullptr &&
           !isUserGrooveIdentifier(shown->pattern->identifier);
}

std::optional<QString> SceneDelegate::editCopyOfActiveLesson() {
    if (!canEditCopyOfActiveLesson())
        return std::nullopt;
    const Pattern& lesson = *LessonScreens::shown(activeLesson())->pattern;
    GrooveLibrary& grooves = *context.grooves;
    // The requested name is "<lesson name> copy" passed through the store's freeName; a failed
    // conversion carries its error into added, so the single check below covers both the
    // conversion and the add.
    const Result<ImportedGroove> copy = grooveOfLesson(lesson, grooves.store().freeName(tr("%1 copy").arg(lesson.name())));
    const Result<QString> added = copy ? grooves.add(copy->groove) : Result<QString>(copy.error());
    if (!added) {
        if (sceneWindow)
            sceneWindow->messageBar()->showMessage(added.error().reason);
        return std::nullopt;
    }
    // A successful copy that comes with conversion notes reports them as a notice naming the new
    // groove and its source.
    if (sceneWindow && !copy->notes.isEmpty())
        sceneWindow->messageBar()->showMessage(
            tr("\"%1\" is a copy of \"%2\": %3").arg(*added, lesson.name(), copy->notes.join(QStringLiteral("; "))),
            MessageKind::notice);
    // The copy opens where the user's grooves are listed.
    const int section = int(Section::myGrooves);
    NavigationStack* stack = nullptr;
    // In the wide layout, choosing the sidebar item can replace the list column, so the column is
    // read only after that choice; in the narrow layout the tab is popped to its root so that the
    // list sits on top.
    if (split && !split->isCollapsed()) {
        if (SidebarViewController* bar = sidebar())
            bar->didSelectItem(section);
        stack = split->supplementaryColumn();
    } else if (tabs) {
        tabs->setSelectedIndex(section);
        stack = qobject_cast<NavigationStack*>(tabs->selectedScreen());
        if (stack)
            stack->popToRoot(false);
    }
    // The editor opens only when the stack's root really is the My Grooves list; the name is
    // returned either way.
    if (auto* list = stack ? qobject_cast<MyGroovesViewController*>(stack->rootScreen()) : nullptr) {
        list->selectName(*added);
        MyGroovesViewController::openEditor(list, context, *added);
    }
    emit activeLessonChanged();
    return *added;
}

void SceneDelegate::countLaunch() {
    // The newsletter callback checks that the delegate still exists before using it; the review
    // callback does not touch the delegate.
    QPointer<SceneDelegate> self(this);
    launches.countLaunch(
        [self] {
            if (self)
                self->newsletter();
        },
        [] { requestReview(); });
}

void SceneDelegate::newsletter() {
    if (Screen* root = rootScreen())
        presentNewsletterPrompt(root);
}

void SceneDelegate::splitViewWillCollapse() {
    // The first collapse during start-up is skipped: the narrow start in setUp already put the
    // initial lesson on the first tab.
    if (appStartup) {
        appStartup = false;
        return;
    }
    if (!split || !tabs)
        return;
    // The tabs take over what the columns showed: the section, the lists
    // opened in it and the lesson screen itself, still playing.
    SidebarViewController* bar = sidebar();
    // A sidebar with no selection reports a negative row, which is clamped to 0, so the grooves
    // tab is chosen.
    tabs->setSelectedIndex(bar ? std::max(0, bar->selectedRow()) : 0);
    auto* stack = qobject_cast<NavigationStack*>(tabs->selectedScreen());
    if (stack == nullptr)
        return;
    // The tab is emptied down to its root, then the lists stacked above the list column's root
    // move onto it in their original order.
    stack->popToRoot(false);
    if (NavigationStack* lists = split->supplementaryColumn())
        for (Screen* list : lists->takeAboveRoot())
            stack->push(list, false);
    Screen* lesson = split->secondaryColumn();
    const auto shown = LessonScreens::shown(lesson);
    if (shown && shown->pattern) {
        // The lesson is flagged as moving for the whole swap and push, and the flag is cleared
        // only once the screen sits on the tab's stack.
        LessonScreens::setMoving(lesson, true);
        // The columns keep a lesson screen of their own for when they return.
        split->swapSecondaryColumn(LessonScreens::make(context, *shown->pattern, shown->isFavorites));
        lesson->setHidesBottomBarWhenPushed(true);
        stack->push(lesson, false);
        LessonScreens::setMoving(lesson, false);
    }
    emit activeLessonChanged();
}

void SceneDelegate::splitViewWillExpand() {
    if (!split || !tabs)
        return;
    // The columns take over what the tab showed: its section, its lists and
    // its lesson screen, still playing.
    const int selected = tabs->selectedIndex();
    auto* stack = qobject_cast<NavigationStack*>(tabs->selectedScreen());
    QList<Screen*> above;
    Screen* lesson = nullptr;
    // The lesson moves only when it is on top and above the root (count > 1), so a root screen
    // never leaves its stack.
    if (stack != nullptr && LessonScreens::isLesson(stack->topScreen()) && stack->count() > 1) {
        lesson = stack->topScreen();
        LessonScreens::setMoving(lesson, true);
    }
    if (stack != nullptr)
        above = stack->takeAboveRoot();
    // takeAboveRoot also returned the lesson as its last element; removing it keeps the lesson off
    // the list column, since it goes to the lesson column instead.
    if (lesson != nullptr)
        above.removeLast();
    // The sidebar is first selected and then told of the selection, so the list column shows the
    // tab's section before the lists are pushed onto it.
    if (auto* bar = qobject_cast<SidebarViewController*>(split->primaryColumn()); bar && !bar->sections().isEmpty()) {
        bar->selectItem(selected);
        bar->didSelectItem(selected);
    }
    // Without a list column there is nothing to own the taken lists, so they are deleted.
    if (NavigationStack* lists = split->supplementaryColumn())
        for (Screen* list : above)
            lists->push(list, false);
    else
        qDeleteAll(above);
    if (lesson != nullptr) {
        lesson->setHidesBottomBarWhenPushed(false);
        // The swap returns the lesson screen the columns had kept while collapsed; it is released
        // with deleteLater, not deleted immediately.
        if (Screen* standIn = split->swapSecondaryColumn(lesson))
            standIn->deleteLater();
        LessonScreens::setMoving(lesson, false);
    }
    emit activeLessonChanged();
}

} // namespace quintavo
