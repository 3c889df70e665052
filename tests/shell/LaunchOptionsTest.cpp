/*
 * Tests command-line parsing in two ways. The first test feeds argument lists to
 * parseLaunchOptions and checks the LaunchDecision it returns. A decision either carries options
 * to run with, or carries an exit status plus standard output and standard error text. The second
 * test starts the built program itself with no display configured. It checks the exit code and how
 * each output stream begins.
 */
#include "shell/LaunchOptions.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Both forms of every option, and each mistake with status 2 and a message.
TEST(LaunchOptions, EveryOptionTakesItsValueEitherWayAndMistakesStopTheProgram) {
    // A status of -1 means the parser must return options, and the three strings are then the
    // expected values. Any other status means the parser must stop with that status. stderrText
    // defaults to empty, which requires standard error to stay empty.
    struct Case {
        QStringList arguments;
        int status;          // the status to exit with at once; -1: run
        QString appearance;  // when run
        QString idiom;
        QString pattern;
        const char* stderrText = "";
    };
    const Case cases[] = {
        {{}, -1, {}, {}, {}},
        {{"--appearance", "dark"}, -1, "dark", {}, {}},
        {{"--appearance=dark"}, -1, "dark", {}, {}},
        {{"--idiom", "phone", "--appearance", "light"}, -1, "light", "phone", {}},
        {{"--idiom=desktop"}, -1, {}, "desktop", {}},
        {{"--pattern", "Basic Rock"}, -1, {}, {}, "Basic Rock"},
        {{"--pattern=Basic Rock"}, -1, {}, {}, "Basic Rock"},
        // Qt's own options reach QApplication untouched.
        {{"-platform", "offscreen", "-style", "fusion"}, -1, {}, {}, {}},
        {{"--appearance", "blue"}, 2, {}, {}, {}, "quintavo: --appearance takes light or dark, not \"blue\""},
        {{"--idiom=tv"}, 2, {}, {}, {}, "quintavo: --idiom takes phone or desktop, not \"tv\""},
        {{"--appearance"}, 2, {}, {}, {}, "quintavo: Missing value after '--appearance'."},
        {{"--colour=red"}, 2, {}, {}, {}, "quintavo: Unknown option 'colour'."},
        {{"lesson.mid"}, 2, {}, {}, {}, "quintavo: unexpected argument \"lesson.mid\""},
        {{"--pattern="}, 2, {}, {}, {}, "quintavo: --pattern needs a name"},
        {{"--help"}, 0, {}, {}, {}},
        {{"--version"}, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Every list starts with a program path, as a process's argument list does, so the first
        // element is never read as an option or an unexpected argument.
        const LaunchDecision decision = parseLaunchOptions(QStringList{QStringLiteral("/usr/bin/quintavo")} + c.arguments);
        if (c.status < 0) {
            ASSERT_TRUE(decision.options.has_value()) << decision.standardError.toStdString();
            EXPECT_EQ(decision.options->appearance, c.appearance);
            EXPECT_EQ(decision.options->idiom, c.idiom);
            EXPECT_EQ(decision.options->pattern, c.pattern);
            continue;
        }
        EXPECT_FALSE(decision.options.has_value());
        EXPECT_EQ(decision.exitStatus, c.status);
        // Only the start of standard error is compared, because each mistake's message goes on to
        // point at `quintavo --help`, which the next check requires.
        if (*c.stderrText == '\0') {
            EXPECT_TRUE(decision.standardError.isEmpty()) << decision.standardError.toStdString();
        } else {
            EXPECT_TRUE(decision.standardError.startsWith(QString::fromUtf8(c.stderrText)))
                << decision.standardError.toStdString();
        }
        // Mistakes exit with 2 and point to the help on standard error. The status-0 cases, --help
        // and --version, must print to standard output instead.
        if (c.status == 2) {
            EXPECT_TRUE(decision.standardError.contains(QStringLiteral("quintavo --help")));
        } else {
            EXPECT_FALSE(decision.standardOutput.isEmpty());
        }
    }
    const LaunchDecision help = parseLaunchOptions({QStringLiteral("/usr/bin/quintavo"), QStringLiteral("--help")});
    EXPECT_TRUE(help.standardOutput.startsWith(QStringLiteral("Usage: quintavo [options]")))
        << help.standardOutput.toStdString();
    // Each of the program's own options must appear in the help with its value placeholder,
    // exactly as written here.
    for (const char* shown : {"--appearance <light|dark>", "--idiom <phone|desktop>", "--pattern <NAME>", "--version"})
        EXPECT_TRUE(help.standardOutput.contains(QLatin1String(shown))) << shown;
    // The -platform case above is accepted for Qt, but the help advertises only the program's own
    // options.
    EXPECT_FALSE(help.standardOutput.contains(QStringLiteral("platform"))) << "Qt's options stay Qt's";
}

// The real program answers --help and --version, and names a mistake, on a
// terminal with no display at all.
TEST(LaunchOptions, HelpVersionAndMistakesNeedNoDisplay) {
    // The test copies the system environment and removes every variable that names a display
    // platform or a display. --help, --version and a mistake must still be answered before any
    // window system is needed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    struct Case {
        QStringList arguments;
        int status;
        QString stdoutStart;
        QString stderrStart;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: quintavo [options]", ""},
        {{"--version"}, 0, "Quintavo ", ""},
        {{"--appearance", "blue"}, 2, "", "quintavo: --appearance takes light or dark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUINTAVO_APP_PATH), c.arguments);
        // The 60-second limit turns a hung program into a failed assertion, so the test does not
        // block forever.
        ASSERT_TRUE(program.waitForFinished(60'000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // An empty expected prefix means that stream must be completely empty. For example, --help
        // must write nothing to standard error.
        EXPECT_TRUE(c.stdoutStart.isEmpty() ? out.isEmpty() : out.startsWith(c.stdoutStart)) << out.toStdString();
        EXPECT_TRUE(c.stderrStart.isEmpty() ? err.isEmpty() : err.startsWith(c.stderrStart)) << err.toStdString();
    }
}

} // namespace
} // namespace quintavo
