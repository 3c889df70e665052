/*
 * Turns the command line into a LaunchDecision without printing or exiting. Help and version fill
 * standardOutput; any mistake sets exit status 2 with a message on standardError; otherwise the
 * options are filled in. Qt's own options are registered hidden, so they are accepted and left for
 * Qt. The checks run in order: parse errors, help, version, stray arguments, allowed values, then
 * non-blank names.
 */
#include "LaunchOptions.h"

#include "platform/BuildInfo.h"
#include "sound/LibraryVersions.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace quintavo {

namespace {

// The options QGuiApplication and QApplication take out of the arguments
// themselves; they are accepted here, unlisted, so that they reach Qt.
const char* const qtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                          "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                          "display", "style", "stylesheet"};
// These are Qt's options that take no value.
const char* const qtFlags[] = {"reverse", "widgetcount"};

// Pairs an option with the only values it accepts, for the check after parsing.
struct Choice {
    const QCommandLineOption* option;
    QStringList allowed;
};

} // namespace

LaunchDecision parseLaunchOptions(const QStringList& arguments) {
    // Messages name the program by the first argument's file name. For example,
    // "/usr/bin/quintavo" gives "quintavo".
    const QString program =
        arguments.isEmpty() ? QStringLiteral("quintavo") : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // Single-dash words parse as long options, so "-pattern x" equals "--pattern x" and Qt's
    // single-dash style such as "-platform xcb" is understood.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Drum lessons with an animated kit."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Show the version and exit."));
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
    const QCommandLineOption verboseOption(QStringList{QStringLiteral("verbose")},
                                           QStringLiteral("Also print the diagnostic console lines."));
    const QCommandLineOption leftHandedOption(
        QStringList{QStringLiteral("left-handed")},
        QStringLiteral("Play left-handed: the kit mirrored, the hands' buttons swapped, the left-handed technique "
                       "videos first (kept for later runs)."));
    for (const QCommandLineOption* option :
         {&helpOption, &versionOption, &patternOption, &idiomOption, &appearanceOption, &midiInputOption,
          &verboseOption, &leftHandedOption})
        parser.addOption(*option);
    for (const char* name : qtOptionsWithValue) {
        // Giving the hidden options a value makes "-platform xcb" consume "xcb", instead of
        // leaving it as a stray argument.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name), QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    LaunchDecision decision;
    // Every mistake ends with a hint naming the help option.
    const auto mistake = [&](const QString& message) {
        decision.exitStatus = 2;
        decision.standardError = program + QStringLiteral(": ") + message + QLatin1Char('\n') +
                                 QStringLiteral("Try '%1 --help' for the options.\n").arg(program);
        return decision;
    };
    // The parser expects the program name first, so an empty list gets one.
    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments))
        return mistake(parser.errorText());
    // Help is checked before version and before the value checks. For example, "--help --idiom
    // tablet" prints help rather than an error.
    if (parser.isSet(helpOption)) {
        // The parser names the program from QCoreApplication, which need not
        // exist yet: the usage line names it from the arguments instead.
        const QString text = parser.helpText();
        decision.standardOutput =
            QStringLiteral("Usage: %1 [options]").arg(program) + text.mid(text.indexOf(QLatin1Char('\n')));
        return decision;
    }
    if (parser.isSet(versionOption)) {
        decision.standardOutput = QStringLiteral("Quintavo %1 (%2)\n")
                                      .arg(QString::fromLatin1(BuildInfo::version),
                                           QString::fromLatin1(BuildInfo::buildNumber)) +
                                  libraryVersionLines();
        return decision;
    }
    // Any positional argument is refused, and only the first is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return mistake(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    const Choice choices[] = {
        {&idiomOption, {QStringLiteral("phone"), QStringLiteral("desktop")}},
        {&appearanceOption, {QStringLiteral("light"), QStringLiteral("dark")}},
    };
    for (const Choice& choice : choices) {
        if (!parser.isSet(*choice.option))
            continue;
        const QString value = parser.value(*choice.option);
        // Values are compared exactly. For example, "--idiom tablet" gives: --idiom takes phone or
        // desktop, not "tablet".
        if (!choice.allowed.contains(value))
            return mistake(QStringLiteral("--%1 takes %2, not \"%3\"")
                               .arg(choice.option->names().first(), choice.allowed.join(QStringLiteral(" or ")),
                                    value));
    }
    for (const QCommandLineOption* named : {&patternOption, &midiInputOption}) {
        // A blank or whitespace-only name is refused, but an accepted name is stored untrimmed.
        if (parser.isSet(*named) && parser.value(*named).trimmed().isEmpty())
            return mistake(QStringLiteral("--%1 needs a name").arg(named->names().first()));
    }

    LaunchOptions options;
    // Options that were not given yield empty strings.
    options.pattern = parser.value(patternOption);
    options.idiom = parser.value(idiomOption);
    options.appearance = parser.value(appearanceOption);
    options.midiInput = parser.value(midiInputOption);
    options.verbose = parser.isSet(verboseOption);
    options.leftHanded = parser.isSet(leftHandedOption);
    decision.options = options;
    return decision;
}

} // namespace quintavo
