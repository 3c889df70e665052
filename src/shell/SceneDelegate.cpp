#include "SceneDelegate.h"

#include "LessonScreens.h"
#include "ListViewController.h"
#include "MainWindow.h"
#include "NewsletterPrompt.h"
#include "SectionScreens.h"
#include "ShellContext.h"
#include "SidebarViewController.h"

#include "catalogue/DataStore.h"
#include "platform/Bundle.h"
#include "platform/StoreProblems.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/NavigationStack.h"
#include "platform/widgets/TabContainer.h"

namespace quintavo {

namespace {

// The five tabs, in section order: title and symbol (or picture).
TabItem tabItem(int section) {
    switch (Section(section)) {
    case Section::grooves:
        return {SceneDelegate::tr("Grooves"), QStringLiteral("music.note"), {17.0, SymbolWeight::bold}, {}, section};
    case Section::practice:
        return {SceneDelegate::tr("Practice"), QStringLiteral("graduationcap.fill"), {}, {}, section};
    case Section::technique: {
        TabItem item{SceneDelegate::tr("Technique"), {}, {}, {}, section};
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
    }
    return {};
}

} // namespace

SceneDelegate::SceneDelegate(ShellContext& context, LayoutIdiom idiom, QObject* parent)
    : QObject(parent), context(context), idiom(idiom), launches(context.store, context.schedule) {}

SceneDelegate::~SceneDelegate() {
    delete sceneWindow;
}

LayoutIdiom SceneDelegate::idiomFrom(const QString& commandLineIdiom, const QString& storedIdiom) {
    const QString choice = commandLineIdiom.isEmpty() ? storedIdiom : commandLineIdiom;
    if (choice == QLatin1String("phone"))
        return LayoutIdiom::phone;
    if (choice == QLatin1String("desktop") || choice == QLatin1String("pad"))
        return LayoutIdiom::desktop;
    return LayoutIdiom::automatic;
}

MainWindow* SceneDelegate::setUp(bool show, QSize size) {
    sceneWindow = new MainWindow(this);
    sceneWindow->resize(size);

    tabs = new TabContainer();
    tabs->setObjectName(QStringLiteral("TabBarController"));
    for (int section = 0; section < sectionCount; ++section) {
        auto* stack = new NavigationStack(makeSectionScreen(context, section));
        tabs->addTab(stack, tabItem(section));
        watchNavigation(stack);
    }
    connect(tabs, &TabContainer::selectedIndexChanged, this, &SceneDelegate::activeLessonChanged);

    Screen* root = tabs;
    if (idiom != LayoutIdiom::phone) {
        split = new SplitViewController();
        split->setPrimaryColumn(new SidebarViewController(context, split));
        split->setSupplementaryColumn(makeSectionScreen(context, int(Section::grooves)));
        split->setSecondaryColumn(initialPattern ? LessonScreens::make(context, *initialPattern, false)
                                                 : LessonScreens::makeWithFirstPattern(context));
        split->setCompactColumn(tabs);
        split->setDelegate(this);
        connect(split, &SplitViewController::supplementaryColumnChanged, this,
                [this] { watchNavigation(split->supplementaryColumn()); });
        watchNavigation(split->supplementaryColumn());
        root = split;
    }
    if (initialPattern && (!split || split->isCollapsed() || idiom == LayoutIdiom::phone)) {
        Screen* lesson = LessonScreens::make(context, *initialPattern, false);
        lesson->setHidesBottomBarWhenPushed(true);
        qobject_cast<NavigationStack*>(tabs->screenAt(0))->push(lesson, false);
    }
    sceneWindow->setRootScreen(root);
    sceneWindow->restoreRememberedGeometry();

    if (split) {
        if (idiom == LayoutIdiom::automatic)
            windowWidthChanged(sceneWindow->width());
        // A window that starts wide had no start-up collapse to skip: the first
        // collapse the user makes by narrowing it keeps what was shown.
        if (!split->isCollapsed())
            appStartup = false;
    }
    connect(sceneWindow, &MainWindow::widthChanged, this, [this](int width) { windowWidthChanged(width); });
    sceneWindow->rebuildMenus();
    if (show) {
        sceneWindow->show();
        // A settings file that could not be read or written is told once, in
        // the window's message bar, where it stays until dismissed; also when
        // it happened before the window.
        QPointer<MainWindow> window = sceneWindow;
        StoreProblems::shared().listen(sceneWindow, [window](const StoreProblem& problem) {
            if (window)
                window->messageBar()->showMessage(problem.userText);
        });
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

void SceneDelegate::watchNavigation(QObject* stack) {
    if (auto* navigation = qobject_cast<NavigationStack*>(stack))
        connect(navigation, &NavigationStack::topScreenChanged, this, &SceneDelegate::activeLessonChanged,
                Qt::UniqueConnection);
    emit activeLessonChanged();
}

void SceneDelegate::windowWidthChanged(int width) {
    if (!split || idiom != LayoutIdiom::automatic)
        return;
    const bool collapse = width < compactWidthThreshold;
    if (collapse != split->isCollapsed()) {
        split->setCollapsed(collapse);
        emit activeLessonChanged();
    }
}

Screen* SceneDelegate::activeLesson() const {
    if (split && !split->isCollapsed())
        return split->secondaryColumn();
    if (!tabs)
        return nullptr;
    auto* stack = qobject_cast<NavigationStack*>(tabs->selectedScreen());
    Screen* top = stack ? stack->topScreen() : nullptr;
    return top && LessonScreens::isLesson(top) ? top : nullptr;
}

void SceneDelegate::countLaunch() {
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
    if (appStartup) {
        appStartup = false;
        return;
    }
    SidebarViewController* bar = sidebar();
    const int selected = bar ? std::max(0, bar->selectedRow()) : 0;
    const auto shown = split ? LessonScreens::shown(split->secondaryColumn()) : std::nullopt;
    QPointer<TabContainer> container = tabs;
    context.schedule(synchronisationDelay, [this, container, selected, shown] {
        if (!container)
            return;
        container->setSelectedIndex(selected);
        if (auto* stack = qobject_cast<NavigationStack*>(container->selectedScreen())) {
            stack->popToRoot(false);
            if (shown && shown->pattern) {
                Screen* lesson = LessonScreens::make(context, *shown->pattern, shown->isFavorites);
                lesson->setHidesBottomBarWhenPushed(true);
                stack->push(lesson, false);
            }
        }
        emit activeLessonChanged();
    });
}

void SceneDelegate::splitViewWillExpand() {
    if (!tabs)
        return;
    const int selected = tabs->selectedIndex();
    std::optional<LessonScreens::Shown> shown;
    if (auto* stack = qobject_cast<NavigationStack*>(tabs->selectedScreen()))
        shown = LessonScreens::shown(stack->topScreen());
    QPointer<SplitViewController> splitView = split;
    context.schedule(synchronisationDelay, [this, splitView, selected, shown] {
        if (!splitView)
            return;
        if (auto* bar = qobject_cast<SidebarViewController*>(splitView->primaryColumn());
            bar && !bar->sections().isEmpty()) {
            bar->selectItem(selected);
            bar->didSelectItem(selected);
        }
        if (shown && shown->pattern && splitView->secondaryColumn()
            && LessonScreens::isLesson(splitView->secondaryColumn()))
            LessonScreens::show(splitView->secondaryColumn(), *shown->pattern, shown->isFavorites);
        emit activeLessonChanged();
    });
}

} // namespace quintavo
