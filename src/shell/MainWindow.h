#pragma once

#include "lesson/PlayerCommands.h"

#include <QMainWindow>
#include <QPointer>

class QMenu;

namespace quintavo {

class MessageBar;
class SceneDelegate;
class Screen;

// The window of one scene: the root screen as its content and the menu bar.
// The menu bar holds the active lesson's three command lists — the player
// commands where a File menu would be, the view commands in View, the pattern
// commands in the Quintavo menu between "About Quintavo" and "Preferences…" —
// the "Practice" menu of the click settings (the same as the players'
// "Practice" popup), and the Help menu (keyboard shortcuts, guide, About); there are no Edit,
// Format, Services or Toolbar menus.
// Any screen's `settings:` reaches the window, which presents the settings.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(SceneDelegate* scene);
    ~MainWindow() override;

    // The root screen fills the window below the message bar.
    void setRootScreen(Screen* root);
    Screen* rootScreen() const { return root; }

    // Puts the active lesson's commands into the menus.
    void rebuildMenus();

    // Size and position of the last run, when they still fit a screen.
    void restoreRememberedGeometry();
    // Sizes the window to `preferred` or less, so that it and its frame fit
    // the screen's available area, and centres it there.
    void fitToScreen(QSize preferred);
    // The largest size up to `preferred` (no smaller than `minimum`) that
    // fits `available` with room for the window manager's frame.
    static QSize fittingSize(QSize preferred, QSize minimum, const QRect& available);
    void rememberGeometry();

    // Shows the settings in their own window beside this one.
    void settings();
    // Shows the version and the credits in their own window.
    void about();

    QMenu* applicationMenu() const { return appMenu; }
    QMenu* playerMenu() const { return playMenu; }
    QMenu* viewMenu() const { return shownMenu; }
    QMenu* practiceMenu() const { return clickMenu; }
    QMenu* helpMenu() const { return aidMenu; }

    // Messages that matter, above the root screen until the user closes them.
    MessageBar* messageBar();

signals:
    void widthChanged(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();

    SceneDelegate* scene;
    QPointer<Screen> root;
    QMenu* appMenu = nullptr;
    QMenu* playMenu = nullptr;
    QMenu* shownMenu = nullptr;
    QMenu* clickMenu = nullptr;
    QMenu* aidMenu = nullptr;
    QAction* patternSection = nullptr;
    QAction* preferencesSection = nullptr;
    QAction* playerSection = nullptr;
    QAction* viewSection = nullptr;
    QAction* editCopy = nullptr;
    QPointer<PlayerCommands> menuCommands;
    MessageBar* messages = nullptr;
    bool firstFrameWatched = false;
};

} // namespace quintavo
