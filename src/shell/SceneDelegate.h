#pragma once

#include "LaunchCounter.h"
#include "MainWindow.h"
#include "SplitViewController.h"

#include "platform/widgets/TabContainer.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>

namespace quintavo {

class Screen;
struct Pattern;
class SidebarViewController;
struct ShellContext;

// How a window lays itself out: the phone idiom always gets the tab bar, the
// desktop idiom always the three columns; without an override the window's
// width decides and the layout follows live as the window is resized.
enum class LayoutIdiom { automatic, phone, desktop };

// Builds one window: the tab container of the five sections (the narrow
// layout and the split view's compact column) and, unless the idiom is phone,
// the split view with sidebar, list column and lesson column. It keeps the
// two in step when the window collapses into the tabs or expands again, and
// counts the launch when the window shows.
class SceneDelegate : public QObject, public SplitViewDelegate {
    Q_OBJECT

public:
    // Narrower than this, an automatic window uses the tab bar.
    static constexpr int compactWidthThreshold = 900;

    SceneDelegate(ShellContext& context, LayoutIdiom idiom, QObject* parent = nullptr);
    ~SceneDelegate() override;

    // The layout: the command line's choice ("phone", "desktop"; empty when
    // none was given), else the stored setting; anything else is automatic.
    static LayoutIdiom idiomFrom(const QString& commandLineIdiom, const QString& storedIdiom);

    // Creates the window and its layouts at the remembered size, else
    // `size`, else the preferred size as far as the screen has room for it;
    // `show` shows it and then counts the launch.
    MainWindow* setUp(bool show = true, std::optional<QSize> size = std::nullopt);
    static constexpr QSize preferredWindowSize{1280, 800};

    // A pattern to show at once instead of the catalogue's first (--pattern).
    void setInitialPattern(const Pattern* pattern) { initialPattern = pattern; }

    MainWindow* window() const { return sceneWindow; }
    ShellContext& shellContext() const { return context; }
    SplitViewController* splitViewController() const { return split; }
    TabContainer* tabBarController() const { return tabs; }
    SidebarViewController* sidebar() const;
    // The root of the window: the split view, or the tabs on a phone.
    Screen* rootScreen() const;
    bool isAppStartup() const { return appStartup; }

    // The window's width changed; collapses or expands an automatic layout.
    void windowWidthChanged(int width);

    // The lesson screen whose commands the menu bar shows: the lesson column
    // in the wide layout, else the lesson on top of the chosen tab.
    Screen* activeLesson() const;

    void countLaunch();
    void newsletter();

    // "Edit a copy": the active catalogue lesson as a new groove of the
    // user's, opened in the editor under "My Grooves". Its name; nothing
    // when there was no catalogue lesson to copy or the copy failed (the
    // window's message bar says why).
    std::optional<QString> editCopyOfActiveLesson();
    // Whether the active lesson is one of the catalogue's, so it can be copied.
    bool canEditCopyOfActiveLesson() const;

    void splitViewWillCollapse() override;
    void splitViewWillExpand() override;

signals:
    void activeLessonChanged();

private:
    void watchNavigation(QObject* stack);

    ShellContext& context;
    LayoutIdiom idiom;
    QPointer<MainWindow> sceneWindow;
    QPointer<SplitViewController> split;
    QPointer<TabContainer> tabs;
    bool appStartup = true;
    const Pattern* initialPattern = nullptr;
    LaunchCounter launches;
};

} // namespace quintavo
