/*
 * Tests KeyValueStore, which keeps values in one JSON-object file and answers typed reads.
 * Defaults are registered in memory only, and a stored value always wins over a default. A read of
 * the wrong type falls back to false, 0 or no list. An unparseable file is set aside as a copy and
 * replaced on the next write, and every write reaches the disk before it returns. The fixture
 * gives each test a fresh folder, and relaunch opens a copy of the file so that it is really
 * parsed again. The second group passes a StoreProblems collector. Every failure is printed with a
 * ❌ prefix, but listeners hear each kind of problem once and get earlier reports replayed when
 * they start listening.
 */
#include "platform/KeyValueStore.h"
#include "platform/StoreProblems.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <ostream>

namespace quintavo {
namespace {

// Each test gets its own settings file in a fresh folder.
class KeyValueStoreFixture : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp skips the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Set-aside copies and relaunch copies sit beside this file in the same folder, which the
    // directory listings below rely on.
    QString settingsPath() const { return folder.filePath(QStringLiteral("settings.json")); }

    void writeSettingsFile(const QByteArray& bytes) const {
        QFile file(settingsPath());
        // Truncate keeps a shorter write from leaving the tail of earlier contents. A fatal
        // failure here returns only from this helper, not from the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The file as the next launch would parse it; nullopt when it is not a
    // JSON object.
    std::optional<QJsonObject> settingsFileObject() const {
        // A file not yet written yields nullopt, the same as one that does not parse.
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        // Both a parse error and valid JSON of another kind, such as an array or a string, count
        // as no object.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return std::nullopt;
        return document.object();
    }

    // A store that reads the file the way a new process does. QSettings keeps
    // parsed files cached per path inside one process, so a second store on
    // the same path would see the first one's in-memory values rather than
    // what the file holds; a copy under a new name is really parsed.
    std::unique_ptr<KeyValueStore> relaunch() {
        // The pre-increment gives relaunch-1.json, relaunch-2.json and so on, so each call within
        // a test opens a path the process has never read.
        const QString copy = folder.filePath(QStringLiteral("relaunch-%1.json").arg(++relaunchCount));
        // EXPECT rather than ASSERT, because ASSERT macros only work in functions returning void.
        // If the copy fails, a store is still returned, on a path with no file.
        EXPECT_TRUE(QFile::copy(settingsPath(), copy));
        return std::make_unique<KeyValueStore>(copy);
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir folder;
    int relaunchCount = 0;
};

// contains reports a registered default, but storedKeys and the file hold only what was set.
// Setting "other" gives the file something to hold, so that it can be inspected at all.
TEST_F(KeyValueStoreFixture, RegisteredDefaultsAreReadButNeverWritten) {
    KeyValueStore store(settingsPath());
    store.registerDefault(QStringLiteral("flag"), true);
    store.registerDefault(QStringLiteral("interval"), 30);
    store.setInteger(QStringLiteral("other"), 1);

    EXPECT_TRUE(store.boolValue(QStringLiteral("flag")));
    EXPECT_EQ(store.integerValue(QStringLiteral("interval")), 30);
    EXPECT_TRUE(store.contains(QStringLiteral("flag")));
    EXPECT_EQ(store.storedKeys(), QStringList{QStringLiteral("other")});

    const std::optional<QJsonObject> file = settingsFileObject();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->keys(), QStringList{QStringLiteral("other")});
}

// Both orders are checked twice: in the same process, and after a relaunch where the defaults are
// registered only after the stored values have been loaded.
TEST_F(KeyValueStoreFixture, StoredValueWinsOverADefaultRegisteredBeforeOrAfterIt) {
    {
        KeyValueStore store(settingsPath());
        store.registerDefault(QStringLiteral("before"), true);
        store.setBool(QStringLiteral("before"), false);
        store.setBool(QStringLiteral("after"), false);
        store.registerDefault(QStringLiteral("after"), true);
        EXPECT_FALSE(store.boolValue(QStringLiteral("before")));
        EXPECT_FALSE(store.boolValue(QStringLiteral("after")));
    }
    // The inner block has already destroyed the first store. Its writes are on disk before
    // relaunch copies the file.
    const auto relaunched = relaunch();
    relaunched->registerDefault(QStringLiteral("before"), true);
    relaunched->registerDefault(QStringLiteral("after"), true);
    EXPECT_FALSE(relaunched->boolValue(QStringLiteral("before")));
    EXPECT_FALSE(relaunched->boolValue(QStringLiteral("after")));
}

// What each typed read makes of a value someone typed into the file by hand.
struct HandEditedValue {
    // Literal JSON text that becomes the value of "key" in the file.
    const char* json;
    // The expected results of boolValue, integerValue and stringList. strings is nullopt where
    // stringList finds no list of text.
    bool boolean;
    qint64 integer;
    std::optional<QStringList> strings;
};

// Googletest finds PrintTo by argument-dependent lookup. Printing only the JSON text names the
// failing parameter in the output.
void PrintTo(const HandEditedValue& value, std::ostream* out) {
    *out << value.json;
}

class HandEditedFile : public KeyValueStoreFixture, public ::testing::WithParamInterface<HandEditedValue> {};

TEST_P(HandEditedFile, TypedReadsFallBackOnValuesOfTheWrongType) {
    const HandEditedValue& value = GetParam();
    // Wraps the text as an object member, e.g. "7" becomes {"key": 7}.
    writeSettingsFile(QByteArray(R"({"key": )") + value.json + "}");
    const KeyValueStore store(settingsPath());

    EXPECT_EQ(store.boolValue(QStringLiteral("key")), value.boolean);
    EXPECT_EQ(store.integerValue(QStringLiteral("key")), value.integer);
    EXPECT_EQ(store.stringList(QStringLiteral("key")), value.strings);
}

// Worked rows from the table below: 2.5 reads as true and is cut to 2; " 12 " has its spaces
// ignored and gives 12; "YES" is true as a bool but 0 as an integer; true is 1 as an integer. Only
// an array made entirely of strings gives a list. [] gives an empty list, which is not the same as
// nullopt, while ["05Beat", 3] gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, HandEditedFile,
    ::testing::Values(
        // Wrong types
        HandEditedValue{"[true]", false, 0, std::nullopt},
        HandEditedValue{R"("05Beat")", false, 0, std::nullopt},
        HandEditedValue{R"(["05Beat", 3])", false, 0, std::nullopt},
        HandEditedValue{R"("abc")", false, 0, std::nullopt},
        HandEditedValue{R"({"05Beat": true})", false, 0, std::nullopt},
        // Null reads as no value at all
        HandEditedValue{"null", false, 0, std::nullopt},
        // Right types
        HandEditedValue{R"(["05Beat", "01Rock"])", false, 0,
                        QStringList{QStringLiteral("05Beat"), QStringLiteral("01Rock")}},
        HandEditedValue{"[]", false, 0, QStringList{}}, HandEditedValue{"true", true, 1, std::nullopt},
        HandEditedValue{"false", false, 0, std::nullopt}, HandEditedValue{"7", true, 7, std::nullopt},
        // Numbers and number-like text convert
        HandEditedValue{"2.5", true, 2, std::nullopt}, HandEditedValue{R"(" 12 ")", true, 12, std::nullopt},
        HandEditedValue{R"("0")", false, 0, std::nullopt},
        HandEditedValue{R"("YES")", true, 0, std::nullopt}));

// Three keys hold values of the wrong type and one holds a proper integer. The bad ones must not
// stop practiceTempoInterval from reading 45.
TEST_F(KeyValueStoreFixture, WrongTypesOfOneKeyLeaveTheOtherKeysReadable) {
    writeSettingsFile(R"({"isBassLineMuted": ["a"], "Favorites": "05Beat", "practiceTimer": "abc",
                          "practiceTempoInterval": 45})");
    KeyValueStore store(settingsPath());
    // A registered default must not stand in for a stored value of the wrong
    // type: the stored value is what the user has, and it reads as false / 0.
    store.registerDefault(QStringLiteral("isBassLineMuted"), true);
    // The stored "abc" is present, so this default 7 never applies, and practiceTimer reads as 0.
    store.registerDefault(QStringLiteral("practiceTimer"), 7);

