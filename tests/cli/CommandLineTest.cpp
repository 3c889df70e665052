/*
 * Drives the built command-line companion as a child process and checks its exit status, its
 * standard output and error text, and the files it leaves behind. The CommandLine fixture gives
 * each test three scratch folders (output, runtime and grooves) and an environment that sends the
 * program's audio to FluidSynth's file driver writing into /dev/null. Tests launch the program
 * with start and collect it with finish, or do both with run. Expected results are computed in
 * process from the same catalogue and library calls (realPattern, exportMidi, listedName,
 * patternForCommandLine), so the tests follow the shipped catalogue rather than fixed names. An
 * edit to environment inside a test holds for every later launch in that test, because start hands
 * the current environment to each process.
 */
#include "../input/PerformanceFileWriter.h"
#include "CatalogueSummary.h"
#include "JackDummyServer.h"
#include "MidiExport.h"
#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "practice/ClickSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <vector>

namespace quintavo {
namespace {

// The first groove of the shipped catalogue that has lanes, whatever it is
// called this week.
const Pattern& realPattern() {
    // Only the first genre is searched; the first pattern in catalogue order whose left-hand and
    // right-hand lanes are both non-empty wins.
    for (const SubGenre& subGenre : DataStore::shared().genres.first().subGenres)
        for (const Pattern& pattern : subGenre.patterns)
            if (!pattern.midi.leftHand.isEmpty() && !pattern.midi.rightHand.isEmpty())
                return pattern;
    // ADD_FAILURE marks the test failed but lets it go on, so a reference must still be returned;
    // the fallback assumes the first genre has at least one sub-genre with at least one pattern.
    ADD_FAILURE() << "no groove with lanes in the catalogue";
    return DataStore::shared().genres.first().subGenres.first().patterns.first();
}

// An exitCode of -1 means the process did not exit normally (crashed, was killed or killed itself
// by a signal), as set in finish.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real companion program headless: FluidSynth's file driver into
// /dev/null unless the test says otherwise, and its own scratch folder.
class CommandLine : public ::testing::Test {
protected:
    // A fatal assertion here stops SetUp, and googletest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(output.isValid());
        ASSERT_TRUE(runtime.isValid());
        // Owner-only access (0700) is what the XDG base directory rules ask of a runtime folder.
        QFile::setPermissions(runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // The file driver with /dev/null as its file lets play run without a sound card;
        // BadInputLeavesNoOutput swaps the file per case.
        environment.insert(QStringLiteral("QUINTAVO_AUDIO_DRIVER"), QStringLiteral("file"));
        environment.insert(QStringLiteral("QUINTAVO_AUDIO_FILE"), QStringLiteral("/dev/null"));
        // The user's own grooves are never read: the program finds those of the test.
        ASSERT_TRUE(grooves.isValid());
        environment.insert(QStringLiteral("QUINTAVO_GROOVES_DIR"), grooves.path());
        // The sound-server names come from the test main's isolation: the
        // program reaches no server unless a test starts one.
    }

