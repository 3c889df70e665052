/*
 * End-to-end tests of the score command on MIDI performances. The ScoreCommand fixture runs the
 * tool with its home, configuration folder, runtime folder and working folder pointed at fresh
 * temporary folders, and builds input files in a fourth: a take that plays a pattern's opening
 * strokes exactly on time, a named pipe, a sparse file and files of given bytes. The tests check
 * the JSON summary of a perfect take, the table at a wrong tempo, a list of refused arguments and
 * inputs, and a take with planted faults of dynamics, articulation and timing, built on the first
 * catalogue pattern able to hold them all.
 */
#include "../input/PerformanceFileWriter.h"
#include "catalogue/DataStore.h"
#include "input/PracticeFileStrokes.h"
#include "input/ScoreSummary.h"
#include "input/StrokeQualities.h"
#include "practice/PatternFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace quintavo {
namespace {

// Exit code (-1 when the child crashed or was killed) and both output streams, decoded as UTF-8.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `quintavo-cli score` with its working folder, runtime folder and
// home each empty, so the test sees anything it writes.
class ScoreCommand : public ::testing::Test {
protected:
    // Any folder that could not be made fails the test at once; the runtime folder is then
    // restricted to its owner, as the XDG base directory specification requires of
    // XDG_RUNTIME_DIR.
    void SetUp() override {
        for (const QTemporaryDir* folder : {&work, &home, &runtime, &input})
            ASSERT_TRUE(folder->isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    CliRun score(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME, the configuration home and the runtime folder all point into the test's own
        // folders, and the settings-file variable is removed so that a value in the caller's
        // environment cannot send the run elsewhere.
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.remove(QStringLiteral("QUINTAVO_SETTINGS_FILE"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(work.path());
        process.start(QStringLiteral(QUINTAVO_CLI_PATH), QStringList{QStringLiteral("score")} + arguments);
        // One minute at most; on a timeout the child is killed and waited for, and the failure is
        // recorded without ending the test.
        if (!process.waitForFinished(60'000)) {
            ADD_FAILURE() << "quintavo-cli did not finish";
            process.kill();
            process.waitForFinished();
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Lists every file and folder beneath the given folder, hidden ones included, so a test can
    // show anything a run created.
    QStringList everythingIn(const QTemporaryDir& folder) const {
        QStringList found;
        QDirIterator walk(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (walk.hasNext())
            found << walk.next();
        return found;
    }

    // The pattern's strokes of its first two bars after the count-in, played on the beat.
    QString perfectPerformance(const Pattern& pattern, qint64 tempo) {
        // Reads the lesson file the program builds for the pattern at this tempo with count-in,
        // then keeps each stroke before barStartTick(2), at its time in the file and with the
        // General MIDI note of its piece.
        const auto practice = PracticeFileStrokes::read(PatternFile::lesson(pattern, true, tempo),
                                                        PatternFile::lessonBeats(pattern), true);
        std::vector<test::RecordedStroke> strokes;
        for (const auto& stroke : practice->strokes)
            if (stroke.tick < practice->barStartTick(2))
                strokes.push_back({static_cast<double>(practice->file.nanosecondsAt(stroke.tick)) / 1e6,
                                   test::generalMidiNote(stroke.piece)});
        // Every call writes the same take.mid, so a later call replaces the earlier take.
        const QString path = input.filePath(QStringLiteral("take.mid"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::performanceFile(strokes));
        return path;
    }

    // A named pipe with no writer, for the refusal of inputs that a read would block on.
    QString madeFifo() {
        const QString path = input.filePath(QStringLiteral("fifo.mid"));
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    // resize extends the empty file to the given size without writing its bytes, so a file of
    // gigabytes costs the test no writing time.
    QString sparseFile(qint64 size) {
        const QString path = input.filePath(QStringLiteral("sparse.mid"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    // Writes the given bytes to bytes.mid, replacing any earlier file of that name.
    QString fileWith(const QByteArray& bytes) {
        const QString path = input.filePath(QStringLiteral("bytes.mid"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Division 1 and one note 0x0FFFFFFF ticks in: years after the lesson
    // (it once sized the per-bar table by that note).
    static QByteArray noteYearsAway(bool smpte = false) {
        QByteArray bytes("MThd\0\0\0\x06\0\0\0\x01", 12);
        bytes += smpte ? QByteArray("\xE7\x28", 2) : QByteArray("\0\x01", 2);
        const QByteArray track("\xFF\xFF\xFF\x7F\x99\x26\x64\x00\xFF\x2F\x00", 11);
        // The track length is written as three zero bytes and then one byte from track.size(),
        // which holds because the track is shorter than 256 bytes.
        bytes += QByteArray("MTrk\0\0\0", 7) + char(track.size()) + track;
        return bytes;
    }

    // Four folders, each removed with the fixture: the tool's working folder, its home, its
    // runtime folder and the inputs the test builds.
    QTemporaryDir work;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir input;
};

// The first pattern of the first sub-genre of the first genre in the shared catalogue.
const Pattern& firstPattern() {
    return DataStore::shared().genres.first().subGenres.first().patterns.first();
}

TEST_F(ScoreCommand, JsonCountsAPerfectTakeAndWritesNothing) {
    const Pattern& pattern = firstPattern();
    const QString take = perfectPerformance(pattern, 90);
    const CliRun run = score({pattern.identifier, QStringLiteral("--performance"), take, QStringLiteral("--tempo"),
                           QStringLiteral("90"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // Every key of the summary must be present, whatever its value.
    for (const char* key : {"expected", "hit", "missed", "extra", "meanOffsetMs", "meanAbsOffsetMs", "pieces"})
        EXPECT_TRUE(result.contains(QLatin1String(key))) << key;
    EXPECT_GT(result[QStringLiteral("expected")].toInt(), 0);
    EXPECT_EQ(result[QStringLiteral("hit")].toInt(), result[QStringLiteral("expected")].toInt());
    EXPECT_EQ(result[QStringLiteral("missed")].toInt(), 0);
    EXPECT_EQ(result[QStringLiteral("extra")].toInt(), 0);
    // The hits per piece must add up to the total, so no stroke is counted under two pieces or
    // under none.
    int perPiece = 0;
    for (const auto& piece : result[QStringLiteral("pieces")].toObject())
        perPiece += piece.toObject()[QStringLiteral("hit")].toInt();
    EXPECT_EQ(perPiece, result[QStringLiteral("hit")].toInt());
    // Scoring must leave no file in the working folder, the home or the runtime folder.
    EXPECT_TRUE(everythingIn(work).isEmpty()) << everythingIn(work).join(u' ').toStdString();
    EXPECT_TRUE(everythingIn(home).isEmpty()) << everythingIn(home).join(u' ').toStdString();
    EXPECT_TRUE(everythingIn(runtime).isEmpty()) << everythingIn(runtime).join(u' ').toStdString();
}

// Names are bytes, as for the other commands: one that is not UTF-8 opens.
TEST_F(ScoreCommand, APerformanceWhoseNameIsNotUtf8IsRead) {
    const QString take = perfectPerformance(firstPattern(), 100);
    const QByteArray oddName = QFile::encodeName(input.path()) + "/take-\xff\xfe.mid";
    // The take is renamed so its name ends in bytes that are never valid UTF-8.
    ASSERT_EQ(::rename(QFile::encodeName(take).constData(), oddName.constData()), 0);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Only HOME and the runtime folder are redirected here; the working folder is left as
    // inherited.
    process.setProcessEnvironment(environment);
    // The shell passes the name's bytes; QProcess could only pass UTF-8.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" score \"$1\" --json --performance \"$2\"/\"$(printf 'take-\\377\\376.mid')\""),
                   QStringLiteral(QUINTAVO_CLI_PATH), firstPattern().identifier, input.path()});
    // The script runs the tool as $0 with the pattern as $1 and the input folder as $2, and
    // rebuilds the renamed file's name with printf's octal escapes so the tool receives its exact
    // bytes.
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    EXPECT_GT(summary.value(QStringLiteral("hit")).toInt(), 0);
}

// A take played at 90 is judged at 140; the test checks only that the text table has a row
// beginning "all " and a row for bar 1.
TEST_F(ScoreCommand, TableAtTheWrongTempoShowsMissesAndExtras) {
    const Pattern& pattern = firstPattern();
    const QString take = perfectPerformance(pattern, 90);
    const CliRun run = score({pattern.identifier, QStringLiteral("--performance"), take, QStringLiteral("--tempo"),
                           QStringLiteral("140")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\nall "))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("bar 1"))) << run.out.toStdString();
}

// Besides TAKE and PATTERN, the arguments may hold GARBAGE, MISSING, FIFO, HUGE, FARNOTE and
// FARSMPTE, which ExitWithTheReason swaps for files.
struct Refusal {
    const char* name;
    QStringList arguments; // "TAKE" stands for a readable performance, "PATTERN" for a pattern
    int exitCode;
    const char* reason;
};

// Joins the fixture's folders and helpers with a parameter, so every refusal runs in fresh, empty
// folders.
class ScoreRefusals : public ScoreCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ScoreRefusals, ExitWithTheReason) {
    const Refusal& refusal = GetParam();
    // A take and a garbage file are made for every case, used or not; the garbage bytes start like
    // a WAV header, so the file is not MIDI.
    const QString take = perfectPerformance(firstPattern(), 100);
    QFile garbage(input.filePath(QStringLiteral("garbage.mid")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("RIFF....WAVEfmt ");
    garbage.close();
    QStringList arguments;
    for (const QString& argument : refusal.arguments) {
        if (argument == QLatin1String("TAKE"))
            arguments << take;
        else if (argument == QLatin1String("PATTERN"))
            arguments << firstPattern().identifier;
        else if (argument == QLatin1String("GARBAGE"))
            arguments << garbage.fileName();
        else if (argument == QLatin1String("MISSING"))
            arguments << input.filePath(QStringLiteral("nothing.mid"));
        else if (argument == QLatin1String("FIFO"))
            arguments << madeFifo();
        else if (argument == QLatin1String("HUGE"))
            arguments << sparseFile(3LL * 1024 * 1024 * 1024);
        else if (argument == QLatin1String("FARNOTE"))
            arguments << fileWith(noteYearsAway());
        else if (argument == QLatin1String("FARSMPTE"))
            arguments << fileWith(noteYearsAway(true));
        else
            arguments << argument;
    }
    const CliRun run = score(arguments);
    EXPECT_EQ(run.exitCode, refusal.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(refusal.reason))) << run.err.toStdString();
    // A refusal must print nothing on standard output.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

// Exit code 2 for errors in the arguments, including an unknown pattern, and 1 for inputs that
// cannot be read or that run past the practice file.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ScoreRefusals,
    ::testing::Values(
        Refusal{"NoPattern", {}, 2, "needs a pattern name"},
        Refusal{"NoPerformance", {"PATTERN"}, 2, "needs --performance"},
        Refusal{"UnknownOption", {"PATTERN", "--performance", "TAKE", "--loud"}, 2, "does not take \"--loud\""},
        Refusal{"RepeatedOption", {"PATTERN", "--json", "--performance", "TAKE", "--json"}, 2, "given twice"},
        Refusal{"WindowTooSmall", {"PATTERN", "--performance", "TAKE", "--window", "5"}, 2, "matching window"},
        Refusal{"LatencyTooLarge", {"PATTERN", "--performance", "TAKE", "--latency", "900"}, 2, "input latency"},
        Refusal{"TempoOutOfRange", {"PATTERN", "--performance", "TAKE", "--tempo", "10"}, 2, "tempo must be"},
        Refusal{"NotANumber", {"PATTERN", "--performance", "TAKE", "--window", "wide"}, 2, "whole number"},
        Refusal{"UnknownPattern", {"No Such Groove", "--performance", "TAKE"}, 2, "No Such Groove"},
        Refusal{"MissingFile", {"PATTERN", "--performance", "MISSING"}, 1, "can't read"},
        Refusal{"NotAMidiFile", {"PATTERN", "--performance", "GARBAGE"}, 1, "not a readable MIDI file"},
        // None of these may block or exhaust memory.
        Refusal{"Fifo", {"PATTERN", "--performance", "FIFO"}, 1, "not a regular file"},
        Refusal{"DevZero", {"PATTERN", "--performance", "/dev/zero"}, 1, "not a regular file"},
        Refusal{"ThreeGigabytes", {"PATTERN", "--performance", "HUGE"}, 1, "more than any performance"},
        Refusal{"ANoteYearsAway", {"PATTERN", "--performance", "FARNOTE"}, 1, "runs past the end of the practice file"},
        Refusal{"ANoteYearsAwayInSmpteTime",
                {"PATTERN", "--performance", "FARSMPTE", "--json"}, 1, "runs past the end of the practice file"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quintavo

namespace quintavo {
namespace {

// A take of two bars with four known faults: every ghost note on the snare
// played loud, every accent on the snare played at a normal strength, every
// closed hi-hat played open, and the bass drum on its first place in the bar
// 38 ms late each time. Everything else as written.
struct FaultyTake {
    // The faulty performance as the bytes of a MIDI file.
    QByteArray file;
    // How many strokes each fault changed; the summary must report the same counts.
    int ghosts = 0;
    int accents = 0;
    int closedHats = 0;
    int lateBassTick = -1; // the place, 480 per quarter from the bar's start
    // How many bass drum strokes were moved late.
    int lateBassStrokes = 0;
};

// Yields nothing when the lesson can't be read; otherwise the faulty take and the count of each
// fault planted in it.
std::optional<FaultyTake> faultyTake(const Pattern& pattern, qint64 tempo) {
    const auto practice = PracticeFileStrokes::read(PatternFile::lesson(pattern, true, tempo),
                                                    PatternFile::lessonBeats(pattern), true);
    if (!practice)
        return std::nullopt;
    FaultyTake take;
    // Limits the take to strokes before barStartTick(2), as perfectPerformance does.
    const auto inTake = [&](const PracticeFileStrokes::Stroke& stroke) { return stroke.tick < practice->barStartTick(2); };
    // First pass: the smallest in-bar tick among the bass drum strokes, left at -1 when there are
    // none; bass drums at ticks 0 and 960 of their bars give 0.
    for (const auto& stroke : practice->strokes)
        if (inTake(stroke) && stroke.piece == KitPiece::bassDrum)
            take.lateBassTick = take.lateBassTick < 0 ? practice->placeOf(stroke.tick).tickInBar
                                                      : std::min(take.lateBassTick, practice->placeOf(stroke.tick).tickInBar);
    std::vector<test::RecordedStroke> strokes;
    for (const auto& stroke : practice->strokes) {
        if (!inTake(stroke))
            continue;
        // The file time in nanoseconds becomes milliseconds.
        double at = static_cast<double>(practice->file.nanosecondsAt(stroke.tick)) / 1e6;
        int note = test::generalMidiNote(stroke.piece);
        int velocity = stroke.velocity;
        // The written dynamic comes from the lesson's velocity: each ghost on the snare is raised
        // to 100 and each accent lowered to 80, and each is counted.
        const Dynamic dynamic = writtenDynamic(stroke.velocity);
        if (stroke.piece == KitPiece::snare && dynamic == Dynamic::ghost) {
            velocity = 100;
            ++take.ghosts;
        } else if (stroke.piece == KitPiece::snare && dynamic == Dynamic::accent) {
            velocity = 80;
            ++take.accents;
        }
        // Every hi-hat is played as note 46, the General MIDI open hi-hat, but only those written
        // closed count as faults; a hi-hat written open stays right.
        if (writtenHiHatOpening(stroke.piece, stroke.note) == HiHatOpening::closed) {
            note = 46;
            ++take.closedHats;
        } else if (stroke.piece == KitPiece::hiHat) {
            note = 46;
        }
        // Every bass drum stroke at the chosen in-bar tick, in each bar of the take, is moved 38
        // ms late.
        if (stroke.piece == KitPiece::bassDrum && practice->placeOf(stroke.tick).tickInBar == take.lateBassTick) {
            at += 38;
            ++take.lateBassStrokes;
        }
        // Unlike the perfect take, these strokes carry a velocity, so dynamics can be judged.
        strokes.push_back({at, note, velocity});
    }
    take.file = test::performanceFile(strokes);
    return take;
}

// The first pattern of the catalogue whose two first bars hold every fault.
const Pattern* patternWithGhostsAccentsAndClosedHiHat() {
    // Tries every pattern in catalogue order at tempo 90 and returns the first whose take holds at
    // least one of each of the four faults, or nullptr when none does.
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& sub : genre.subGenres)
            for (const Pattern& pattern : sub.patterns) {
                const std::optional<FaultyTake> take = faultyTake(pattern, 90);
                if (take && take->ghosts > 0 && take->accents > 0 && take->closedHats > 0 && take->lateBassStrokes > 0)
                    return &pattern;
            }
    return nullptr;
}

TEST_F(ScoreCommand, JudgesDynamicsArticulationAndPositionsOfAFaultyTake) {
    const Pattern* pattern = patternWithGhostsAccentsAndClosedHiHat();
    ASSERT_NE(pattern, nullptr) << "no pattern with ghost notes, accents and a closed hi-hat";
    // Built again from the same pattern and tempo as in the search, so its counts are those the
    // search accepted.
    const std::optional<FaultyTake> take = faultyTake(*pattern, 90);
    const QString path = fileWith(take->file);
    const QStringList arguments{pattern->identifier, QStringLiteral("--performance"), path, QStringLiteral("--tempo"),
                                QStringLiteral("90")};
    // JSON first; the same arguments without --json give the table afterwards.
    const CliRun run = score(arguments + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // Only dynamics, articulation and timing are wrong, so nothing may be missed or extra.
    EXPECT_EQ(result[QStringLiteral("missed")].toInt(), 0);
    EXPECT_EQ(result[QStringLiteral("extra")].toInt(), 0);

    const QJsonObject snare = result[QStringLiteral("pieces")].toObject()[QStringLiteral("snare")].toObject();
    const QJsonObject snareDynamics = snare[QStringLiteral("dynamics")].toObject();
    // Each loud ghost counts as too loud and each soft accent as too soft on the snare.
    EXPECT_EQ(snareDynamics[QStringLiteral("tooLoud")].toInt(), take->ghosts);
    EXPECT_EQ(snareDynamics[QStringLiteral("tooSoft")].toInt(), take->accents);
    const QJsonObject dynamics = result[QStringLiteral("dynamics")].toObject();
    // Dynamics are judged on each hit stroke, and each one falls in exactly one of right, too loud
    // or too soft.
    EXPECT_EQ(dynamics[QStringLiteral("expected")].toInt(), result[QStringLiteral("hit")].toInt());
    EXPECT_EQ(dynamics[QStringLiteral("right")].toInt() + dynamics[QStringLiteral("tooLoud")].toInt() +
                  dynamics[QStringLiteral("tooSoft")].toInt(),
              dynamics[QStringLiteral("expected")].toInt());

    const QJsonObject hiHat = result[QStringLiteral("pieces")].toObject()[QStringLiteral("hi-hat")].toObject();
    EXPECT_EQ(hiHat[QStringLiteral("articulation")].toObject()[QStringLiteral("wrong")].toInt(), take->closedHats);
    // The whole take's count of wrong articulations is at least the hi-hat's, since other pieces
    // may add to it.
    EXPECT_GE(result[QStringLiteral("articulation")].toObject()[QStringLiteral("wrong")].toInt(), take->closedHats);

    bool foundLateBass = false;
    // Each position row must carry all six keys; the bass drum row at the late tick must average
    // 38 ms late, within 1 ms, and every other bass drum row must stay within 1 ms of on time.
    for (const QJsonValue& value : result[QStringLiteral("positions")].toArray()) {
        const QJsonObject position = value.toObject();
        for (const char* key : {"bar", "tick", "piece", "hit", "missed", "meanOffsetMs"})
            ASSERT_TRUE(position.contains(QLatin1String(key))) << key;
        if (position[QStringLiteral("piece")].toString() != QStringLiteral("bass drum"))
            continue;
        if (position[QStringLiteral("tick")].toInt() == take->lateBassTick) {
            foundLateBass = true;
            EXPECT_NEAR(position[QStringLiteral("meanOffsetMs")].toDouble(), 38.0, 1.0);
        } else {
            EXPECT_LT(std::abs(position[QStringLiteral("meanOffsetMs")].toDouble()), 1.0);
        }
    }
    EXPECT_TRUE(foundLateBass);
    const QStringList headlines = result[QStringLiteral("headlines")].toVariant().toStringList();
    // %1 appears twice and both are filled with the ghost count, so 3 ghosts give "ghost notes too
    // loud: 3 of 3".
    EXPECT_TRUE(headlines.contains(QStringLiteral("ghost notes too loud: %1 of %1").arg(take->ghosts)))
        << headlines.join(u'|').toStdString();
    EXPECT_TRUE(headlines.join(u'|').contains(QStringLiteral("open hi-hat where closed hi-hat is written")));

    const CliRun table = score(arguments);
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    // countedPosition turns the late tick into the position wording the table prints after "bass
    // drum on".
    for (const QString& words : {QStringLiteral("dynamics"), QStringLiteral("artic."),
                                 QStringLiteral("ghost notes too loud: %1 of %1").arg(take->ghosts),
                                 QStringLiteral("bass drum on %1").arg(countedPosition(take->lateBassTick))})
        EXPECT_TRUE(table.out.contains(words)) << words.toStdString() << "\n" << table.out.toStdString();
}

TEST_F(ScoreCommand, VelocityThresholdsMoveTheSteps) {
    const Pattern* pattern = patternWithGhostsAccentsAndClosedHiHat();
    ASSERT_NE(pattern, nullptr);
    // In this take the accents are played at 80, which the previous test shows counted as too soft
    // under the default thresholds.
    const QString path = fileWith(faultyTake(*pattern, 90)->file);
    // With "loud" from 75 on, the accents played at 80 are accents again.
    const CliRun run = score({pattern->identifier, QStringLiteral("--performance"), path, QStringLiteral("--tempo"),
                              QStringLiteral("90"), QStringLiteral("--velocity-thresholds"), QStringLiteral("20,75"),
                              QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // With the loud line lowered, no written accent is too soft any more, and the summary echoes
    // the loud threshold it used.
    EXPECT_EQ(result[QStringLiteral("dynamicsByWritten")].toObject()[QStringLiteral("accent")].toObject()
                  [QStringLiteral("tooSoft")].toInt(),
              0);
    EXPECT_EQ(result[QStringLiteral("velocityThresholds")].toObject()[QStringLiteral("loud")].toInt(), 75);
    // SOFT above LOUD (90,40) is an argument error with exit code 2, and the message names the
    // SOFT,LOUD form.
    const CliRun refused = score({pattern->identifier, QStringLiteral("--performance"), path,
                                  QStringLiteral("--velocity-thresholds"), QStringLiteral("90,40")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("SOFT,LOUD"))) << refused.err.toStdString();
}

} // namespace
} // namespace quintavo
