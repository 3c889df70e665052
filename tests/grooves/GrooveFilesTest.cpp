/*
 * Checks how user grooves move between the in-memory Groove, its `.drums` text, a compiled
 * Pattern, the on-disk GrooveStore and the share string. Each direction must either round-trip
 * unchanged or fail with a reason naming the file, line or fault. The two-bar backbeat() groove is
 * the common fixture. The step builders give the values that grids are filled with and compared
 * against. GrooveStore tests run in a fresh temporary folder per test. The lesson tests walk every
 * shipped `.drums` file and compare against DataStore::shared().
 */
#include "catalogue/DataStore.h"
#include "content/DrumsParser.h"
#include "grooves/GroovePattern.h"
#include "grooves/GrooveShareString.h"
#include "grooves/GrooveStore.h"
#include "grooves/GrooveText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quintavo;

namespace {

// An unaccented normal stroke; accent() and ghost() differ only in the accent flag or the stroke
// kind.
GrooveStep x() {
    return GrooveStep{Stroke::normal, false};
}
GrooveStep accent() {
    return GrooveStep{Stroke::normal, true};
}
GrooveStep ghost() {
    return GrooveStep{Stroke::ghost, false};
}

// A two-bar groove with every kind of thing a file holds.
Groove backbeat() {
    // The arguments of reshape are time signature, bars and steps per beat. With four beats a bar,
    // 2 bars at 4 steps per beat gives 32 steps, 16 to a bar.
    Groove groove = emptyGroove(QStringLiteral("Friday Backbeat"));
    groove.tempo = 104;
    groove.difficulty = 2;
    groove.bars = 2;
    groove.description = QStringLiteral("Eighths on the hi-hat.\nLet the backbeat crack.");
    groove.reshape(groove.timeSignature, 2, 4);
    // Every second step is an eighth-note hi-hat, 16 strokes in all. Only even steps are used, so
    // they all survive halving to eighths.
    for (int step = 0; step < groove.stepCount(); step += 2)
        groove.setStep(QStringLiteral("hh"), step, x());
    // Steps 4, 12, 20 and 28 are beats 2 and 4 of both bars (4 steps a beat, 16 a bar).
    for (int step : {4, 12, 20, 28})
        groove.setStep(QStringLiteral("sn"), step, accent());
    // Step 7 is the last sixteenth of beat 2. It is the only odd step in the groove, so it is the
    // one stroke an eighth grid cannot hold.
    groove.setStep(QStringLiteral("sn"), 7, ghost());
    // These steps are all even, so they map to 0, 5, 8 and 13 on an eighth grid.
    for (int step : {0, 10, 16, 26})
        groove.setStep(QStringLiteral("bd"), step, x());
    // Sticking holds one optional hand per step, and every entry is empty except the ghost note's
    // left hand.
    groove.sticking = QList<std::optional<Hand>>(groove.stepCount());
    groove.sticking[7] = Hand::left;
    return groove;
}

// If the file cannot be opened, the test fails without stopping, and the returned text is empty.
QString readText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Three groove shapes are covered: the full backbeat, a 6/8 bar at 3 steps per beat with an
// accented flam, and a groove with no strokes. Empty adjustments mean the reader had to change
// nothing to fit the text.
TEST(GrooveText, WrittenGrooveReadsBackUnchanged) {
    Groove sixEight = emptyGroove(QStringLiteral("Slow Six-Eight"));
    sixEight.reshape(QStringLiteral("6/8"), 1, 3);
    sixEight.setStep(QStringLiteral("ride"), 0, x());
    sixEight.setStep(QStringLiteral("sn"), 3, GrooveStep{Stroke::flam, true});
    Groove empty = emptyGroove(QStringLiteral("Nothing yet"));
    for (const Groove& groove : {backbeat(), sixEight, empty}) {
        // The file name only appears in error messages.
        const Result<GrooveReading> read = readGrooveDrums(QStringLiteral("g.drums"), grooveDrumsText(groove));
        ASSERT_TRUE(read) << read.error().reason.toStdString();
        EXPECT_EQ(read->groove, groove) << grooveDrumsText(groove).toStdString();
        EXPECT_TRUE(read->adjustments.isEmpty());
    }
}

// Every shipped lesson file's first groove, read as a user's groove and
// compiled, plays exactly the lanes the catalogue ships for it: the editor
// keeps everything a lesson can say about one pass.
TEST(GrooveText, ShippedLessonsCompileToTheCatalogueLanes) {
    // Files that readGrooveDrums refuses are skipped. Each other file's first grid must compile to
    // exactly the shipped pattern's four limb lanes, tempo, time signature, bars and click level.
    const DataStore& store = DataStore::shared();
    int compared = 0;
    QDirIterator files(QStringLiteral(QUINTAVO_SOURCE_DIR "/content"), {QStringLiteral("*.drums")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const Result<GrooveReading> read = readGrooveDrums(path, readText(path));
        if (!read)
            continue; // technique lessons have no grid
        const ParsedDrumsFile parsed = parseDrumsFile(path, readText(path));
        // The first pattern that has a grid names the catalogue pattern, through its identifier.
        const auto first = std::find_if(parsed.subGenre.patterns.begin(), parsed.subGenre.patterns.end(),
                                        [](const PatternSource& pattern) { return pattern.groove.has_value(); });
        ASSERT_NE(first, parsed.subGenre.patterns.end());
        const QString identifier = first->identifier;
        const Pattern* shipped = store.patternNamed(identifier);
        ASSERT_NE(shipped, nullptr) << identifier.toStdString();
        const Result<Pattern> compiled = groovePattern(read->groove);
        ASSERT_TRUE(compiled) << path.toStdString() << ": " << compiled.error().reason.toStdString();
        EXPECT_EQ(compiled->midi.leftHand, shipped->midi.leftHand) << path.toStdString();
        EXPECT_EQ(compiled->midi.leftFoot, shipped->midi.leftFoot) << path.toStdString();
        EXPECT_EQ(compiled->midi.rightFoot, shipped->midi.rightFoot) << path.toStdString();
        EXPECT_EQ(compiled->midi.rightHand, shipped->midi.rightHand) << path.toStdString();
        EXPECT_EQ(compiled->tempo, shipped->tempo);
        EXPECT_EQ(compiled->timeSignature, shipped->timeSignature);
        EXPECT_EQ(compiled->bars, shipped->bars);
        EXPECT_EQ(compiled->clickLevel, shipped->clickLevel);
        ++compared;
    }
    // At least 30 files must be compared, so a walk that finds nothing, or refuses everything,
    // cannot pass.
    EXPECT_GE(compared, 30);
}

TEST(GrooveText, BadTextFailsWithFileAndLine) {
    const QString head = QStringLiteral("subgenre: 00My Grooves\npattern: 00G\ntempo: 90\ndifficulty: 1\n");
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {head + "groove:\n zz x-x-x-x-\n", "g.drums:6: unknown instrument 'zz'"},
        {head + "groove:\n hh x-x-|x-x\n", "g.drums:6:"},
        {head + "groove:\n hh x-x-x-x-x\n", "g.drums:6: 9 steps do not divide the pass into equal steps"},
        {head + "time: 5/8\ngroove:\n hh x-x-x\n", "g.drums:5: time signature '5/8'"},
        {head + "bars: 3\ngroove:\n hh x-x-x-x-x-x-\n", "g.drums:5: 'bars:' is 1 or 2"},
        {head, "g.drums: the file has no pattern with a 'groove:' grid"},
        {QStringLiteral("garbage"), "g.drums:1:"},
    };
    // The check only looks for a fragment, so each message needs to hold just its expected part,
    // such as the file and line prefix.
    for (const auto& each : cases) {
        const Result<GrooveReading> read = readGrooveDrums(QStringLiteral("g.drums"), each.text);
        ASSERT_FALSE(read) << each.text.toStdString();
        EXPECT_TRUE(read.error().reason.contains(each.message))
            << read.error().reason.toStdString() << " lacks " << each.message.toStdString();
    }
}

// The ride's 12 characters over one 4/4 bar set the finest grid at 3 steps a beat. The 2-step bass
// drum line puts its stroke at step 1 × 6 = 6. The 4-step hf line puts its strokes at steps 3 and
// 9. Each of the two coarser lines is reported as one adjustment.
TEST(GrooveText, LinesOfOtherResolutionsShareTheFinestGrid) {
    const Result<GrooveReading> read = readGrooveDrums(
        QStringLiteral("g.drums"), QStringLiteral("subgenre: 00S\npattern: 00Mixed\ntempo: 90\ndifficulty: 1\n"
                                                  "> Text.\ngroove:\n ride x--x-xx--x-x\n bd -x\n hf -x-x\n"));
    ASSERT_TRUE(read) << read.error().reason.toStdString();
    EXPECT_EQ(read->groove.stepsPerBeat, 3);
    EXPECT_EQ(read->groove.stepAt(QStringLiteral("bd"), 6), x());
    EXPECT_EQ(read->groove.stepAt(QStringLiteral("hf"), 9), x());
    EXPECT_EQ(read->adjustments.size(), 2);
}

// A user groove's identifier is its name with "~~" in front, and name() drops the prefix. No
// shipped pattern's identifier passes isUserGrooveIdentifier, so the two kinds stay apart.
TEST(GroovePattern, CompilesLikeALessonWithAnIdentifierOfItsOwn) {
    const Result<Pattern> pattern = groovePattern(backbeat());
    ASSERT_TRUE(pattern) << pattern.error().reason.toStdString();
    EXPECT_EQ(pattern->identifier, QStringLiteral("~~Friday Backbeat"));
    EXPECT_EQ(pattern->name(), QStringLiteral("Friday Backbeat"));
    EXPECT_TRUE(isUserGrooveIdentifier(pattern->identifier));
    EXPECT_EQ(pattern->bars, 2);
    EXPECT_EQ(pattern->info, backbeat().description);
    // The left foot lane opens with the bar marker, as every lesson's does.
    EXPECT_EQ(pattern->midi.leftFoot.left(4), QByteArray::fromHex("00911801"));
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& shipped : subGenre.patterns)
                EXPECT_FALSE(isUserGrooveIdentifier(shipped.identifier)) << shipped.identifier.toStdString();
}

