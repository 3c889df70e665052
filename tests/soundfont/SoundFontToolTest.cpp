// The builder program run as the content pipeline runs it, and the shipped
// font held against the FluidR3_GM sounds it was made from. Both need Debian's
// fluid-soundfont-gm, which only content builds install; without it they skip.
#include "QuintavoSoundFontRecipe.h"
#include "SynthRenderer.h"
#include "platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Source font for the builder and the reference synth. Both FluidR3 tests skip when this file is
// absent.
const QString fluidR3Path = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");

// Result of one builder run. exitCode stays -1 when runBuilder returns {}, so a hang or crash
// fails the exit-code check in either test.
struct ToolRun {
    int exitCode = -1;
    QString errors;
};

// Sounds folder from the source tree, whose path is fixed at compile time by QUINTAVO_SOURCE_DIR.
const QString ownSounds = QStringLiteral(QUINTAVO_SOURCE_DIR "/content/sounds");

// Runs the builder at QUINTAVO_SOUNDFONT_BUILDER with its three positional arguments: source font,
// output path and sounds folder.
ToolRun runBuilder(const QString& source, const QString& output, const QString& sounds = ownSounds) {
    QProcess process;
    process.start(QStringLiteral(QUINTAVO_SOUNDFONT_BUILDER), {source, output, sounds});
    // After 120000 ms, or on a crash, this returns the default ToolRun with exit code -1 and no
    // error text.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Only standard error is kept, read as UTF-8, because the tests match their messages against
    // it.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Returns an empty array when the file cannot be opened. A missing output therefore compares as
// empty, which is why the rebuild test asserts it is non-empty.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Normalised cross-correlation over the shorter length: 1 for the same waveform at any level. For
// example, b = 0.5·a gives 0.5Σa² / sqrt(Σa² · 0.25Σa²) = 1. It returns 0 when either side is
// silent, so silence never passes a threshold.
double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    double product = 0.0;
    double energyA = 0.0;
    double energyB = 0.0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        product += static_cast<double>(a[i]) * b[i];
        energyA += static_cast<double>(a[i]) * a[i];
        energyB += static_cast<double>(b[i]) * b[i];
    }
    return energyA > 0.0 && energyB > 0.0 ? product / std::sqrt(energyA * energyB) : 0.0;
}

TEST(SoundFontTool, RebuildingFromFluidR3GivesTheShippedFontByteForByte) {
    if (!QFile::exists(fluidR3Path))
        GTEST_SKIP() << "fluid-soundfont-gm is not installed";
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString first = directory.filePath(QStringLiteral("first.sf2"));
    const QString second = directory.filePath(QStringLiteral("second.sf2"));
    // Two separate builds into different files, so the determinism check compares two independent
    // runs.
    const ToolRun firstRun = runBuilder(fluidR3Path, first);
    ASSERT_EQ(firstRun.exitCode, 0) << qPrintable(firstRun.errors);
    const ToolRun secondRun = runBuilder(fluidR3Path, second);
    ASSERT_EQ(secondRun.exitCode, 0) << qPrintable(secondRun.errors);

    const QByteArray built = contents(first);
    ASSERT_FALSE(built.isEmpty());
    // Checked before the shipped comparison, so an unstable build is reported as such rather than
    // as an out-of-date font.
    EXPECT_EQ(contents(second), built) << "two builds from the same source differ";
    const std::optional<QString> shipped =
        Bundle::pathForResource(QStringLiteral("quintavo"), QStringLiteral("sf2"));
    ASSERT_TRUE(shipped.has_value());
    // EXPECT_TRUE on == prints only the message on failure. EXPECT_EQ would print both fonts'
    // bytes.
    EXPECT_TRUE(contents(*shipped) == built)
        << "resources/quintavo.sf2 is out of date; regenerate it with quintavo-soundfont-builder "
        << qPrintable(fluidR3Path) << " resources/quintavo.sf2 content/sounds";
}

