#include "MainWindow.h"

#include "HelpWindows.h"
#include "LessonScreens.h"
#include "SceneDelegate.h"
#include "SettingsDialog.h"
#include "ShellContext.h"
#include "ShellKeys.h"

#include "journal/screen/JournalViewController.h"
#include "lesson/PracticeClickMenu.h"

#include "platform/Console.h"
#include "platform/DeploymentSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/MessageBar.h"
#include "platform/widgets/Screen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace quintavo {

namespace {

// A titled group inside a menu, standing for one of the design's inline
// menus: a section separator carrying the group's identifier, then its actions.
QAction* addGroup(QMenu* menu, const QString& identifier, const QString& title = {}) {
    QAction* section = title.isEmpty() ? menu->addSeparator() : menu->addSection(title);
    section->setObjectName(identifier);
    return section;
}

// The actions of a group: those after its section up to the next separator.
void replaceGroup(QMenu* menu, QAction* section, const QList<QAction*>& actions) {
    QList<QAction*> all = menu->actions();
    qsizetype at = all.indexOf(section);
    if (at < 0)
        return;
    QAction* before = nullptr;
    for (qsizetype i = at + 1; i < all.size(); ++i) {
        if (all.at(i)->isSeparator()) {
            before = all.at(i);
            break;
        }
        menu->removeAction(all.at(i));
    }
    menu->insertActions(before, actions);
}

} // namespace

MainWindow::MainWindow(SceneDelegate* scene) : scene(scene) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Quintavo"));
    setMinimumSize(560, 480);
    buildMenus();
    connect(scene, &SceneDelegate::activeLessonChanged, this, &MainWindow::rebuildMenus);
}

MainWindow::~MainWindow() = default;

void MainWindow::setRootScreen(Screen* screen) {
    root = screen;
    // The bar pushes the screen down instead of covering its navigation bar.
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(messageBar());
    layout->addWidget(screen, 1);
    setCentralWidget(frame);
}