    EXPECT_FALSE(store.boolValue(QStringLiteral("isBassLineMuted")));
    EXPECT_EQ(store.stringList(QStringLiteral("Favorites")), std::nullopt);
    EXPECT_EQ(store.integerValue(QStringLiteral("practiceTimer")), 0);
    EXPECT_EQ(store.integerValue(QStringLiteral("practiceTempoInterval")), 45);
}

// Each parameter is the raw byte content of a settings file that cannot be read as a JSON object.
class UnparseableFile : public KeyValueStoreFixture, public ::testing::WithParamInterface<QByteArray> {};

// After an unparseable file, the store starts with no keys and registered defaults apply. The
// first write leaves a valid object holding only the new key.
TEST_P(UnparseableFile, ReadsAsEmptyAndTheNextWriteRepairsIt) {
    writeSettingsFile(GetParam());
    KeyValueStore store(settingsPath());
    store.registerDefault(QStringLiteral("isCountInEnabled"), true);

    EXPECT_TRUE(store.storedKeys().isEmpty());
    EXPECT_TRUE(store.boolValue(QStringLiteral("isCountInEnabled")));
    EXPECT_EQ(store.stringList(QStringLiteral("Favorites")), std::nullopt);

    // What the user had is kept beside the store rather than overwritten.
    const QStringList kept =
        QDir(folder.path()).entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
    // Exactly one set-aside copy. Its name is the settings file name followed by ".unreadable-"
    // and a suffix.
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(folder.filePath(kept.first()));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    // The copy must match byte for byte, including the NUL and high bytes of the first parameter.
    EXPECT_EQ(keptFile.readAll(), GetParam());

    store.setInteger(QStringLiteral("practiceTimer"), 5);
    const std::optional<QJsonObject> file = settingsFileObject();
    ASSERT_TRUE(file) << "the file is valid JSON again";
    EXPECT_EQ(file->keys(), QStringList{QStringLiteral("practiceTimer")});
    EXPECT_EQ(file->value(QStringLiteral("practiceTimer")).toInteger(), 5);
    // A relaunch reads the repaired file from a copy, so the value is checked through a real parse
    // and not through memory.
    EXPECT_EQ(relaunch()->integerValue(QStringLiteral("practiceTimer")), 5);
}