// Output is pre-filled with "previous". Every failing run must exit 1, print an error that begins
// with the offending path, and leave those bytes untouched.
TEST(SoundFontTool, FailedBuildKeepsThePreviousOutput) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString garbage = directory.filePath(QStringLiteral("garbage.sf2"));
    const QString output = directory.filePath(QStringLiteral("out.sf2"));
    QFile garbageFile(garbage);
    ASSERT_TRUE(garbageFile.open(QIODevice::WriteOnly));
    garbageFile.write("not a sound font");
    garbageFile.close();
    QFile previous(output);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
    previous.close();

    struct Case {
        QString source;
        QString message;
    };
    // Case one is a file that is not RIFF. Case two is a file that does not exist, where only the
    // path and ": " prefix is fixed and the rest of the message is left open.
    const Case cases[] = {
        {garbage, garbage + QStringLiteral(": not a RIFF file")},
        {directory.filePath(QStringLiteral("missing.sf2")),
         directory.filePath(QStringLiteral("missing.sf2: "))},
    };
    for (const Case& c : cases) {
        const ToolRun run = runBuilder(c.source, output);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.startsWith(c.message)) << qPrintable(run.errors);
        EXPECT_EQ(contents(output), QByteArray("previous"));
    }
    // A folder of sounds without the spoken count: the word it lacks is named.
    const ToolRun missingWords = runBuilder(garbage, output, directory.path());
    EXPECT_EQ(missingWords.exitCode, 1);
    EXPECT_TRUE(missingWords.errors.startsWith(directory.filePath(QStringLiteral("count/one.wav: "))))
        << qPrintable(missingWords.errors);
    EXPECT_EQ(contents(output), QByteArray("previous"));
    // Only garbage.sf2 and out.sf2 may remain. A temporary file left by any failed run would make
    // the count 3.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files).size(), 2) << "a failed build left a file behind";
}

// Every key of every piece, in the first 50 ms after the note-on, against the
// source key of the source preset: a wrong root key, sample or layer shows as
// a waveform that no longer matches. Levels may differ (the recipe sets some),
// so the comparison is a normalised correlation.
TEST(SoundFontTool, ShippedPiecesSoundLikeTheirFluidR3Sources) {
    if (!QFile::exists(fluidR3Path))
        GTEST_SKIP() << "fluid-soundfont-gm is not installed";
    const std::optional<QString> shipped =
        Bundle::pathForResource(QStringLiteral("quintavo"), QStringLiteral("sf2"));
    ASSERT_TRUE(shipped.has_value());
    // The FluidR3 synth is the only one built with dynamic sample loading; ours keeps the default,
    // off.
    SynthRenderer fluidR3(true);
    SynthRenderer ours;
    const int fluidR3Id = fluidR3.load(fluidR3Path);
    const int ourId = ours.load(*shipped);
    // load returns -1 on failure, so these checks catch a font that will not load.
    ASSERT_GE(fluidR3Id, 0);
    ASSERT_GE(ourId, 0);

    // The recipe drives the comparison: each piece names the source preset and key range its keys
    // were copied from.
    for (const PresetRecipe& preset : quintavoSoundFontRecipe().presets) {
        for (const Piece& piece : preset.pieces) {
            // Our own sounds have no FluidR3 source to sound like.
            if (!piece.ownSample.empty())
                continue;
            // Presets are chosen by font id, so each synth plays only from its own font whatever
            // else is loaded.
            fluidR3.select(0, fluidR3Id, piece.source.bank, piece.source.program);
            ours.select(0, ourId, preset.bank, preset.program);
            for (int key = piece.lowKey; key <= piece.highKey; ++key) {
                // Our key maps to source.key + (key − lowKey). For example, lowKey 60, source key
                // 48 and key 62 give source key 50.
                fluidR3.noteOn(0, piece.source.key + key - piece.lowKey, 100);
                // 0.05 s is rounded up to 2240 frames at 44100 Hz (35 blocks of 64), the same
                // length for both synths.
                const RenderedAudio expected = fluidR3.render(0.05);
                // Silencing between notes means each note-on starts from quiet, with no tail of
                // the previous key in the window.
                fluidR3.silence();
                ours.noteOn(0, key, 100);
                const RenderedAudio actual = ours.render(0.05);
                ours.silence();
                // Both sides are summed to mono before correlating; the threshold of 0.99 allows
                // level changes but not a different waveform.
                EXPECT_GT(correlation(actual.mono(), expected.mono()), 0.99)
                    << piece.description << ", key " << key;
            }
        }
    }
}

} // namespace
} // namespace quintavo
