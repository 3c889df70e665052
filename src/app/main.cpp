// The program: one window with the lesson screen. The catalogue's first
// pattern opens unless --pattern names another (by display name or
// identifier, as on the command line).
#include "catalogue/DataStore.h"
#include "lesson/LessonViewController.h"
#include "platform/StoreProblems.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/Localization.h"
#include "progress/ProgressStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quintavo"));
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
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
    parser.addOption(patternOption);
    parser.addOption(idiomOption);
    parser.process(application);

    quintavo::ProgressStore::standard().registerDefaultSettings();

    const quintavo::Pattern* pattern = nullptr;
    if (parser.isSet(patternOption)) {
        const QString name = parser.value(patternOption);
        pattern = quintavo::DataStore::shared().patternNamed(name);
        if (pattern == nullptr) {
            std::fprintf(stderr, "quintavo: no pattern named \"%s\" (quintavo-cli list shows them all)\n",
                         qPrintable(name));
            return 2;
        }
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Quintavo"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* lesson = new quintavo::LessonViewController;
    if (pattern != nullptr)
        lesson->pattern = *pattern;
    layout->addWidget(lesson);
    window.resize(1280, 800);
    window.show();
    // A problem with the stored settings (one met at start-up, before there
    // was a window, or later) shows once per kind as a HUD; the console has
    // every occurrence. Started from the event loop, so the window is laid
    // out and the HUD centred on it.
    QTimer::singleShot(0, &window, [&window] {
        quintavo::StoreProblems::shared().listen(&window, [&window](const quintavo::StoreProblem& problem) {
            quintavo::Hud::show(&window, problem.userText, quintavo::HudAnimation::failure,
                                {.drawMilliseconds = 350, .holdMilliseconds = 4000, .fadeMilliseconds = 400});
        });
    });
    return QApplication::exec();
}