    // The environment is copied at every launch, so values inserted after SetUp reach the next
    // process. An ASSERT here only returns from this helper; the calling test carries on.
    void start(QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUINTAVO_CLI_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Waits up to a minute by default. On timeout the failure is recorded and the process is
    // killed, which makes exitStatus CrashExit and so the exit code -1.
    Outcome finish(QProcess& process, int timeoutMilliseconds = 60'000) {
        Outcome run;
        if (!process.waitForFinished(timeoutMilliseconds)) {
            ADD_FAILURE() << "quintavo-cli did not finish";
            process.kill();
            process.waitForFinished();
        }
        // Mapping a crash to -1 keeps a process killed by a signal from passing as a success:
        // render's expected 130 after Ctrl-C only counts when the program handles SIGINT and exits
        // normally.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // QProcess keeps output buffered until read, so whatever a test has not already read is
        // collected here after exit.
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // One launch, one wait, one Outcome; a fresh QProcess each call, so runs share nothing but the
    // fixture's folders and environment.
    Outcome run(const QStringList& arguments) {
        QProcess process;
        start(process, arguments);
        return finish(process);
    }

    // Hidden is included so dot-named temporary files count as leftovers; folders are not listed.
    QStringList filesInOutput() const { return QDir(output.path()).entryList(QDir::Files | QDir::Hidden); }
    QString outputFile(const QString& name) const { return output.filePath(name); }

    // Each QTemporaryDir removes its folder and contents when the fixture is destroyed.
    QTemporaryDir output;
    QTemporaryDir runtime;
    QTemporaryDir grooves;
    QProcessEnvironment environment;
};

// Checks that a render replaces an existing file and leaves exactly that one file.
TEST_F(CommandLine, RenderWritesAWavFileAndNothingElse) {
    const QString wav = outputFile(QStringLiteral("groove.wav"));
    // A stale file under the target name must be replaced, not kept beside the new render.
    QFile stale(wav);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older render");
    stale.close();
    // 0.05 minutes is three seconds of audio.
    const Outcome result =
        run({QStringLiteral("render"), realPattern().name(), QStringLiteral("--tempo"), QStringLiteral("120"),
             QStringLiteral("--minutes"), QStringLiteral("0.05"), QStringLiteral("-o"), wav});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Wrote ") + wav)) << result.out.toStdString();
    // Exactly one entry: no temporary or backup file may remain next to the WAV.
    EXPECT_EQ(filesInOutput(), QStringList{QStringLiteral("groove.wav")});
    QFile rendered(wav);
    ASSERT_TRUE(rendered.open(QIODevice::ReadOnly));
    // The first 12 bytes of a WAV are the "RIFF" tag, a four-byte chunk size and the "WAVE" tag.
    const QByteArray header = rendered.read(12);
    EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE"));
    // Three seconds of 16-bit stereo at 44.1 kHz, give or take a block.
    EXPECT_NEAR(static_cast<double>(rendered.size()), 3 * 44100 * 4, 2 * 1024 * 4);
    // Not written to a terminal: no progress bar.
    EXPECT_FALSE(result.err.contains(QLatin1Char('#')));
}

// Bad input gets a clear message and a non-zero status, and no file (not even
// a partial one) appears.
TEST_F(CommandLine, BadInputLeavesNoOutput) {
    const Pattern& pattern = realPattern();
    // One more than the number of fills the pattern has, so it names a fill past the last: two
    // fills give "3", no fills at all give "1".
    const QString fillsLacked = QString::number((pattern.fills ? pattern.fills->size() : 0) + 1);
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString explanation;
        // Only the "no audio device" case overrides this, with a file under a folder that does not
        // exist, so the file driver cannot open.
        QString audioFile = QStringLiteral("/dev/null");
    };
    const QString wav = outputFile(QStringLiteral("out.wav"));
    const QString mid = outputFile(QStringLiteral("out.mid"));
    // Usage mistakes are expected to end with status 2 and failures while doing the work with
    // status 1.
    const std::vector<Case> cases{
        {"unknown pattern",
         {"render", pattern.name() + "x", "-o", wav},
         2,
         "did you mean \"" + pattern.name()},
        {"tempo too fast", {"render", pattern.name(), "--tempo", "301", "-o", wav}, 2, "30 to 300"},
        {"tempo too slow", {"export", pattern.name(), "--tempo", "29", "-o", mid}, 2, "30 to 300"},
        {"fill the pattern lacks",
         {"render", pattern.name(), "--fill", fillsLacked, "-o", wav},
         2,
         "no fill " + fillsLacked},
        {"unwritable WAV path",
         {"render", pattern.name(), "-o", "/nonexistent/quintavo/out.wav"},
         1,
         "cannot write"},
        {"unwritable MIDI path",
         {"export", pattern.name(), "-o", "/nonexistent/quintavo/out.mid"},
         1,
         "cannot write"},
        {"output is a folder", {"render", pattern.name(), "-o", output.path()}, 1, "it is a folder"},
        {"unknown mute", {"play", pattern.name(), "--mute", "cowbell"}, 2, "not \"cowbell\""},
        {"fill number beyond any count",
         {"export", pattern.name(), "--fill", "9223372036854775807", "-o", mid},
         2,
         "there is no fill 9223372036854775807"},
        {"time limit under one frame",
         {"render", pattern.name(), "--minutes", "1e-300", "-o", wav},
         2,
         "shorter than one frame"},
        {"no audio device",
         {"play", pattern.name()},
         1,
         "could not start playback",
         "/nonexistent/quintavo/out.wav"},
        {"unknown audio driver",
         {"play", pattern.name(), "--audio-driver", "nonesuch"},
         2,
         "there is no audio driver \"nonesuch\"; the drivers are: "},
        {"audio driver for other commands", {"render", pattern.name(), "--audio-driver", "jack", "-o", wav}, 2,
         "render does not take \"--audio-driver\""},
        {"audio driver that cannot open here", {"play", pattern.name(), "--audio-driver", "jack"}, 1,
         "could not start playback"},
        {"device the driver does not have",
         {"play", pattern.name(), "--audio-driver", "alsa", "--audio-device", "hw:CARD=Nonesuch,DEV=0"},
         2,
         "alsa has no device"},
    };
    // Each case sets the audio file itself, because environment persists between iterations and
    // the previous case's value would otherwise carry over.
    for (const Case& c : cases) {
        environment.insert(QStringLiteral("QUINTAVO_AUDIO_FILE"), c.audioFile);
        const Outcome result = run(c.arguments);
        // Each message must sit on a line of its own that begins "quintavo-cli: ", even when other
        // text precedes it.
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err.toStdString();
        // FluidSynth may say more before us, about the device it could not open.
        EXPECT_TRUE(result.err.contains(QRegularExpression(QStringLiteral("(^|\n)quintavo-cli: .*") +
                                                           QRegularExpression::escape(c.explanation))))
            << c.name << ": " << result.err.toStdString();
        // The folder must stay empty after every case; the "output is a folder" case names this
        // very folder as the target.
        EXPECT_TRUE(filesInOutput().isEmpty()) << c.name << ": " << filesInOutput().join(' ').toStdString();
    }
}

// Stops a full-length render with SIGINT while it writes and checks that it cleans up.
TEST_F(CommandLine, InterruptedRenderLeavesNoPartialFile) {
    const QString wav = outputFile(QStringLiteral("long.wav"));
    QProcess process;
    // The whole half hour: Ctrl-C lands long before the end.
    start(process, {QStringLiteral("render"), realPattern().name(), QStringLiteral("-o"), wav});
    // Polls for up to ten seconds; waitForFinished(20) serves as a 20 ms wait that also ends early
    // if the program exits.
    QElapsedTimer clock;
    clock.start();
    // Wait until the render has started writing its temporary file.
    while (filesInOutput().isEmpty() && clock.elapsed() < 10'000)
        process.waitForFinished(20);
    // Any file seen now is the render's temporary, since a full-length render cannot have
    // finished.
    ASSERT_FALSE(filesInOutput().isEmpty()) << "no temporary file appeared";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Outcome result = finish(process);
    // 130 is 128 plus SIGINT's number 2, the shell convention for an interrupt; finish only
    // reports it when the program exits normally.
    EXPECT_EQ(result.exitCode, 130) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("interrupted"))) << result.err.toStdString();
    // The temporary file has to be gone and no final file written.
    EXPECT_TRUE(filesInOutput().isEmpty()) << filesInOutput().join(' ').toStdString();
}

// Headless play shows the live hits of the limbs it plays, one line each when
// not on a terminal, and ends after the time asked for.
TEST_F(CommandLine, PlayShowsLiveHitsUntilTheTimeIsUp) {
    // 0.04 minutes is 2.4 seconds, which prints as "Played 00:02"; muting lh and the metronome
    // leaves only the other limbs' hit lines.
    const Outcome result =
        run({QStringLiteral("play"), realPattern().name(), QStringLiteral("--tempo"), QStringLiteral("300"),
             QStringLiteral("--mute"), QStringLiteral("lh,metronome"), QStringLiteral("--minutes"),
             QStringLiteral("0.04")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("  bar 1\n"))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("  right hand  "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("  right foot  "))) << result.out.toStdString();
    // The muted left hand must not appear at all.
    EXPECT_FALSE(result.out.contains(QStringLiteral("  left hand  "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Played 00:02"))) << result.out.toStdString();
}

// Starts play with no time limit, waits for it to be playing and stops it with SIGINT.
TEST_F(CommandLine, PlayStopsOnCtrlC) {
    QProcess process;
    start(process, {QStringLiteral("play"), realPattern().name()});
    // Wait for the first hit line: the engine is playing.
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // Output read here is consumed, so it is accumulated; finish later sees only what follows,
    // which is where the "Played " line must be.
    while (!out.contains("  bar 1") && clock.elapsed() < 10'000) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("  bar 1")) << out.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    // Five seconds is allowed for play to stop after the signal.
    const Outcome result = finish(process, 5000);
    // Unlike render, an interrupted play counts as a success and exits with 0.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Played "))) << result.out.toStdString();
}

// Looks the pattern up by identifier rather than by name and compares against the library's own
// export.
TEST_F(CommandLine, ExportWritesTheFileThePlayerPlays) {
    const QString mid = outputFile(QStringLiteral("groove.mid"));
    const Outcome result = run({QStringLiteral("export"), realPattern().identifier,
                                QStringLiteral("--no-count-in"), QStringLiteral("-o"), mid});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QFile file(mid);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    // value_or gives an empty array if the in-process export fails, and the comparison then fails
    // unless the file is empty too.
    EXPECT_EQ(file.readAll(),
              exportMidi(realPattern(), {0, false, std::nullopt, 2, {}}, &error).value_or(QByteArray()));
}

// Every name the companion prints, it takes back.
TEST_F(CommandLine, AcceptsPatternNamesAsListed) {
    // Scans every genre and keeps the first pattern with a secondary name and a right-hand lane.
    const Pattern* withArtist = nullptr;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (withArtist == nullptr && pattern.secondaryName() && !pattern.midi.rightHand.isEmpty())
                    withArtist = &pattern;
    ASSERT_NE(withArtist, nullptr) << "the catalogue has patterns with a secondary name";
    // The listing joins the two names with a spaced em dash, and that whole text must work as a
    // pattern name.
    const QString listed = withArtist->name() + QStringLiteral(" — ") + *withArtist->secondaryName();
    const Outcome listing = run({QStringLiteral("list")});
    ASSERT_TRUE(listing.out.contains(listed)) << listing.out.toStdString();

    // show echoes the pattern under the name as listed, on its first line.
    const Outcome shown = run({QStringLiteral("show"), listed});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.startsWith(listed + QLatin1Char('\n'))) << shown.out.toStdString();
    const Outcome exported =
        run({QStringLiteral("export"), listed, QStringLiteral("-o"), outputFile(QStringLiteral("a.mid"))});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
}

// `show` draws the kit as the drummer sees it from the throne and says which
// limb plays which piece; a left-handed drummer (the option, or the stored
// setting the program keeps) gets the mirror image: the pieces in the other
// order and each lane played by the other limb.
TEST_F(CommandLine, ShowMirrorsTheKitForLeftHandedDrummers) {
    // A private settings file keeps the user's real setting out of the test and lets it store
    // left-handedness itself.
    QTemporaryDir settingsFolder;
    const QString settingsFile = settingsFolder.filePath(QStringLiteral("settings.json"));
    environment.insert(QStringLiteral("QUINTAVO_SETTINGS_FILE"), settingsFile);
    const QString name = realPattern().name();
    // Returns the kit and limbs lines when there are exactly two, otherwise two empty strings, so
    // that indexing [0] and [1] stays in range and the comparisons fail instead.
    const auto kit = [](const QString& out) {
        const QStringList lines = out.split(QLatin1Char('\n'));
        const QStringList kitLines = lines.filter(QRegularExpression(QStringLiteral("^(kit|limbs): ")));
        return kitLines.size() == 2 ? kitLines : QStringList{QString(), QString()};
    };
    const QStringList right = kit(run({QStringLiteral("show"), name}).out);
    ASSERT_TRUE(right[0].startsWith(QStringLiteral("kit:            right-handed, from the throne left to right: ")))
        << right[0].toStdString();
    // section(": ", -1) keeps the text after the last ": ", the comma-separated pieces.
    const QStringList rightPieces = right[0].section(QStringLiteral(": "), -1).split(QStringLiteral(", "));
    ASSERT_GE(rightPieces.size(), 3) << right[0].toStdString();
    EXPECT_EQ(rightPieces.first(), QStringLiteral("hi-hat"));
    EXPECT_TRUE(right[1].contains(QStringLiteral("left hand: snare"))) << right[1].toStdString();

    // Left-handed, the pieces are expected in the reverse order.
    QStringList mirrored = rightPieces;
    std::reverse(mirrored.begin(), mirrored.end());
    // The swap goes through the placeholder "LEFT " so the two replacements do not undo each
    // other: "left hand: snare; right hand: hi-hat" becomes "right hand: snare; left hand:
    // hi-hat".
    QString swappedLimbs = right[1];
    swappedLimbs.replace(QStringLiteral("left "), QStringLiteral("LEFT ")).replace(QStringLiteral("right "), QStringLiteral("left "))
        .replace(QStringLiteral("LEFT "), QStringLiteral("right "));
    const QStringList optionLeft = kit(run({QStringLiteral("show"), name, QStringLiteral("--left-handed")}).out);
    // The kit line is compared in full, including the mirrored piece order.
    EXPECT_EQ(optionLeft[0], QStringLiteral("kit:            left-handed, from the throne left to right: ") +
                                 mirrored.join(QStringLiteral(", ")));
    // The same limbs, each lane with the other limb's name, in the order
    // left hand, left foot, right foot, right hand.
    QStringList leftParts = optionLeft[1].mid(16).split(QStringLiteral("; "));
    // mid(16) drops the padded label, sixteen characters as in "kit:            "; both lists are
    // sorted because the left-handed line orders the limbs differently.
    QStringList expectedParts = swappedLimbs.mid(16).split(QStringLiteral("; "));
    std::sort(leftParts.begin(), leftParts.end());
    std::sort(expectedParts.begin(), expectedParts.end());
    EXPECT_EQ(leftParts, expectedParts) << optionLeft[1].toStdString();

    {
        // The block ends the store's lifetime before the program is run against the same file.
        KeyValueStore stored(settingsFile);
        ClickSettings(stored).setLeftHanded(true);
    }
    // The stored setting must give the same two lines as the option.
    EXPECT_EQ(kit(run({QStringLiteral("show"), name}).out), optionLeft);

    // There is no --right-handed option, so it is a usage mistake with status 2.
    const Outcome wrong = run({QStringLiteral("show"), name, QStringLiteral("--right-handed")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("show takes one pattern name and --left-handed")))
        << wrong.err.toStdString();
}

// One rule for every command that writes a file: links are written through
// to their target (which a dangling link creates), anything that is no
// regular file is written into and never replaced, "-" is standard output,
// and any name the system allows is accepted, as bytes.
TEST_F(CommandLine, OutputTargetsFollowOneRule) {
    // Every output rule is checked for both commands that write files.
    const QString name = realPattern().name();
    const QDir folder(output.path());
    struct Command {
        const char* command;
        QStringList options;
        QByteArray magic;
    };
    // Each file type is recognised by its first four bytes; 0.005 minutes keeps each render to 0.3
    // seconds.
    const std::vector<Command> commands{
        {"export", {}, "MThd"},
        {"render", {"--minutes", "0.005"}, "RIFF"},
    };
    for (const Command& c : commands) {
        // SCOPED_TRACE tags every failure in this iteration with the command's name.
        SCOPED_TRACE(c.command);
        auto runTo = [&](const QString& target) {
            return run(QStringList{QString::fromLatin1(c.command), name} + c.options + QStringList{"-o", target});
        };
        auto startsWithMagic = [&](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.read(4) == c.magic;
        };

        // A link to an existing file: the file is replaced, the link stays.
        const QString target = folder.filePath(QStringLiteral("target"));
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        // The link's target is relative, so it resolves inside the output folder.
        ASSERT_TRUE(QFile::link(QStringLiteral("target"), folder.filePath(QStringLiteral("link"))));
        Outcome result = runTo(folder.filePath(QStringLiteral("link")));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("link"))).isSymLink());
        EXPECT_TRUE(startsWithMagic(target));

        // A dangling link: its target is created.
        ASSERT_TRUE(QFile::link(QStringLiteral("made-by-link"), folder.filePath(QStringLiteral("dangling"))));
        result = runTo(folder.filePath(QStringLiteral("dangling")));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("dangling"))).isSymLink());
        EXPECT_TRUE(startsWithMagic(folder.filePath(QStringLiteral("made-by-link"))));