TEST_F(KeyValueStoreFixture, EveryUnreadableFileIsKeptEvenWithinOneSecond) {
    // Two broken launches in a row name their copies in the same second; the
    // second copy must not be lost to the first one's name.
    for (const QByteArray& broken : {QByteArray("first {"), QByteArray("second {")}) {
        // Each round overwrites the settings file with broken text and opens a new store, which
        // sets that text aside.
        writeSettingsFile(broken);
        KeyValueStore store(settingsPath());
        EXPECT_TRUE(store.storedKeys().isEmpty());
    }
    QStringList kept;
    for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("settings.json.unreadable-*")})) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        kept.append(QString::fromLatin1(file.readAll()));
    }
    // The listing order need not match the order of the writes, so the contents are sorted before
    // comparing ("first {" sorts before "second {").
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("first {"), QStringLiteral("second {")}));
}

// The first parameter passes its length explicitly, so the bytes after its leading NUL are kept.
// The others are a cut-off object, an array, and a key=value line.
INSTANTIATE_TEST_SUITE_P(KeyValueStore, UnparseableFile,
                         ::testing::Values(QByteArray("\x00\xff\xfe garbage \x01", 14),
                                           QByteArray(R"({"practiceTimer": )"),
                                           QByteArray(R"(["not", "an", "object"])"),
                                           QByteArray("practiceTimer=5\n")));

// An empty file reads as a store with no keys rather than as an unreadable one. The first write
// then leaves a file that a relaunch can read.
TEST_F(KeyValueStoreFixture, EmptyFileIsAnEmptyStore) {
    writeSettingsFile(QByteArray());
    KeyValueStore store(settingsPath());
    EXPECT_TRUE(store.storedKeys().isEmpty());
    store.setBool(QStringLiteral("flag"), true);
    EXPECT_TRUE(relaunch()->boolValue(QStringLiteral("flag")));
}

// Each value is checked for its JSON type in the file, then read back after a relaunch.
TEST_F(KeyValueStoreFixture, ValuesKeepTheirTypesAcrossARelaunch) {
    {
        KeyValueStore store(settingsPath());
        store.setStringList(QStringLiteral("one"), {QStringLiteral("05Beat")});
        store.setStringList(QStringLiteral("none"), {});
        store.setBool(QStringLiteral("flag"), false);
        store.setInteger(QStringLiteral("interval"), 45);
        store.setValue(QStringLiteral("text"), QStringLiteral("05Beat"));
    }
    const std::optional<QJsonObject> file = settingsFileObject();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->value(QStringLiteral("one")).isArray())
        << "a one-element list must not collapse to text";
    EXPECT_TRUE(file->value(QStringLiteral("none")).isArray());
    EXPECT_TRUE(file->value(QStringLiteral("flag")).isBool());

    const auto relaunched = relaunch();
    relaunched->registerDefault(QStringLiteral("flag"), true);
    EXPECT_EQ(relaunched->stringList(QStringLiteral("one")), QStringList{QStringLiteral("05Beat")});
    EXPECT_EQ(relaunched->stringList(QStringLiteral("none")), QStringList{});
    // setValue stored plain text, and stringList does not turn text into a one-element list.
    EXPECT_EQ(relaunched->stringList(QStringLiteral("text")), std::nullopt);
    // The stored false outlives the relaunch and wins over the default true registered after
    // loading.
    EXPECT_FALSE(relaunched->boolValue(QStringLiteral("flag")));
    EXPECT_EQ(relaunched->integerValue(QStringLiteral("interval")), 45);
}