// Adding a ride on step 0 puts both the ride and the hi-hat on the right hand at once. The
// compiler's own reason, which names the limb, reaches the caller.
TEST(GroovePattern, AGrooveNoDrummerCanPlayIsRefusedInTheCompilersWords) {
    Groove groove = backbeat();
    groove.setStep(QStringLiteral("ride"), 0, x()); // the right hand is on the hi-hat there
    const Result<Pattern> pattern = groovePattern(groove);
    ASSERT_FALSE(pattern);
    EXPECT_TRUE(pattern.error().reason.contains(QStringLiteral("right hand"))) << pattern.error().reason.toStdString();
}

// These names are refused: empty, a leading or trailing space, a leading dot, either slash, '=', a
// tab, or more than 80 characters. Inner spaces, accented letters and ':' are accepted.
TEST(Groove, NamesThatCannotBeFileNamesAreRefused) {
    for (const char* name : {"", " lead", "trail ", ".hidden", "a/b", "a\\b", "a=b", "tab\tin"})
        EXPECT_TRUE(grooveNameFault(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(grooveNameFault(QString(81, QLatin1Char('x'))));
    for (const char* name : {"Friday", "Funk 1", "Été à Paris", "Rock: take 2"})
        EXPECT_FALSE(grooveNameFault(QString::fromUtf8(name))) << name;
}

// Starting from a rest, each click goes ghost, then normal, then accent, then rest, then ghost
// again. A flam keeps its kind and only gains the accent.
TEST(Groove, ClickCyclesGhostNormalAccentOff) {
    GrooveStep step;
    const GrooveStep expected[] = {ghost(), x(), accent(), GrooveStep{}, ghost()};
    for (const GrooveStep& next : expected) {
        step = nextStepInCycle(step);
        EXPECT_EQ(step, next);
    }
    EXPECT_EQ(nextStepInCycle(GrooveStep{Stroke::flam, false}), (GrooveStep{Stroke::flam, true}));
}

// Reshape returns how many strokes it dropped. Halving to eighths maps each even step s to s/2, so
// only the odd-step ghost is lost.
TEST(Groove, ReshapeKeepsStrokesThatHaveAPlaceOnTheNewGrid) {
    Groove groove = backbeat();
    // Sixteenths to eighths: the ghost note on the fourth sixteenth has no place.
    EXPECT_EQ(groove.reshape(groove.timeSignature, 2, 2), 1);
    EXPECT_EQ(groove.stepCount(), 16);
    EXPECT_EQ(groove.stepAt(QStringLiteral("sn"), 2), accent());
    EXPECT_EQ(groove.stepAt(QStringLiteral("bd"), 5), x());
    // Two bars to one: the second bar's strokes go.
    const int secondBar = 8 + 2 + 2; // hi-hats, snares, bass drums
    EXPECT_EQ(groove.reshape(groove.timeSignature, 1, 2), secondBar);
}

// The store's folder is a "grooves" subfolder that does not exist yet. Tests that write files by
// hand create it first, and QTemporaryDir removes it all afterwards.
class GrooveStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    GrooveStore store{folder.path() + QStringLiteral("/grooves")};
};

// Names come back sorted ignoring case and by number within the text, so "another 9" comes before
// "Another 10". Renaming onto a taken name fails, and rename rewrites the name inside the file.
// remove returns the removed text for undo. freeName appends " 2" only when the name is taken.
TEST_F(GrooveStoreTest, SavesListsRenamesAndRemoves) {
    EXPECT_TRUE(store.names().isEmpty());
    Groove groove = backbeat();
    ASSERT_TRUE(store.save(groove));
    groove.name = QStringLiteral("Another 10");
    ASSERT_TRUE(store.save(groove));
    groove.name = QStringLiteral("another 9");
    ASSERT_TRUE(store.save(groove));
    EXPECT_EQ(store.names(), (QStringList{"another 9", "Another 10", "Friday Backbeat"}));

    const Result<GrooveReading> loaded = store.load(QStringLiteral("Friday Backbeat"));
    ASSERT_TRUE(loaded) << loaded.error().reason.toStdString();
    EXPECT_EQ(loaded->groove, backbeat());

    EXPECT_FALSE(store.rename(QStringLiteral("Friday Backbeat"), QStringLiteral("Another 10")));
    ASSERT_TRUE(store.rename(QStringLiteral("Friday Backbeat"), QStringLiteral("Saturday")));
    EXPECT_FALSE(store.contains(QStringLiteral("Friday Backbeat")));
    EXPECT_EQ(store.load(QStringLiteral("Saturday"))->groove.name, QStringLiteral("Saturday"));

    const Result<QString> removed = store.remove(QStringLiteral("Saturday"));
    ASSERT_TRUE(removed);
    EXPECT_FALSE(store.contains(QStringLiteral("Saturday")));
    // Undo is writing the text back.
    const Result<GrooveReading> restored = readGrooveDrums(QStringLiteral("undo"), *removed);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->groove.tempo, 104);
    EXPECT_EQ(store.freeName(QStringLiteral("Another 10")), QStringLiteral("Another 10 2"));
    EXPECT_EQ(store.freeName(QStringLiteral("New")), QStringLiteral("New"));
}

