// The program: one window with the lesson screen. The catalogue's first
// pattern opens unless --pattern names another (by display name or
// identifier, as on the command line).
#include "catalogue/DataStore.h"
#include "fills_video/FillViewController.h"
#include "lesson/LessonViewController.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/ProgressStore.h"

#include <QApplication>
#include <QCommandLineParser>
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
    quintavo::registerFillsPlayer();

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
    // The lesson screen stands in a navigation stack, whose bar carries its
    // fills, completion, favourite and info buttons.
    layout->addWidget(new quintavo::NavigationStack(lesson));
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