MessageBar* MainWindow::messageBar() {
    if (messages == nullptr)
        messages = new MessageBar(this);
    return messages;
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    const QString bundle = DeploymentSettings::shared().bundleIdentifier;

    appMenu = bar->addMenu(QStringLiteral("&Quintavo"));
    appMenu->setObjectName(QStringLiteral("Application"));
    QAction* about = appMenu->addAction(tr("About Quintavo"));
    about->setObjectName(QStringLiteral("About"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MainWindow::about);
    patternSection = addGroup(appMenu, QStringLiteral("Pattern.Controls"));
    preferencesSection = addGroup(appMenu, QString());
    QAction* preferences = appMenu->addAction(tr("Preferences"));
    preferences->setObjectName(QStringLiteral("Preferences"));
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, [this] { settings(); });
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(tr("Quit Quintavo"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // Where a File menu would be: the player commands.
    playMenu = bar->addMenu(tr("&Player"));
    playMenu->setObjectName(bundle + QStringLiteral(".menus.playerMenu"));
    playerSection = addGroup(playMenu, QStringLiteral("Player"));

    // The "Practice" popup's settings, for both players, beside their commands.
    clickMenu = new PracticeClickMenu(scene->shellContext().store, this);
    bar->addMenu(clickMenu);

    shownMenu = bar->addMenu(tr("&View"));
    shownMenu->setObjectName(QStringLiteral("View"));
    viewSection = addGroup(shownMenu, QStringLiteral("View.Controls"));
    shownMenu->addSeparator();
    QAction* journal = shownMenu->addAction(tr("Practice Journal"));
    journal->setObjectName(QStringLiteral("PracticeJournal"));
    journal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    connect(journal, &QAction::triggered, this, [this] {
        if (root && scene->shellContext().journal != nullptr)
            JournalViewController::present(root, *scene->shellContext().journal);
    });

    // Any catalogue lesson can become the start of a groove of the user's own.
    editCopy = shownMenu->addAction(tr("Edit a Copy in My Grooves"));
    editCopy->setObjectName(QStringLiteral("EditCopy"));
    editCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(editCopy, &QAction::triggered, this, [this] { scene->editCopyOfActiveLesson(); });
    connect(shownMenu, &QMenu::aboutToShow, this, [this] { editCopy->setEnabled(scene->canEditCopyOfActiveLesson()); });

    aidMenu = bar->addMenu(tr("&Help"));
    aidMenu->setObjectName(QStringLiteral("Help"));
    QAction* shortcuts = aidMenu->addAction(tr("Keyboard Shortcuts"));
    shortcuts->setObjectName(QStringLiteral("KeyboardShortcuts"));
    shortcuts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    connect(shortcuts, &QAction::triggered, this, [this] { ShortcutsDialog::showFor(this, menuBar()); });
    QAction* guide = aidMenu->addAction(tr("Quintavo Guide"));
    guide->setObjectName(QStringLiteral("Guide"));
    guide->setShortcut(QKeySequence::HelpContents);
    connect(guide, &QAction::triggered, this, [this] { GuideDialog::showFor(this); });
    aidMenu->addSeparator();
    QAction* aboutAgain = aidMenu->addAction(tr("About Quintavo"));
    aboutAgain->setObjectName(QStringLiteral("HelpAbout"));
    connect(aboutAgain, &QAction::triggered, this, &MainWindow::about);
}

void MainWindow::rebuildMenus() {
    // The menus hold the active lesson's own commands: one QAction serves
    // its key and its entry. A lesson that is no longer active takes its
    // commands back, so that its keys work within it alone.
    PlayerCommands* active = nullptr;
    if (Screen* lesson = scene->activeLesson())
        active = LessonScreens::commands(lesson);
    if (menuCommands && menuCommands != active)
        menuCommands->setWindowWide(false);
    menuCommands = active;
    if (active != nullptr)
        active->setWindowWide(true);
    replaceGroup(appMenu, patternSection, active != nullptr ? active->pattern() : QList<QAction*>{});
    replaceGroup(playMenu, playerSection, active != nullptr ? active->player() : QList<QAction*>{});
    replaceGroup(shownMenu, viewSection, active != nullptr ? active->view() : QList<QAction*>{});
    // A menu with nothing to offer stays in the bar, greyed; View always
    // offers the practice journal.
    playMenu->setEnabled(active != nullptr && !active->player().isEmpty());
    editCopy->setEnabled(scene->canEditCopyOfActiveLesson());
}

void MainWindow::settings() {
    SettingsDialog::showFor(this, scene->shellContext());
}

void MainWindow::about() {
    AboutDialog::showFor(this, scene->shellContext());
}

void MainWindow::restoreRememberedGeometry() {
    const QString stored = scene->shellContext().store.object(ShellKey::windowGeometry).toString();
    if (!stored.isEmpty())
        restoreGeometry(QByteArray::fromBase64(stored.toLatin1()));
}

QSize MainWindow::fittingSize(QSize preferred, QSize minimum, const QRect& available) {
    // A title bar and borders, whatever the window manager draws.
    constexpr int frameWidth = 16;
    constexpr int frameHeight = 48;
    const QSize room(available.width() - frameWidth, available.height() - frameHeight);
    return preferred.boundedTo(room).expandedTo(minimum);
}

void MainWindow::fitToScreen(QSize preferred) {
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown == nullptr) {
        resize(preferred);
        return;
    }
    const QRect available = shown->availableGeometry();
    resize(fittingSize(preferred, minimumSize(), available));
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}

void MainWindow::rememberGeometry() {
    scene->shellContext().store.setValue(ShellKey::windowGeometry, QString::fromLatin1(saveGeometry().toBase64()));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        emit widthChanged(event->size().width());
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // For the start-up benchmark: one line once the first frame is on screen.
    // Widgets paint synchronously while the first expose is handled, so a task
    // posted from there runs after that paint.
    if (!firstFrameWatched && qEnvironmentVariableIsSet("QUINTAVO_REPORT_FIRST_FRAME") && windowHandle()) {
        firstFrameWatched = true;
        windowHandle()->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [] { consoleLine(std::string_view("First frame painted")); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    rememberGeometry();
    QMainWindow::closeEvent(event);
}

} // namespace quintavo
