#include "platform/KeyValueStore.h"
#include "platform/widgets/Localization.h"
#include "progress/ProgressStore.h"
#include "shell/AppDelegate.h"
#include "shell/SceneDelegate.h"
#include "shell/ShellContext.h"
#include "shell/ShellKeys.h"

#include <QApplication>

// The program: start-up, then one window built by the shell.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintavo"));
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setDesktopFileName(QStringLiteral("app.quintavo.Quintavo"));
    quintavo::installTranslations(application);

    quintavo::ShellContext& context = quintavo::ShellContext::standard();
    quintavo::AppDelegate::didFinishLaunching(application, context.progress, context.store);

    quintavo::SceneDelegate scene(
        context, quintavo::SceneDelegate::idiomFrom(QApplication::arguments(),
                                                    context.store.object(quintavo::ShellKey::deviceIdiom).toString()));
    scene.setUp();
    return application.exec();
}
