// What the package installs beside the programs stays true to them: the
// manual pages and the shell completion know every command and option that
// --help shows, --version names the libraries in use, and the desktop files
// pass the validators the software centres use.
#include "CatalogueSummary.h"
#include "catalogue/DataStore.h"
#include "platform/BuildInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <fluidsynth.h>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

const QString cliPath = QStringLiteral(QUINTAVO_CLI_PATH);
const QString appPath = QStringLiteral(QUINTAVO_APP_PATH);

// The sanitizer build of the subsystems below the screens does not build the
// program with its windows; there its cases are left out. Every other build
// builds both programs, so elsewhere a missing one is a failure.
bool programIsBuilt(const QString& program) {
#ifdef QUINTAVO_APP_MAY_BE_MISSING
    if (program == appPath && !QFileInfo::exists(program))
        return false;
#endif
    EXPECT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    return true;
}
const QString sourceDir = QStringLiteral(QUINTAVO_SOURCE_DIR);

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForFinished(60'000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return outcome;
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// "--tempo", "-o": a dash or two and a name, standing on its own (not the
// "-in" of "count-in" nor the "-C" of "Ctrl-C").
const QRegularExpression optionWord(QStringLiteral("(?<![\\w-])(--?[a-z][a-z0-9-]*)"));

QSet<QString> optionsIn(const QString& text) {
    QSet<QString> options;
    for (const QRegularExpressionMatch& match : optionWord.globalMatch(text))
        options.insert(match.captured(1));
    return options;
}

// The commands of the companion's help: the words at the start of its
// two-space-indented lines.
QSet<QString> commandsInHelp(const QString& help) {
    QSet<QString> commands;
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z][a-z-]*)(?= |$)"),
                                                QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : commandLine.globalMatch(help))
        commands.insert(match.captured(1));
    return commands;
}

// The tag lines (the line after ".TP") of a manual page's section, as plain
// text: "\-" read as "-" and font changes dropped.
QStringList tagLines(const QString& page, const QString& section) {
    QStringList tags;
    QString current;
    bool tagNext = false;
    for (QString line : page.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".SH "))) {
            current = line.mid(4).remove(QLatin1Char('"')).trimmed();
            continue;
        }
        if (line.trimmed() == QLatin1String(".TP")) {
            tagNext = true;
            continue;
        }
        if (tagNext && current == section) {
            line.replace(QLatin1String("\\-"), QLatin1String("-"));
            line.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
            tags.append(line);
        }
        tagNext = false;
    }
    return tags;
}

QString listed(const QSet<QString>& words) {
    QStringList sorted(words.begin(), words.end());
    sorted.sort();
    return sorted.join(QLatin1Char(' '));
}