        // A FIFO is written into and stays a FIFO.
        const QString fifo = folder.filePath(QStringLiteral("fifo"));
        // mkfifo makes a named pipe that only this user can read and write.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The program is started before the FIFO is opened, because opening a FIFO for reading
        // blocks until a writer opens it too.
        QProcess writer;
        start(writer, QStringList{QString::fromLatin1(c.command), name} + c.options + QStringList{"-o", fifo});
        QFile reader(fifo);
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        // readAll returns once the program closes its end, so the whole file passes through the
        // pipe.
        const QByteArray throughFifo = reader.readAll();
        result = finish(writer);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(throughFifo.startsWith(c.magic));
        // isFile is false for a FIFO, so a true here would mean the pipe was replaced by a regular
        // file.
        EXPECT_EQ(QFileInfo(fifo).isFile(), false) << "the FIFO was replaced";

        // "-": the file on stdout, the status line on stderr.
        result = runTo(QStringLiteral("-"));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Standard output was decoded as UTF-8, which can alter binary bytes, but the four ASCII
        // magic bytes pass through unchanged.
        EXPECT_TRUE(result.out.toLatin1().startsWith(c.magic));
        EXPECT_TRUE(result.err.contains(QStringLiteral("Wrote standard output"))) << result.err.toStdString();

