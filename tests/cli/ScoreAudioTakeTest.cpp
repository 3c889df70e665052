/*
 * End-to-end tests of the command-line tool's score command on audio takes. Each test builds a
 * synthetic take from the shared take fixtures, writes it in a libsndfile format, runs the tool as
 * a child process and reads its JSON or text output. runScore is the single path to the tool and
 * turns a hang or a crash into exit code -1. The parameterised suite checks that the summary
 * counts match what each recipe removed and added and that the mean offset lies within 3 ms of the
 * planted shift; the other tests check the split by kit piece, the refusals of bad arguments and
 * unusable inputs, and the warning given for a clipped take.
 */
#include "TakeFixtures.h"
#include "catalogue/Constants.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <sys/stat.h>

namespace quintavo {
namespace {

// The outcome of one run: its exit code, which is -1 when the child crashed or was killed, and its
// standard output and error decoded as UTF-8.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Puts the score subcommand before the given arguments; the tool's path comes from the
// QUINTAVO_CLI_PATH macro.
CliRun runScore(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(QUINTAVO_CLI_PATH), QStringList{QStringLiteral("score")} + arguments);
    // Two minutes at most. On a timeout the child is killed and waited for, and the failure is
    // recorded without ending the test, so the checks after it still report on whatever output
    // there was.
    if (!process.waitForFinished(120'000)) {
        ADD_FAILURE() << "quintavo-cli did not finish";
        process.kill();
        process.waitForFinished();
    }
    // A crashed or killed child has no meaningful exit code, so it reads as -1, which no expected
    // exit code in these tests matches.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Takes of the program's own strokes, through a room with noise, shifted,
// with strokes left out and added, judged by `score --performance-audio`:
// the summary counts what was planted, and the mean offset is the shift.
class AudioTakeScore : public ::testing::TestWithParam<test::TakeRecipe> {
protected:
    // A fresh temporary folder for each recipe's run, removed together with the fixture.
    QTemporaryDir folder;
};

TEST_P(AudioTakeScore, JudgesWhatWasPlanted) {
    const test::TakeRecipe& recipe = GetParam();
    // The recipe plants left-out and added strokes; built reports how many of each, which the
    // summary must reproduce exactly.
    const test::BuiltTake built = test::buildTake(recipe);
    const QString path = folder.filePath(QStringLiteral("take"));
    ASSERT_TRUE(test::writeTake(path, built.samples, built.sampleRate, recipe.format, recipe.channels));
    const Pattern& pattern = test::firstPatternOf(QString::fromUtf8(recipe.genre), recipe.subGenre);
    QStringList arguments{pattern.identifier, QStringLiteral("--performance-audio"), path, QStringLiteral("--tempo"),
                          QString::number(recipe.tempo), QStringLiteral("--json")};
    // --pad is passed only for recipes that ask for it.
    if (recipe.pad)
        arguments << QStringLiteral("--pad");
    const CliRun run = runScore(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // Output that is not a JSON object parses to an empty object, whose counts then read 0, so the
    // checks fail rather than crash.
    const QJsonObject summary = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const int expected = summary[QStringLiteral("expected")].toInt();
    const int hit = summary[QStringLiteral("hit")].toInt();
    // Printed for every recipe so that a run shows how close the judgement came even when all
    // checks pass.
    std::printf("%s: expected %d, hit %d, missed %d (removed %d), extra %d (added %d), mean offset %+.2f ms "
                "(planted %+.1f)\n",
                recipe.name, expected, hit, summary[QStringLiteral("missed")].toInt(), built.removed,
                summary[QStringLiteral("extra")].toInt(), built.added,
                summary[QStringLiteral("meanOffsetMs")].toDouble(), recipe.shiftMs);
    EXPECT_EQ(summary[QStringLiteral("missed")].toInt(), built.removed);
    // Each expected stroke is either hit or missed, so with the removed strokes missed the hits
    // are the rest: 32 expected with 4 removed must give 28 hits.
    EXPECT_EQ(hit, expected - built.removed);
    EXPECT_EQ(summary[QStringLiteral("extra")].toInt(), built.added);
    // The measured mean offset must lie within 3 ms of the shift the recipe planted.
    EXPECT_NEAR(summary[QStringLiteral("meanOffsetMs")].toDouble(), recipe.shiftMs, 3.0);
}

// One test per recipe, named after the recipe, so the recipe names must be unique and valid as
// test names.
INSTANTIATE_TEST_SUITE_P(Takes, AudioTakeScore, ::testing::ValuesIn(test::takeRecipes()),
                         [](const auto& info) { return std::string(info.param.name); });

// A groove judged piece by piece: the bands tell the bass drum and the
// snare apart, and a hi-hat on its own; a hi-hat struck together with a
// drum is drowned by it (the drum's energy fills the bands), so only the
// hi-hats between the drums count as hits of their own.
TEST(AudioTakeScoreByBand, TellsTheKitPiecesApart) {
    QTemporaryDir folder;
    // Starts from the last recipe with removeEvery and extras set to 0, so nothing is left out or
    // added and any miss or extra can only come from telling the bands apart.
    test::TakeRecipe recipe = test::takeRecipes().back();
    recipe.removeEvery = 0;
    recipe.extras = 0;
    const test::BuiltTake built = test::buildTake(recipe);
    const QString path = folder.filePath(QStringLiteral("groove.wav"));
    ASSERT_TRUE(test::writeTake(path, built.samples, built.sampleRate, recipe.format, recipe.channels));
    const Pattern& pattern = test::firstPatternOf(QString::fromUtf8(recipe.genre), recipe.subGenre);
    const CliRun run = runScore({pattern.identifier, QStringLiteral("--performance-audio"), path,
                                 QStringLiteral("--tempo"), QString::number(recipe.tempo), QStringLiteral("--by-band"),
                                 QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonObject pieces = summary[QStringLiteral("pieces")].toObject();
    std::printf("by band: %s\n", QJsonDocument(pieces).toJson(QJsonDocument::Compact).constData());
    // The bass drum and the snare must each be present, found on every stroke, and produce nothing
    // extra.
    for (const char* piece : {"bass drum", "snare"}) {
        const QJsonObject counts = pieces[QLatin1String(piece)].toObject();
        EXPECT_GT(counts[QStringLiteral("expected")].toInt(), 0) << piece;
        EXPECT_EQ(counts[QStringLiteral("hit")].toInt(), counts[QStringLiteral("expected")].toInt()) << piece;
        EXPECT_EQ(counts[QStringLiteral("extra")].toInt(), 0) << piece;
    }
    // Eighths on the hi-hat, half of them between the drums.
    const QJsonObject hiHat = pieces[QStringLiteral("hi-hat")].toObject();
    // Integer division of the expected hi-hats: 16 expected hi-hat strokes must give exactly 8
    // hits.
    EXPECT_EQ(hiHat[QStringLiteral("hit")].toInt(), hiHat[QStringLiteral("expected")].toInt() / 2);
    EXPECT_EQ(hiHat[QStringLiteral("extra")].toInt(), 0);
}

// One refusal: its test name, the arguments with placeholders to be swapped for files, the exit
// code expected (2 for argument errors and 1 for unusable inputs in the cases below) and a phrase
// standard error must contain.
struct AudioRefusal {
    const char* name;
    QStringList arguments; // "PATTERN", "TAKE" (a pad take), "SILENT", "TEXT", "FIFO", "CUT" stand for files
    int exitCode;
    const char* reason;
};

class AudioTakeRefusals : public ::testing::TestWithParam<AudioRefusal> {};

// Placeholders are swapped in order, each one making its file at that moment; TAKE names the same
// file each time it appears and rewrites it.
TEST_P(AudioTakeRefusals, ExitWithTheReason) {
    QTemporaryDir folder;
    const AudioRefusal& refusal = GetParam();
    const test::TakeRecipe& recipe = test::takeRecipes().front();
    QStringList arguments;
    for (const QString& argument : refusal.arguments) {
        if (argument == QLatin1String("PATTERN")) {
            arguments << test::firstPatternOf(QString::fromUtf8(recipe.genre), recipe.subGenre).identifier;
        } else if (argument == QLatin1String("TAKE")) {
            arguments << folder.filePath(QStringLiteral("take.wav"));
            // 4410 samples at 44100 Hz is a tenth of a second at a constant level, enough for a
            // readable audio file.
            test::writeTake(arguments.last(), std::vector<float>(4410, 0.1f), 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        } else if (argument == QLatin1String("SILENT")) {
            // An unplugged microphone: a hiss far under any stroke.
            std::vector<float> hiss(3 * 44100);
            // Three samples at +0.0005 and then four at -0.0005, repeating every seven samples
            // across three seconds.
            for (std::size_t i = 0; i < hiss.size(); ++i)
                hiss[i] = (i % 7 < 3 ? 1.0f : -1.0f) * 0.0005f;
            arguments << folder.filePath(QStringLiteral("silent.flac"));
            test::writeTake(arguments.last(), hiss, 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        } else if (argument == QLatin1String("TEXT")) {
            arguments << folder.filePath(QStringLiteral("notes.wav"));
            QFile text(arguments.last());
            EXPECT_TRUE(text.open(QIODevice::WriteOnly));
            // The bytes start like a WAV header but go on as text, so only a reader that checks
            // the content refuses the file.
            text.write("RIFF....WAVEfmt this is no audio at all");
        } else if (argument == QLatin1String("CUT")) {
            // A WAV cut inside its header, as a full disk leaves it.
            arguments << folder.filePath(QStringLiteral("cut.wav"));
            // A full second of audio is written first and the file is then cut to 30 bytes,
            // shorter than a complete WAV header.
            test::writeTake(arguments.last(), std::vector<float>(44100, 0.1f), 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            QFile cut(arguments.last());
            EXPECT_TRUE(cut.resize(30));
        } else if (argument == QLatin1String("FIFO")) {
            arguments << folder.filePath(QStringLiteral("fifo.wav"));
            // A named pipe with no writer: opening it to read would wait for one, so the run
            // finishes in time only if the tool refuses it as not a regular file.
            EXPECT_EQ(::mkfifo(QFile::encodeName(arguments.last()).constData(), 0600), 0);
        } else {
            arguments << argument;
        }
    }
    const CliRun run = runScore(arguments);
    EXPECT_EQ(run.exitCode, refusal.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(refusal.reason))) << run.err.toStdString();
    // A refusal must print nothing on standard output, so no partial result is mistaken for a
    // judgement.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

// Bad combinations of options exit with 2; inputs that are silent, not audio, cut short or not
// regular files exit with 1.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AudioTakeRefusals,
    ::testing::Values(
        AudioRefusal{"BothPerformances", {"PATTERN", "--performance", "TAKE", "--performance-audio", "TAKE"}, 2,
                     "not both"},
        AudioRefusal{"PadWithoutAudio", {"PATTERN", "--performance", "TAKE", "--pad"}, 2, "--pad is for"},
        AudioRefusal{"PadAndBands", {"PATTERN", "--performance-audio", "TAKE", "--pad", "--by-band"}, 2,
                     "exclude each other"},
        AudioRefusal{"Silent", {"PATTERN", "--performance-audio", "SILENT"}, 1, "the input is silent"},
        AudioRefusal{"NotAudio", {"PATTERN", "--performance-audio", "TEXT"}, 1, "not an audio file"},
        AudioRefusal{"CutInItsHeader", {"PATTERN", "--performance-audio", "CUT"}, 1, "not an audio file"},
        AudioRefusal{"Fifo", {"PATTERN", "--performance-audio", "FIFO"}, 1, "not a regular file"},
        AudioRefusal{"DevZero", {"PATTERN", "--performance-audio", "/dev/zero"}, 1, "not a regular file"}),
    [](const ::testing::TestParamInfo<AudioRefusal>& info) { return std::string(info.param.name); });

// A gain set too high: the take is judged (its times hold) and the user is
// told to lower it.
TEST(AudioTakeLevel, AClippedTakeIsJudgedWithAWarning) {
    // Every sample is multiplied by 8 and clamped to the range -1 to 1, so the loud parts flatten
    // at full scale; written as float WAV, the clamped values are stored unchanged.
    QTemporaryDir folder;
    const test::TakeRecipe& recipe = test::takeRecipes().front();
    test::BuiltTake built = test::buildTake(recipe);
    for (float& x : built.samples)
        x = std::clamp(x * 8.0f, -1.0f, 1.0f);
    const QString path = folder.filePath(QStringLiteral("loud.wav"));
    ASSERT_TRUE(test::writeTake(path, built.samples, built.sampleRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const CliRun run = runScore({test::firstPatternOf(QString::fromUtf8(recipe.genre), recipe.subGenre).identifier,
                                 QStringLiteral("--performance-audio"), path, QStringLiteral("--tempo"),
                                 QString::number(recipe.tempo), QStringLiteral("--pad")});
    // The clipped take must still be judged with exit code 0, and without --json the tool prints a
    // table, checked here for its row of the first bar.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("too loud: lower the gain"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("bar 1"))) << run.out.toStdString();
}

} // namespace
} // namespace quintavo