QString cliHelp() {
    const Outcome help = run(cliPath, {QStringLiteral("help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    return help.out;
}

// Every option --help shows has its entry in the manual page's OPTIONS, and
// every entry there is an option --help shows; the same for the companion's
// commands and the page's COMMANDS. A command or option added later fails
// here until its page says what it does.
TEST(ManualPages, DocumentExactlyWhatTheHelpShows) {
    struct Case {
        QString program;
        QStringList helpArguments;
        QString page;
        bool hasCommands;
    };
    const Case cases[] = {
        {appPath, {QStringLiteral("--help")}, QStringLiteral("content/man/quintavo.1.in"), false},
        {cliPath, {QStringLiteral("help")}, QStringLiteral("content/man/quintavo-cli.1.in"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        if (!programIsBuilt(c.program))
            continue;
        const Outcome help = run(c.program, c.helpArguments);
        ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
        const QString page = readText(sourceDir + QLatin1Char('/') + c.page);

        const QSet<QString> shown = optionsIn(help.out);
        const QSet<QString> documented = optionsIn(tagLines(page, QStringLiteral("OPTIONS")).join('\n'));
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(listed(shown - documented), QString()) << "options --help shows that the page lacks";
        EXPECT_EQ(listed(documented - shown), QString()) << "options the page has that --help does not show";

        if (!c.hasCommands)
            continue;
        const QSet<QString> commands = commandsInHelp(help.out);
        QSet<QString> described;
        static const QRegularExpression firstWord(QStringLiteral("^(?:\\.\\w+\\s+)?\"?([a-z][a-z-]*)"));
        for (const QString& tag : tagLines(page, QStringLiteral("COMMANDS")))
            described.insert(firstWord.match(tag).captured(1));
        EXPECT_TRUE(commands.contains(QStringLiteral("summary")) && commands.contains(QStringLiteral("help")))
            << listed(commands).toStdString();
        EXPECT_EQ(listed(commands - described), QString()) << "commands --help shows that the page lacks";
        EXPECT_EQ(listed(described - commands), QString()) << "commands the page has that --help does not show";
    }
}

// --version answers with the program's version and the FluidSynth and Qt
// this process runs with, and nothing else.
TEST(Version, NamesTheProgramAndTheLibrariesInUse) {
    const QString libraries = QStringLiteral("FluidSynth %1\nQt %2\n")
                                  .arg(QString::fromLatin1(fluid_version_str()), QString::fromLatin1(qVersion()));
    const QString version = QStringLiteral("%1 (%2)\n").arg(QString::fromLatin1(BuildInfo::version),
                                                             QString::fromLatin1(BuildInfo::buildNumber));
    struct Case {
        QString program;
        QString firstLine;
    };
    const Case cases[] = {
        {appPath, QStringLiteral("Quintavo ") + version},
        {cliPath, QStringLiteral("quintavo-cli ") + version},
    };
    for (const Case& c : cases) {
        if (!programIsBuilt(c.program))
            continue;
        const Outcome outcome = run(c.program, {QStringLiteral("--version")});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, c.firstLine + libraries);
    }
}

// The release named in the package's changelog and the AppStream releases is
// the project's version, so a new version cannot ship with old notes.
TEST(PackageFiles, ReleaseNotesNameTheProjectVersion) {
    const QString version = QString::fromLatin1(BuildInfo::version);
    const QString changelog = readText(sourceDir + QStringLiteral("/content/package/changelog"));
    EXPECT_TRUE(changelog.startsWith(QStringLiteral("quintavo (%1) ").arg(version))) << changelog.left(40).toStdString();
    const QString metainfo = readText(sourceDir + QStringLiteral("/content/desktop/app.quintavo.Quintavo.metainfo.xml"));
    const QRegularExpressionMatch firstRelease =
        QRegularExpression(QStringLiteral("<release version=\"([^\"]+)\"")).match(metainfo);
    EXPECT_EQ(firstRelease.captured(1), version);
}

// The launcher entry and the AppStream metainfo pass the validators, the
// metainfo in strict mode (without the network, which a build may not have).
TEST(PackageFiles, DesktopEntryAndMetainfoAreValid) {
    struct Case {
        QString tool;
        QStringList arguments;
    };
    const QString desktop = sourceDir + QStringLiteral("/content/desktop/app.quintavo.Quintavo");
    const Case cases[] = {
        {QStringLiteral("desktop-file-validate"), {desktop + QStringLiteral(".desktop")}},
        {QStringLiteral("appstreamcli"),
         {QStringLiteral("validate"), QStringLiteral("--strict"), QStringLiteral("--no-net"),
          desktop + QStringLiteral(".metainfo.xml")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        ASSERT_FALSE(QStandardPaths::findExecutable(c.tool).isEmpty()) << "not installed";
        const Outcome outcome = run(c.tool, c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.out.toStdString() << outcome.err.toStdString();
        // desktop-file-validate reports hints and warnings with status 0.
        EXPECT_FALSE(outcome.out.contains(QStringLiteral("warning")) || outcome.out.contains(QStringLiteral("error")))
            << outcome.out.toStdString();
    }
}

struct Completion {
    QStringList replies;
    bool quotedAsFileNames = false;
};

// Runs the bash completion as bash does for a command line whose last word
// is being completed: COMP_WORDS and COMP_CWORD set, the function that
// `complete -p` names called with the program, the word and the one before.
Completion completeInBash(const QStringList& wordsAfterProgram) {
    static const char* const script = R"(
source "$1" || exit 3
shift
# Outside a real completion compopt refuses; this one reports what was asked,
# on a descriptor of its own, as the completion silences compopt's errors.
exec 3>&2
compopt() { printf 'compopt %s\n' "$*" >&3; }
[[ $(complete -p quintavo-cli) =~ -F\ ([^ ]+) ]] || exit 4
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
"${BASH_REMATCH[1]}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";
    QStringList arguments{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                          QString::fromLatin1(script), QStringLiteral("bash"),
                          sourceDir + QStringLiteral("/content/completion/quintavo-cli.bash"), cliPath};
    arguments += wordsAfterProgram;
    const Outcome outcome = run(QStringLiteral("bash"), arguments);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    Completion completion;
    completion.replies = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    completion.quotedAsFileNames = outcome.err.contains(QStringLiteral("compopt -o filenames"));
    return completion;
}

// A pattern whose listed name has a space and a secondary name: the names
// completion has to keep in one piece.
const Pattern& spacedPattern() {
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (pattern.secondaryName() && pattern.name().contains(QLatin1Char(' ')))
                    return pattern;
    ADD_FAILURE() << "no pattern with a space and a secondary name";
    return DataStore::shared().genres.first().subGenres.first().patterns.first();
}

// Its listed name, the name up to the first letter after its first space,
// and that prefix as typed with its space escaped.
struct SpacedName {
    QString name = listedName(spacedPattern());
    QString prefix = name.left(name.indexOf(QLatin1Char(' ')) + 2);
    QString escapedPrefix = QString(prefix).replace(QLatin1Char(' '), QLatin1String("\\ "));
};

TEST(BashCompletion, OffersCommandsOptionsValuesAndPatternNames) {
    const SpacedName spaced;
    const QString& name = spaced.name;
    const QString& prefix = spaced.prefix;
    const QString& escapedPrefix = spaced.escapedPrefix;
    struct Case {
        const char* what;
        QStringList words; // after the program; the last is being completed
        QStringList offered;
        QStringList notOffered;
        bool patternNames = false;
    };
    const Case cases[] = {
        {"options before a command", {"--ver"}, {"--verbose", "--version"}, {"summary"}},
        {"export's options", {"export", "X", "-"}, {"--tempo", "--fill", "--bars", "-o", "--no-count-in"},
         {"--mute", "--minutes"}},
        {"play's options", {"play", "X", "--m"}, {"--minutes", "--mute"}, {"--tempo"}},
        {"a driver after =", {"play", "X", "--audio-driver", "=", ""}, {"pulseaudio", "jack", "alsa", "file"}, {}},
        {"the last of a channel list", {"play", "X", "--mute", "lh,me"}, {"lh,metronome"}, {"metronome"}},
        {"no names for a value", {"export", "X", "--tempo", ""}, {}, {name}},
        {"no names after the pattern", {"export", name, "--tempo", "90", ""}, {}, {name}},
        {"a name from its first words", {"show", prefix}, {name}, {}, true},
        {"a name after an opening quote", {"score", "\"" + prefix}, {name}, {}, true},
        {"a name typed with escaped spaces", {"play", "--verbose", escapedPrefix}, {name}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Completion completion = completeInBash(c.words);
        for (const QString& offered : c.offered)
            EXPECT_TRUE(completion.replies.contains(offered))
                << offered.toStdString() << " in " << completion.replies.join('|').toStdString();
        for (const QString& notOffered : c.notOffered)
            EXPECT_FALSE(completion.replies.contains(notOffered)) << notOffered.toStdString();
        if (c.patternNames) {
            // Each name is one reply, and readline quotes its spaces.
            EXPECT_TRUE(completion.quotedAsFileNames);
            for (const QString& reply : completion.replies)
                EXPECT_TRUE(reply.startsWith(prefix)) << reply.toStdString();
        }
    }
}

// Every command the help shows is completed, and every option the help
// shows is offered after some command; a command or option added later
// fails here until the completion knows it.
TEST(BashCompletion, KnowsEveryCommandAndOptionOfTheHelp) {
    const QString help = cliHelp();
    const QSet<QString> commands = commandsInHelp(help);
    const QStringList offeredCommands = completeInBash({QString()}).replies;
    QSet<QString> offeredOptions;
    for (const QString& reply : completeInBash({QStringLiteral("-")}).replies)
        offeredOptions.insert(reply);
    for (const QString& command : commands) {
        EXPECT_TRUE(offeredCommands.contains(command)) << command.toStdString();
        for (const QString& reply : completeInBash({command, QStringLiteral("X"), QStringLiteral("-")}).replies)
            offeredOptions.insert(reply);
    }
    const QSet<QString> shown = optionsIn(help);
    EXPECT_EQ(listed(shown - offeredOptions), QString()) << "options --help shows that bash does not complete";
}

// What zsh's completion offers for a command line typed into an interactive
// zsh (data/zsh-complete.zsh), with the companion under test first in PATH.
QStringList completeInZsh(const QString& line) {
    QProcess zsh;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QFileInfo(cliPath).absolutePath() + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    zsh.setProcessEnvironment(environment);
    zsh.start(QStringLiteral("zsh"), {QStringLiteral("-f"), QStringLiteral(QUINTAVO_TEST_DATA_DIR "/zsh-complete.zsh"),
                                      sourceDir + QStringLiteral("/content/completion"), line});
    EXPECT_TRUE(zsh.waitForFinished(60'000)) << line.toStdString();
    return QString::fromUtf8(zsh.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ZshCompletion, OffersCommandsOptionsValuesAndPatternNames) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zsh")).isEmpty()) << "zsh is not installed";
    const QString file = sourceDir + QStringLiteral("/content/completion/_quintavo-cli");
    const Outcome syntax = run(QStringLiteral("zsh"), {QStringLiteral("-n"), file});
    EXPECT_EQ(syntax.exitCode, 0) << syntax.err.toStdString();

    const SpacedName spaced;
    const QString& name = spaced.name;
    const QString& prefix = spaced.prefix;
    const QString& escapedPrefix = spaced.escapedPrefix;
    struct Case {
        QString line;
        QStringList offered;
        QStringList notOffered;
    };
    const Case cases[] = {
        {"quintavo-cli --v", {"--verbose", "--version"}, {"summary"}},
        {"quintavo-cli export X -", {"-o", "--tempo", "--no-count-in"}, {"--mute"}},
        {"quintavo-cli play X --audio-driver=", {"pulseaudio", "jack", "alsa", "file"}, {}},
        {"quintavo-cli show " + escapedPrefix, {name}, {}},
        {"quintavo-cli score \"" + prefix, {name}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // zsh offers a name as it will insert it: spaces escaped unless
        // the word opened a quote.
        QStringList offered = completeInZsh(c.line);
        offered.replaceInStrings(QStringLiteral("\\ "), QStringLiteral(" "));
        for (const QString& candidate : c.offered)
            EXPECT_TRUE(offered.contains(candidate)) << candidate.toStdString() << " in " << offered.join('|').toStdString();
        for (const QString& candidate : c.notOffered)
            EXPECT_FALSE(offered.contains(candidate)) << candidate.toStdString();
    }

    // Every command and option the help shows is known, so that one added
    // later fails here until the completion offers it.
    const QString help = cliHelp();
    const QStringList commands = completeInZsh(QStringLiteral("quintavo-cli "));
    for (const QString& command : commandsInHelp(help))
        EXPECT_TRUE(commands.contains(command)) << command.toStdString();
    const QSet<QString> missing = optionsIn(help) - optionsIn(readText(file));
    EXPECT_EQ(listed(missing), QString()) << "options --help shows that zsh does not complete";
}

} // namespace
} // namespace quintavo