        // Names as long as the system allows, and names that are not UTF-8.
        const QString longName = QString(250, QLatin1Char('n')) + QStringLiteral(".out");
        result = runTo(folder.filePath(longName));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(startsWithMagic(folder.filePath(longName)));
        // QProcess hands arguments over as UTF-8, so the shell makes the byte.
        const QByteArray rawName = QFile::encodeName(folder.path()) + "/caf\xe9";
        QProcess raw;
        raw.setProcessEnvironment(environment);
        // sh passes the program, command, pattern name and folder as $0 to $3; the options are
        // spliced in unquoted so they split into separate words, and printf builds the path with
        // octal 351, the same byte.
        raw.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" \"$1\" \"$2\" %1 -o \"$(printf '%s/caf\\351' \"$3\")\"")
                       .arg(c.options.join(QLatin1Char(' '))),
                   QStringLiteral(QUINTAVO_CLI_PATH), QString::fromLatin1(c.command), name, folder.path()});
        // The raw-name run is collected here directly rather than through finish, since it is
        // launched through the shell.
        ASSERT_TRUE(raw.waitForFinished(60'000));
        EXPECT_EQ(raw.exitCode(), 0) << raw.readAllStandardError().toStdString();
        struct stat status {};
        // stat with the raw bytes proves the file exists under exactly that name.
        EXPECT_EQ(::stat(rawName.constData(), &status), 0) << "written under the very bytes given";

        // Everything is removed so the next command starts with an empty folder; the non-UTF-8
        // name is also removed by its bytes with unlink.
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(folder.filePath(entry));
        ::unlink(rawName.constData());
    }
}

