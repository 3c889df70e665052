// The program: start-up, then one window built by the shell. The wide
// layout's lesson column starts with the catalogue's first pattern unless
// --pattern names another (by display name or identifier, as on the command
// line).
#include "Program.h"
#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "platform/StoreProblems.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/Localization.h"
#include "shell/MainWindow.h"
#include "shell/SceneDelegate.h"
#include "shell/ShellContext.h"
#include "shell/ShellKeys.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintavo"));
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setDesktopFileName(QStringLiteral("app.quintavo.Quintavo"));
    quintavo::installTranslations(application);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drum lessons with an animated kit."));
    parser.addHelpOption();
    const QCommandLineOption patternOption(QStringList{QStringLiteral("pattern")},
                                           QStringLiteral("Open the pattern with this name or identifier."),
                                           QStringLiteral("NAME"));
    const QCommandLineOption idiomOption(QStringList{QStringLiteral("idiom")},
                                         QStringLiteral("Lay the program out as on a phone or a desktop."),
                                         QStringLiteral("phone|desktop"));
    const QCommandLineOption appearanceOption(QStringList{QStringLiteral("appearance")},
                                              QStringLiteral("Show the light or the dark appearance."),
                                              QStringLiteral("light|dark"));
    const QCommandLineOption midiInputOption(
        QStringList{QStringLiteral("midi-input")},
        QStringLiteral("Listen to this MIDI input (an electronic kit) instead of the stored choice."),
        QStringLiteral("NAME"));
    parser.addOption(patternOption);
    parser.addOption(idiomOption);
    parser.addOption(appearanceOption);
    parser.addOption(midiInputOption);
    parser.process(application);

    quintavo::Program program(application, {parser.value(midiInputOption), {}, {}});
    quintavo::ShellContext& context = program.shellContext();

    const quintavo::Pattern* pattern = nullptr;
    if (parser.isSet(patternOption)) {
        const QString name = parser.value(patternOption);
        pattern = context.catalogue.patternNamed(name);
        if (pattern == nullptr) {
            std::fprintf(stderr, "quintavo: no pattern named \"%s\" (quintavo-cli list shows them all)\n",
                         qPrintable(name));
            return 2;
        }
    }

    quintavo::SceneDelegate scene(
        context, quintavo::SceneDelegate::idiomFrom(QApplication::arguments(),
                                                    context.store.object(quintavo::ShellKey::deviceIdiom).toString()));
    scene.setInitialPattern(pattern);
    scene.setUp();
    // A problem with the stored settings (one met at start-up, before there
    // was a window, or later) shows once per kind as a HUD; the console has
    // every occurrence. Started from the event loop, so the window is laid
    // out and the HUD centred on it.
    QWidget* window = scene.window();
    quintavo::StoreProblems& problems = program.storeProblems();
    QTimer::singleShot(0, window, [window, &problems] {
        problems.listen(window, [window](const quintavo::StoreProblem& problem) {
            quintavo::Hud::show(window, problem.userText, quintavo::HudAnimation::failure,
                                {.drawMilliseconds = 350, .holdMilliseconds = 4000, .fadeMilliseconds = 400});
        });
    });
    return QApplication::exec();
}