// Keys with spaces and non-ASCII letters must come back unchanged as keys, not only as values.
TEST_F(KeyValueStoreFixture, KeysKeepSpacesAndNonAsciiTextAcrossARelaunch) {
    const QStringList keys{QStringLiteral("complete05Hip Hop"),
                           QStringLiteral("complete07Bossa Nova Brasileira"),
                           QStringLiteral("complete03Música Popular")};
    {
        KeyValueStore store(settingsPath());
        for (const QString& key : keys)
            store.setStringList(key, {key});
    }
    const auto relaunched = relaunch();
    // storedKeys promises no order, so both lists are sorted before comparing.
    QStringList stored = relaunched->storedKeys();
    stored.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(stored, expected);
    for (const QString& key : keys)
        EXPECT_EQ(relaunched->stringList(key), QStringList{key});
}

// storedKeys lists only values that were set. dictionaryRepresentation merges the defaults with
// the stored values, and the stored ones win.
TEST_F(KeyValueStoreFixture, StoredKeysAndDictionaryRepresentation) {
    KeyValueStore store(settingsPath());
    store.registerDefault(QStringLiteral("interval"), 30);
    store.registerDefault(QStringLiteral("flag"), true);
    store.setBool(QStringLiteral("flag"), false);
    store.setStringList(QStringLiteral("complete05Rock"), {QStringLiteral("01Beat")});

    QStringList stored = store.storedKeys();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("complete05Rock"), QStringLiteral("flag")}));

    const QVariantMap all = store.dictionaryRepresentation();
    // QVariantMap is ordered by key, so the expected keys are written in sorted order without
    // sorting.
    EXPECT_EQ(all.keys(), (QStringList{QStringLiteral("complete05Rock"), QStringLiteral("flag"),
                                       QStringLiteral("interval")}));
    EXPECT_EQ(all.value(QStringLiteral("flag")), QVariant(false)) << "the stored value, not the default";
    // The variant type of a default registered from an int is not pinned down, so only its value
    // is compared, as a 64-bit integer.
    EXPECT_EQ(all.value(QStringLiteral("interval")).toLongLong(), 30);
}

// remove deletes the key from memory and from the file, so the registered 30 shows again. Removing
// a key never stored changes nothing.
TEST_F(KeyValueStoreFixture, RemoveDeletesTheStoredValueAndUncoversTheDefault) {
    KeyValueStore store(settingsPath());
    store.registerDefault(QStringLiteral("interval"), 30);
    store.setInteger(QStringLiteral("interval"), 45);
    store.setInteger(QStringLiteral("kept"), 1);

    store.remove(QStringLiteral("interval"));

    EXPECT_EQ(store.integerValue(QStringLiteral("interval")), 30);
    EXPECT_EQ(store.storedKeys(), QStringList{QStringLiteral("kept")});
    const std::optional<QJsonObject> file = settingsFileObject();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->keys(), QStringList{QStringLiteral("kept")});

    store.remove(QStringLiteral("never stored"));
    EXPECT_EQ(store.storedKeys(), QStringList{QStringLiteral("kept")});
}

// The file is read through a separate QFile while the store is still alive.
TEST_F(KeyValueStoreFixture, EveryWriteIsOnDiskBeforeItReturns) {
    KeyValueStore store(settingsPath());
    store.setInteger(QStringLiteral("practiceTimer"), 5);
    // No destructor and no event loop ran: a fatal stop now must not lose it.
    const std::optional<QJsonObject> file = settingsFileObject();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value(QStringLiteral("practiceTimer")).toInteger(), 5);
}

// The first write creates the two missing parent folders before writing the file.
TEST_F(KeyValueStoreFixture, CreatesTheSettingsFolderOnTheFirstWrite) {
    const QString nested = folder.filePath(QStringLiteral("Quintavo/deeper/Quintavo.json"));
    KeyValueStore store(nested);
    store.setBool(QStringLiteral("flag"), true);
    EXPECT_TRUE(QFile::exists(nested));
}