// A render killed outright cannot clean up after itself; the next render to
// the same file removes what it left.
TEST_F(CommandLine, NextRenderRemovesWhatAKilledOneLeft) {
    // Kills a render with no handling possible and checks that the next render to the same path
    // cleans up.
    const QString wav = outputFile(QStringLiteral("long.wav"));
    QProcess process;
    start(process, {QStringLiteral("render"), realPattern().name(), QStringLiteral("-o"), wav});
    // The loop ends when a file appears or the program exits; it has no time limit of its own.
    while (filesInOutput().isEmpty() && process.state() == QProcess::Running)
        process.waitForFinished(20);
    ASSERT_FALSE(filesInOutput().isEmpty()) << "no partial file appeared";
    // kill sends SIGKILL, which the program cannot catch, so its partial file remains.
    process.kill();
    process.waitForFinished();
    // The test depends on the partial file surviving the kill.
    ASSERT_FALSE(filesInOutput().isEmpty()) << "the killed render left its partial file";

    // The short second render goes to the same path as the killed one.
    const Outcome result = run({QStringLiteral("render"), realPattern().name(), QStringLiteral("--minutes"),
                                QStringLiteral("0.005"), QStringLiteral("-o"), wav});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Only the finished WAV may remain; the partial file from the killed run has to be gone.
    EXPECT_EQ(filesInOutput(), QStringList{QStringLiteral("long.wav")});
    // The program's scratch folder under the runtime folder must hold no files; if that folder
    // does not exist the listing is empty and the check passes.
    EXPECT_TRUE(QDir(runtime.filePath(QStringLiteral("quintavo"))).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "no scratch MIDI file either";
}

// Checks the listing's layout, its per-pattern details, an unknown genre and the names-only form.
TEST_F(CommandLine, ListShowsGenresSubGenresAndPatterns) {
    const Genre& genre = DataStore::shared().genres.first();
    const Outcome result = run({QStringLiteral("list"), QStringLiteral("--genre"), genre.name()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The layout nests by indentation: a genre at the margin, sub-genres two spaces in, patterns
    // four.
    EXPECT_TRUE(result.out.startsWith(genre.name() + QLatin1Char('\n'))) << result.out.toStdString();
    EXPECT_TRUE(
        result.out.contains(QStringLiteral("\n  ") + genre.subGenres.first().name() + QLatin1Char('\n')));
    const Pattern& pattern = realPattern();
    EXPECT_TRUE(result.out.contains(QStringLiteral("    ") + pattern.name())) << result.out.toStdString();
    // Each pattern line carries its tempo and difficulty.
    EXPECT_TRUE(result.out.contains(QStringLiteral("%1 bpm").arg(pattern.tempo)));
    EXPECT_TRUE(result.out.contains(QStringLiteral("difficulty %1").arg(pattern.difficulty)));

    // An unknown genre is a usage mistake with status 2.
    const Outcome unknown =
        run({QStringLiteral("list"), QStringLiteral("--genre"), QStringLiteral("Polka Fusion")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("no genre or sub-genre named \"Polka Fusion\"")));

    // --names: the same patterns, only their names, each a name the other
    // commands take.
    const Outcome names =
        run({QStringLiteral("list"), QStringLiteral("--names"), QStringLiteral("--genre"), genre.name()});
    ASSERT_EQ(names.exitCode, 0) << names.err.toStdString();
    // A name is kept only at its first appearance, so a pattern listed under two sub-genres
    // appears once, in catalogue order.
    QStringList expected;
    for (const SubGenre& subGenre : genre.subGenres)
        for (const Pattern& listedPattern : subGenre.patterns)
            if (!expected.contains(listedName(listedPattern)))
                expected.append(listedName(listedPattern));
    // The output must be exactly these names, one per line, with a final newline.
    EXPECT_EQ(names.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // Every printed name must resolve through the same lookup the other commands use.
    for (const QString& name : expected)
        EXPECT_NE(patternForCommandLine(DataStore::shared(), name), nullptr) << name.toStdString();
}

// Mistakes on the command line are named on stderr with status 2; --version
// answers alone; both forms of an option make the same file.
TEST_F(CommandLine, TheCommandLineIsReadAsTheWindowProgramReadsIt) {
    // Checks usage mistakes, --version, and both spellings of an option with a value.
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString stderrText;
    };
    // An empty stderrText means stderr must be empty; otherwise stderr must begin with it.
    const std::vector<Case> cases{
        {"unknown command", {"polka"}, 2, "quintavo-cli: unknown command \"polka\""},
        {"unknown option", {"--polka"}, 2, "quintavo-cli: unknown option \"--polka\""},
        {"summary with a word", {"summary", "extra"}, 2, "quintavo-cli: summary takes no arguments"},
        {"flag with a value", {"journal", "--csv=1"}, 2, "quintavo-cli: --csv takes no value"},
        {"bad layout", {"summary", "--idiom", "tv"}, 2, "quintavo-cli: --idiom takes phone or desktop"},
        {"version", {"--version"}, 0, ""},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err.toStdString();
        EXPECT_TRUE(c.stderrText.isEmpty() ? result.err.isEmpty() : result.err.startsWith(c.stderrText))
            << c.name << ": " << result.err.toStdString();
        // The --version answer goes to standard output and starts with the program's name.
        if (c.exitCode == 0) {
            EXPECT_TRUE(result.out.startsWith(QStringLiteral("quintavo-cli "))) << result.out.toStdString();
        }
    }

    // "--tempo 90" and "--tempo=90" must produce byte-identical MIDI files.
    const QString spaced = outputFile(QStringLiteral("spaced.mid"));
    const QString joined = outputFile(QStringLiteral("joined.mid"));
    ASSERT_EQ(run({"export", realPattern().name(), "--tempo", "90", "-o", spaced}).exitCode, 0);
    ASSERT_EQ(run({"export", realPattern().name(), "--tempo=90", "-o", joined}).exitCode, 0);
    QFile first(spaced);
    QFile second(joined);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
}

// `devices` lists what opens, with its devices, and why the rest does not;
// play takes a driver and a device by those names.
TEST_F(CommandLine, DevicesAndPlayAgreeOnTheOutputs) {
    // Without a JACK server, JACK must appear under "Not here:" with its reason.
    const Outcome withoutJack = run({QStringLiteral("devices")});
    ASSERT_EQ(withoutJack.exitCode, 0) << withoutJack.err.toStdString();
    EXPECT_TRUE(withoutJack.out.startsWith(QStringLiteral("Audio drivers that open here:\n")))
        << withoutJack.out.toStdString();
    EXPECT_TRUE(withoutJack.out.contains(QStringLiteral("\n  file         WAV file"))) << withoutJack.out.toStdString();
    EXPECT_TRUE(withoutJack.out.contains(QStringLiteral("\nNot here:\n"))) << withoutJack.out.toStdString();
    EXPECT_TRUE(withoutJack.out.contains(QStringLiteral("\n  jack         no JACK server is running\n")))
        << withoutJack.out.toStdString();

    // The test goes on only when problem() is empty; JACK_DEFAULT_SERVER then points the child at
    // this server's name.
    test::JackDummyServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), QString::fromUtf8(server.name()));
    const Outcome withJack = run({QStringLiteral("devices")});
    ASSERT_EQ(withJack.exitCode, 0) << withJack.err.toStdString();
    // With the server up, JACK is listed with its port pair, offered by the name of its first
    // port.
    EXPECT_TRUE(withJack.out.contains(QStringLiteral("\n  jack         JACK")) &&
                withJack.out.contains(
                    QStringLiteral("\n      --audio-device system:playback_1  system:playback_1 + system:playback_2\n")))
        << withJack.out.toStdString();

    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString said;
    };
    // 0.01 minutes is 0.6 seconds, so a successful play prints "Played 00:00", which the prefix
    // "Played 00:0" matches.
    const std::vector<Case> cases{
        {"a listed device", {"--audio-driver", "jack", "--audio-device", "system:playback_1"}, 0, "Played 00:0"},
        {"the driver's default device", {"--audio-driver", "jack"}, 0, "Played 00:0"},
        {"a port the server lacks",
         {"--audio-driver", "jack", "--audio-device", "system:playback_9"},
         2,
         "jack has no device \"system:playback_9\"; its devices are: system:playback_1"},
    };
    for (const Case& c : cases) {
        const Outcome played = run(QStringList{QStringLiteral("play"), realPattern().name(), QStringLiteral("--minutes"),
                                               QStringLiteral("0.01")} +
                                   c.arguments);
        EXPECT_EQ(played.exitCode, c.exitCode) << c.name << ": " << played.err.toStdString();
        // Success is reported on stdout and the error on stderr, so both streams are searched
        // together.
        EXPECT_TRUE((played.out + played.err).contains(c.said)) << c.name << ": " << played.out.toStdString()
                                                                 << played.err.toStdString();
    }
}

