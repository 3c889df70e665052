// The program: start-up, then one window built by the shell. The wide
// layout's lesson column starts with the catalogue's first pattern unless
// --pattern names another (by display name or identifier, as on the command
// line).
#include "Program.h"
#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/Localization.h"
#include "platform/Console.h"
#include "practice/ClickSettings.h"
#include "shell/LaunchOptions.h"
#include "shell/MainWindow.h"
#include "shell/SceneDelegate.h"
#include "shell/ShellContext.h"
#include "shell/ShellKeys.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // The command line is read before QApplication opens a display, so that
    // --help, --version and a mistaken option answer on a terminal without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const quintavo::LaunchDecision decision = quintavo::parseLaunchOptions(arguments);
    if (!decision.options) {
        std::fputs(decision.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(decision.standardError.toLocal8Bit().constData(), stderr);
        return decision.exitStatus;
    }
    const quintavo::LaunchOptions& options = *decision.options;
    // The engine's detail lines (every bar, the sound font's bytes) only when asked for.
    quintavo::setConsoleDetail(options.verbose);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintavo"));
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setDesktopFileName(QStringLiteral("app.quintavo.Quintavo"));
    quintavo::installTranslations(application);

    quintavo::Program program(application, {options.midiInput, {}, {}, options.appearance});
    quintavo::ShellContext& context = program.shellContext();
    if (options.leftHanded)
        quintavo::ClickSettings(context.store).setLeftHanded(true);

    const quintavo::Pattern* pattern = nullptr;
    if (!options.pattern.isEmpty()) {
        pattern = context.catalogue.patternNamed(options.pattern);
        if (pattern == nullptr) {
            std::fprintf(stderr, "quintavo: no pattern named \"%s\" (quintavo-cli list shows them all)\n",
                         qPrintable(options.pattern));
            return 2;
        }
    }

    quintavo::SceneDelegate scene(
        context, quintavo::SceneDelegate::idiomFrom(
                     options.idiom, context.store.object(quintavo::ShellKey::deviceIdiom).toString()));
    scene.setInitialPattern(pattern);
    // The window shows a problem with the stored settings (one met at
    // start-up, before there was a window, or later) in its message bar,
    // where it stays until dismissed; the console has every occurrence.
    scene.setUp();
    return QApplication::exec();
}