TEST_F(KeyValueStoreFixture, ValueChangedNamesTheKeyOfEveryWriteAndRemoval) {
    KeyValueStore store(settingsPath());
    QStringList changed;
    // A lambda connected with no context object runs directly inside the emitting call. The value
    // checked here is therefore the one in place when the signal fires.
    QObject::connect(&store, &KeyValueStore::valueChanged, [&](const QString& key) {
        // Observers read the new value when they hear of the change.
        if (key == QLatin1String("practiceTimer")) {
            EXPECT_EQ(store.integerValue(key), 5);
        }
        changed.append(key);
    });

    store.setInteger(QStringLiteral("practiceTimer"), 5);
    store.setBool(QStringLiteral("isCountInEnabled"), false);
    // Removing the key just set emits again, so "isCountInEnabled" is heard twice. registerDefault
    // emits nothing, so "registered" never appears.
    store.remove(QStringLiteral("isCountInEnabled"));
    store.registerDefault(QStringLiteral("registered"), 1);

    EXPECT_EQ(changed, (QStringList{QStringLiteral("practiceTimer"), QStringLiteral("isCountInEnabled"),
                                    QStringLiteral("isCountInEnabled")}));
}

} // namespace
} // namespace quintavo

namespace quintavo {
namespace {

// Failures of the store's file reach the user through a collector of their
// own here, so that each test sees its own first report.
class StoreFileProblems : public KeyValueStoreFixture {
protected:
    // The fixture is built anew for each test, so every test starts with an empty collector.
    StoreProblems problems;
};

TEST_F(StoreFileProblems, UnreadableFileIsReportedOnceWithTheNameOfItsCopy) {
    writeSettingsFile("{ not json");
    // Capture starts before the store is built, because the unreadable file is set aside and
    // reported while the constructor runs.
    testing::internal::CaptureStdout();
    KeyValueStore store(settingsPath(), problems);
    const QString printed = QString::fromUtf8(testing::internal::GetCapturedStdout());

    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("settings.json.unreadable-*")});
    ASSERT_EQ(kept.size(), 1);
    ASSERT_EQ(problems.keptProblems().size(), 1);
    const StoreProblem problem = problems.keptProblems().first();
    EXPECT_EQ(problem.kind, StoreProblem::Kind::unreadableSettingsSetAside);
    // The problem's path is the full path of the set-aside copy. The user text needs only its file
    // name, but the console line gives the full path.
    EXPECT_EQ(problem.path, folder.filePath(kept.first()));
    EXPECT_TRUE(problem.userText.contains(kept.first())) << problem.userText.toStdString();
    EXPECT_TRUE(printed.startsWith(QStringLiteral("❌ "))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(folder.filePath(kept.first()))) << printed.toStdString();
}