// A lesson file and a recorded drum track come in as grooves; the commands
// that take a pattern take a groove by its name, and a groove made from a
// lesson plays exactly what the lesson plays.
TEST_F(CommandLine, ImportedGroovesAreLessonsByName) {
    // The grooves folder is fresh for each test, so none are listed yet.
    const Outcome empty = run({QStringLiteral("grooves")});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.out.startsWith(QStringLiteral("No grooves yet"))) << empty.out.toStdString();

    // The lesson file is read from the source tree's content folder.
    const QString lesson = QStringLiteral(QUINTAVO_SOURCE_DIR "/content/00Rock & Pop/metal.drums");
    const Outcome fromText = run({QStringLiteral("import"), lesson, QStringLiteral("--name"), QStringLiteral("Friday")});
    ASSERT_EQ(fromText.exitCode, 0) << fromText.err.toStdString();
    // The import reports that it took only the pattern on a given line.
    EXPECT_TRUE(fromText.out.contains(QStringLiteral("only the pattern on line"))) << fromText.out.toStdString();

    // Sixteenths at 120 beats per minute on a grid of eighths: every second
    // one has no step; a crash has no voice.
    std::vector<test::RecordedStroke> strokes;
    // sixteenth * 125.0 steps 0, 125, … 1875; at 120 bpm a beat lasts 500, so these are the
    // sixteen sixteenths of one 4/4 bar, and an eighth-note grid holds only every second one.
    for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
        strokes.push_back({sixteenth * 125.0, 42, 90});
    strokes.push_back({0, 36, 100});
    strokes.push_back({500, 38, 100});
    // This stroke, on note 49, is the one the import is expected to drop.
    strokes.push_back({0, 49, 100});
    const QString midi = outputFile(QStringLiteral("take.mid"));
    QFile take(midi);
    ASSERT_TRUE(take.open(QIODevice::WriteOnly));
    take.write(test::performanceFile(strokes));
    take.close();
    // --grid 8 quantises the take onto eighths; the groove takes the file's base name "take".
    const Outcome fromMidi = run({QStringLiteral("import"), midi, QStringLiteral("--grid"), QStringLiteral("8")});
    ASSERT_EQ(fromMidi.exitCode, 0) << fromMidi.err.toStdString();
    EXPECT_TRUE(fromMidi.out.contains(QStringLiteral("1 stroke of note 49 dropped: no voice plays it")))
        << fromMidi.out.toStdString();
    EXPECT_TRUE(fromMidi.out.contains(QStringLiteral("Imported \"take\""))) << fromMidi.out.toStdString();

    const Outcome listed = run({QStringLiteral("grooves")});
    // The listing is compared exactly, column padding included: both grooves are one bar at 120
    // bpm.
    EXPECT_EQ(listed.out, QStringLiteral("Friday  120 bpm  4/4    1 bar   difficulty 1\n"
                                         "take    120 bpm  4/4    1 bar   difficulty 1\n"))
        << listed.out.toStdString();

    const QString groove = outputFile(QStringLiteral("friday.mid"));
    const QString shipped = outputFile(QStringLiteral("shipped.mid"));
    // Groove identifiers carry the "~~" prefix (show prints "~~take"). The export of the groove
    // made from the lesson must equal that of the shipped pattern "Metal Eighths".
    ASSERT_EQ(run({QStringLiteral("export"), QStringLiteral("~~Friday"), QStringLiteral("-o"), groove}).exitCode, 0);
    ASSERT_EQ(run({QStringLiteral("export"), QStringLiteral("Metal Eighths"), QStringLiteral("-o"), shipped}).exitCode, 0);
    QFile grooveFile(groove);
    QFile shippedFile(shipped);
    ASSERT_TRUE(grooveFile.open(QIODevice::ReadOnly) && shippedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(grooveFile.readAll(), shippedFile.readAll());
    const Outcome shown = run({QStringLiteral("show"), QStringLiteral("take")});
    EXPECT_TRUE(shown.out.contains(QStringLiteral("identifier:     ~~take"))) << shown.out.toStdString();

    // Each refused import or lookup gives its status and message; nothing.mid was never written,
    // so it does not exist.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* said;
    } refused[] = {
        {{"import", lesson, "--name", "Friday"}, 1, "there is already a groove named \"Friday\""},
        {{"import", outputFile("nothing.mid")}, 1, "is not a file"},
        {{"import", lesson, "--grid", "10"}, 2, "--grid is 8, 12, 16, 24, 32 or 64"},
        {{"import", QStringLiteral("notes.txt")}, 2, "import reads .mid and .drums files"},
        {{"import", lesson, "--name", "a/b"}, 1, "A groove name cannot hold '/'"},
        {{"show", "Saturday"}, 2, "no pattern named \"Saturday\""},
    };
    // Every refused command is run in turn and judged by its status and its message on stderr.
    for (const auto& each : refused) {
        const Outcome result = run(each.arguments);
        EXPECT_EQ(result.exitCode, each.exitCode) << each.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(each.said))) << result.err.toStdString();
    }
    // Each groove is stored as its name plus ".drums", and none of the refused imports added a
    // file.
    EXPECT_EQ(QDir(grooves.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"Friday.drums", "take.drums"}));
}

} // namespace
} // namespace quintavo