TEST_F(GrooveStoreTest, AFailedWriteKeepsTheOldFileWhole) {
    ASSERT_TRUE(store.save(backbeat()));
    const QString before = *store.text(QStringLiteral("Friday Backbeat"));
    Groove changed = backbeat();
    changed.tempo = 180;
    // A full disk, as a file size limit makes it: the write fails part-way.
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(store.save(changed) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED rules out a child killed by a signal, which would prove nothing about save.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(*store.text(QStringLiteral("Friday Backbeat")), before);
    EXPECT_EQ(store.names(), QStringList{"Friday Backbeat"});
    // The next write clears what the failed one left and succeeds.
    ASSERT_TRUE(store.save(changed));
    // QDir::Hidden also counts dot-files, so a partial file left by the failed write would show
    // here. Exactly one file means it was cleared.
    EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(GrooveStoreTest, FilesThatAreNoGroovesAreRefusedClearly) {
    ASSERT_TRUE(QDir().mkpath(store.folder()));
    const QString big = store.folder() + QStringLiteral("/Big.drums");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(maximumGrooveFileBytes + 1, '#'));
    file.close();
    ASSERT_EQ(mkfifo(QFile::encodeName(store.folder() + QStringLiteral("/Pipe.drums")).constData(), 0600), 0);
    QFile broken(store.folder() + QStringLiteral("/Broken.drums"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("subgenre: 00S\npattern: 00Broken\ngroove:\n zz x-x-\n");
    broken.close();

    EXPECT_TRUE(store.load(QStringLiteral("Big")).error().reason.contains(QStringLiteral("larger than a groove")));
    EXPECT_TRUE(store.load(QStringLiteral("Pipe")).error().reason.contains(QStringLiteral("not a regular file")));
    EXPECT_TRUE(store.load(QStringLiteral("Broken")).error().reason.contains(QStringLiteral("Broken.drums:4:")));
    EXPECT_TRUE(store.load(QStringLiteral("x/../y")).error().reason.contains(QStringLiteral("'/'")));
    EXPECT_FALSE(store.save(emptyGroove(QStringLiteral("a/b"))));
}

// The string keeps its versioned prefix and stays under 400 characters. A line break and indent
// inserted mid-string are ignored when reading, as when text is wrapped by a mail client.
TEST(GrooveShareString, RoundTripsAndSurvivesLineBreaks) {
    const QString shared = grooveShareString(backbeat());
    EXPECT_TRUE(shared.startsWith(QStringLiteral("quintavo-groove-1:")));
    EXPECT_LT(shared.size(), 400);
    QString wrapped = shared;
    wrapped.insert(40, QStringLiteral("\n  "));
    const Result<GrooveReading> read = readGrooveShareString(wrapped);
    ASSERT_TRUE(read) << read.error().reason.toStdString();
    EXPECT_EQ(read->groove, backbeat());
}

TEST(GrooveShareString, DamagedStringsSayWhat) {
    // A megabyte of one byte compresses to a short string. Unpacking it would be huge, so the
    // reader must refuse it as too long.
    QByteArray bomb = qCompress(QByteArray(1 << 20, 'x'));
    const QString bombText = QStringLiteral("quintavo-groove-1:") +
                             QString::fromLatin1(bomb.toBase64(QByteArray::Base64UrlEncoding));
    // The cases are: a wrong prefix, a higher version number, a '*' outside base64url, a payload
    // too short to hold anything, and a valid string with its last ten characters cut off.
    const QString shared = grooveShareString(backbeat());
    const struct {
        QString text;
        const char* message;
    } cases[] = {
        {QStringLiteral("hello"), "This is not a shared groove"},
        {QStringLiteral("quintavo-groove-2:AAAA"), "later version"},
        {QStringLiteral("quintavo-groove-1:ab*d"), "characters base64url does not use"},
        {QStringLiteral("quintavo-groove-1:AA"), "cut short"},
        {shared.left(shared.size() - 10), "does not unpack"},
        {bombText, "too long"},
    };
    for (const auto& each : cases) {
        const Result<GrooveReading> read = readGrooveShareString(each.text);
        ASSERT_FALSE(read) << each.message;
        EXPECT_TRUE(read.error().reason.contains(QString::fromUtf8(each.message))) << read.error().reason.toStdString();
    }
}