TEST_F(StoreFileProblems, FailedWriteIsReportedAndSavedByTheNextWriteThatSucceeds) {
    const QString subFolder = folder.filePath(QStringLiteral("config"));
    const QString path = subFolder + QStringLiteral("/settings.json");
    // The store's file lies in a folder of its own, so the folder can later be replaced by a plain
    // file.
    KeyValueStore store(path, problems);
    store.setInteger(QStringLiteral("practiceTimer"), 5);
    EXPECT_TRUE(problems.keptProblems().isEmpty());

    // A file where the folder should be: no write can succeed, not even as
    // the superuser.
    ASSERT_TRUE(QDir(subFolder).removeRecursively());
    QFile blocker(subFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testing::internal::CaptureStdout();
    // Two failing writes in a row. Both are printed, but the collector keeps only the first report
    // of this kind.
    store.setBool(QStringLiteral("isCountInEnabled"), false);
    store.setInteger(QStringLiteral("practiceTempoInterval"), 45);
    const QString printed = QString::fromUtf8(testing::internal::GetCapturedStdout());

    EXPECT_EQ(printed.count(QStringLiteral("❌ Couldn't save the settings to ") + path), 2) << printed.toStdString();
    ASSERT_EQ(problems.keptProblems().size(), 1) << "the user hears of it once";
    EXPECT_EQ(problems.keptProblems().first().kind, StoreProblem::Kind::settingsNotSaved);
    EXPECT_EQ(problems.keptProblems().first().path, path);
    // Meanwhile the program goes on with what the user chose.
    EXPECT_FALSE(store.boolValue(QStringLiteral("isCountInEnabled")));

    ASSERT_TRUE(QFile::remove(subFolder));
    // The blocker is gone, so this write can recreate the folder. It saves all three keys,
    // including the two whose own writes failed.
    store.setInteger(QStringLiteral("practiceTimer"), 7);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(saved.value(QStringLiteral("practiceTimer")).toInteger(), 7);
    EXPECT_EQ(saved.value(QStringLiteral("isCountInEnabled")), QJsonValue(false));
    EXPECT_EQ(saved.value(QStringLiteral("practiceTempoInterval")).toInteger(), 45);
}

// A FIFO as the settings file blocked the first read (no window ever came);
// a folder is no file either. Neither is touched; the run goes on with
// settings it cannot save, and the user is told why.
TEST_F(StoreFileProblems, WhatIsNotARegularFileIsLeftAloneAndReported) {
    const QString fifo = folder.filePath(QStringLiteral("fifo.json"));
    // Mode 0600 lets only the owner read or write the FIFO.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = folder.filePath(QStringLiteral("folder.json"));
    ASSERT_TRUE(QDir().mkpath(directory));
    // Each path gets its own collector, so the single report checked belongs to that path alone.
    for (const QString& path : {fifo, directory}) {
        StoreProblems own;
        testing::internal::CaptureStdout();
        {
            KeyValueStore store(path, own);
            store.setInteger(QStringLiteral("practiceTimer"), 5);
            // The value set above is still read back from memory, even though it could not be
            // saved.
            EXPECT_EQ(store.integerValue(QStringLiteral("practiceTimer")), 5);
        }
        // The captured output is only discarded, keeping the printed reports out of the test log.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(own.keptProblems().size(), 1);
        EXPECT_EQ(own.keptProblems().first().kind, StoreProblem::Kind::settingsNotAFile);
        EXPECT_EQ(own.keptProblems().first().path, path);
        EXPECT_TRUE(own.keptProblems().first().userText.contains(QStringLiteral("not a regular file")));
    }
    // The FIFO still exists and is still no regular file. The folder is still empty, so nothing
    // was written into it.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(QDir(directory).isEmpty());
}

// Uses the collector directly, without a store. The third argument of report is what the console
// shows after the ❌.
TEST(StoreProblemsCollector, ListenersHearEarlierProblemsFirstAndEachKindOnce) {
    StoreProblems problems;
    testing::internal::CaptureStdout();
    problems.report(StoreProblem::Kind::unreadableSettingsSetAside, QStringLiteral("/a.unreadable"),
                    QStringLiteral("set aside"), QStringLiteral("kept"));
    problems.report(StoreProblem::Kind::unreadableSettingsSetAside, QStringLiteral("/b.unreadable"),
                    QStringLiteral("set aside again"), QStringLiteral("kept again"));

    QObject window;
    QStringList heard;
    // window is the listener's context, and the listener lives as long as it does. Listening
    // replays only the first report of a kind, "/a.unreadable" and not "/b.unreadable".
    problems.listen(&window, [&](const StoreProblem& problem) { heard.append(problem.path); });
    EXPECT_EQ(heard, QStringList{QStringLiteral("/a.unreadable")}) << "replayed on listening";

    problems.report(StoreProblem::Kind::settingsNotSaved, QStringLiteral("/s.json"), QStringLiteral("not saved"),
                    QStringLiteral("not saved"));
    // A second report of the same kind still reaches the console, but no listener.
    problems.report(StoreProblem::Kind::settingsNotSaved, QStringLiteral("/s.json"), QStringLiteral("not saved"),
                    QStringLiteral("not saved"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("/a.unreadable"), QStringLiteral("/s.json")}));
    EXPECT_EQ(QString::fromUtf8(testing::internal::GetCapturedStdout()),
              QStringLiteral("❌ set aside\n❌ set aside again\n❌ not saved\n❌ not saved\n"))
        << "every occurrence is on the console";

    {
        QObject closedWindow;
        // closedWindow is destroyed at the end of the block, and its listener goes with it.
        problems.listen(&closedWindow, [&](const StoreProblem&) { heard.append(QStringLiteral("closed")); });
    }
    heard.clear();
    // heard stays empty for two reasons: the closed window's listener is gone, and window's
    // listener was already told of this kind at 553.
    problems.report(StoreProblem::Kind::settingsNotSaved, QString(), QString(), QString());
    EXPECT_TRUE(heard.isEmpty()) << "a listener goes with its context";
}

} // namespace
} // namespace quintavo
