/*
 * Exercises ProgressStore and UserSettings against a JSON-backed KeyValueStore and a small
 * catalogue parsed once from an embedded property list. Each test may write a starting settings
 * file and then launches. A launch copies the previous launch's file to a fresh name, builds a new
 * KeyValueStore and ProgressStore over it, and runs registerDefaultSettings, whose clean-up prunes
 * favourites and completion lists the catalogue no longer has. The tests then read values back
 * through the store, through Qt's property system or straight from the file on disk. Parameterised
 * suites run favourites, completion changes, observed keys and practice settings through shared
 * test bodies, each case named by its first field.
 */
#include "progress/ProgressStore.h"
#include "progress/StoreKeys.h"
#include "progress/UserSettings.h"

#include "catalogue/CatalogueLoader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace quintavo {
namespace {

// A small catalogue: two sub-genres in a groove genre (one of them shown
// under another name), one whose identifier happens to contain "complete",
// and one rudiment sub-genre.
const DataStore& fixtureCatalogue() {
    // Built once per process on first use. A parse failure is reported as a test failure and an
    // empty DataStore is returned, so later look-ups fail visibly instead of crashing.
    static const DataStore catalogue = [] {
        const QByteArray propertyList = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>00Grooves</key>
  <dict>
    <key>01Rock</key>
    <dict>
      <key>01Basic</key><dict><key>tempo</key><string>100</string></dict>
      <key>02Shuffle=Slow</key><dict><key>tempo</key><string>80</string></dict>
    </dict>
    <key>02Funk</key>
    <dict>
      <key>01Ghost Notes</key><dict><key>tempo</key><string>95</string></dict>
    </dict>
    <key>03Incomplete Bars</key>
    <dict>
      <key>01Odd</key><dict><key>tempo</key><string>90</string></dict>
    </dict>
  </dict>
  <key>90Rudiments</key>
  <dict>
    <key>01Singles</key>
    <dict>
      <key>01Single Stroke Roll</key><dict><key>tempo</key><string>120</string></dict>
    </dict>
  </dict>
</dict>
</plist>
)";
        // The override pairs 02Funk with "05Funk and Soul", which the completion clean-up test
        // expects to be reachable as "completeFunk and Soul".
        auto parsed =
            parseCatalogue(propertyList, {{QStringLiteral("02Funk"), QStringLiteral("05Funk and Soul")}});
        if (const QString* reason = std::get_if<QString>(&parsed)) {
            ADD_FAILURE() << "fixture catalogue rejected: " << qPrintable(*reason);
            return DataStore{};
        }
        // Reached only when the variant holds a DataStore, since the error branch has already
        // returned, so the store can be moved out.
        return std::get<DataStore>(std::move(parsed));
    }();
    return catalogue;
}

// Looks a pattern up by identifier. An unknown name fails the current test but returns a shared
// default-constructed Pattern, so the test body can still run to its end.
const Pattern& pattern(const char* identifier) {
    const Pattern* found = fixtureCatalogue().patternNamed(QString::fromUtf8(identifier));
    if (found == nullptr) {
        ADD_FAILURE() << "no pattern " << identifier << " in the fixture catalogue";
        static const Pattern none;
        return none;
    }
    return *found;
}

// Builds the expected JSON arrays in the same form the settings file is read back in, so the two
// compare directly.
QJsonArray jsonArray(const QStringList& strings) {
    return QJsonArray::fromStringList(strings);
}

// Each launch opens the settings file the way a new process would and runs the
// launch clean-up. QSettings caches parsed files per path within a process, so
// every launch works on a copy of the previous launch's file under a new name;
// otherwise a "relaunch" would only see the previous store's memory.
class ProgressFixture : public ::testing::Test {
protected:
    // Every path is built inside this temporary folder, so a folder that could not be created
    // would make every later file step meaningless.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Writes the file for the current launch number, which is the one the next open() copies from.
    // Before any launch this is launch-0.json, which the first launch copies to launch-1.json.
    void writeSettingsFile(const QByteArray& json) {
        QFile file(currentPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(json), json.size());
    }

    // Opens the next launch's store without registering or pruning anything.
    ProgressStore& open() {
        // The path is taken before the counter moves so the previous file can be copied forward.
        // With no previous file, as on a fresh install, the new store starts from nothing.
        const QString previous = currentPath();
        ++launchCount;
        if (QFile::exists(previous)) {
            EXPECT_TRUE(QFile::copy(previous, currentPath()));
        }
        // The old ProgressStore is destroyed before the KeyValueStore it was built on is replaced,
        // so it never outlives the settings object it refers to.
        progress.reset();
        settings = std::make_unique<KeyValueStore>(currentPath());
        // Both objects stay in the fixture until the next open() or the end of the test, so the
        // reference returned here stays valid until then.
        progress = std::make_unique<ProgressStore>(*settings, fixtureCatalogue());
        return *progress;
    }

    // A launch is open() followed by the default registration and clean-up that a real start-up
    // runs.
    ProgressStore& launch() {
        open().registerDefaultSettings();
        return *progress;
    }

    // Named after the launch counter, for example launch-2.json during the second launch.
    QString currentPath() const { return folder.filePath(QStringLiteral("launch-%1.json").arg(launchCount)); }

    // Reads the JSON on disk for the current launch, so checks see only what was actually written
    // and not what the store keeps in memory.
    QJsonObject settingsFile() const {
        QFile file(currentPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "no settings file";
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        EXPECT_TRUE(document.isObject());
        return document.object();
    }

    QTemporaryDir folder;
    int launchCount = 0;
    std::unique_ptr<KeyValueStore> settings;
    std::unique_ptr<ProgressStore> progress;
};

// Defaults are answered from memory, so after the launch the file must hold nothing but the
// favourites the clean-up stores.
TEST_F(ProgressFixture, FreshInstallReadsTheDefaultsWithoutWritingThem) {
    const ProgressStore& store = launch();

    EXPECT_TRUE(store.showPositionMarker());
    EXPECT_EQ(store.practiceTimer(), 0);
    EXPECT_EQ(store.practiceTempoIncrement(), 0);
    EXPECT_EQ(store.practiceTempoInterval(), 30);
    EXPECT_TRUE(store.showDrumSetView());
    EXPECT_TRUE(store.isBassLineMuted());
    EXPECT_TRUE(store.isCountInEnabled());
    EXPECT_EQ(store.favorites(), QStringList{});

    // The clean-up stores the (empty) favourites; the defaults stay in memory.
    const QJsonObject expected{{QStringLiteral("Favorites"), QJsonArray{}}};
    EXPECT_EQ(settingsFile(), expected);
}

TEST_F(ProgressFixture, StoredSettingsWinOverTheDefaults) {
    // Every key differs from its default, so each getter below proves that it read the file.
    writeSettingsFile(R"({"SHOW_POSITION_MARKER": false, "practiceTimer": 10, "practiceTempoIncrement": 4,
                          "practiceTempoInterval": 45, "showDrumSetView": false, "isBassLineMuted": false,
                          "isCountInEnabled": false})");
    const ProgressStore& store = launch();

    EXPECT_FALSE(store.showPositionMarker());
    EXPECT_EQ(store.practiceTimer(), 10);
    EXPECT_EQ(store.practiceTempoIncrement(), 4);
    EXPECT_EQ(store.practiceTempoInterval(), 45);
    EXPECT_FALSE(store.showDrumSetView());
    EXPECT_FALSE(store.isBassLineMuted());
    EXPECT_FALSE(store.isCountInEnabled());
}

// One favourites case: its name for the test title, the raw JSON stored under Favorites, and the
// list expected after the launch clean-up.
struct FavoritesAtLaunch {
    const char* name;
    QByteArray storedJson;
    QStringList expected;
};

// Makes gtest print only the case name instead of dumping the struct's bytes.
void PrintTo(const FavoritesAtLaunch& value, std::ostream* out) {
    *out << value.name;
}

class FavoritesPruning : public ProgressFixture, public ::testing::WithParamInterface<FavoritesAtLaunch> {};

TEST_P(FavoritesPruning, LaunchKeepsTheFavoritesTheCatalogueStillHasInTheirOrder) {
    // Splices the raw JSON into an object, so non-list or mixed values reach the store exactly as
    // written.
    writeSettingsFile(R"({"Favorites": )" + GetParam().storedJson + "}");
    const ProgressStore& store = launch();
    EXPECT_EQ(store.favorites(), GetParam().expected);
    // The pruned list must also be on disk in the same order, not only in memory.
    EXPECT_EQ(settingsFile().value(QStringLiteral("Favorites")), jsonArray(GetParam().expected));
}

// Traced: RemovedPatternsGo drops both 99Gone entries and keeps the rest in their order;
// UserGroovesStay keeps "~~Friday Song" but drops "~Half" and 99Gone; a bare text or a list
// holding a number yields an empty list.
INSTANTIATE_TEST_SUITE_P(
    ProgressStore, FavoritesPruning,
    ::testing::Values(
        FavoritesAtLaunch{"AllKnown",
                          R"(["01Single Stroke Roll", "02Shuffle=Slow", "01Basic"])",
                          {QStringLiteral("01Single Stroke Roll"), QStringLiteral("02Shuffle=Slow"),
                           QStringLiteral("01Basic")}},
        FavoritesAtLaunch{
            "RemovedPatternsGo",
            R"(["02Shuffle=Slow", "99Gone", "01Ghost Notes", "99Gone", "01Single Stroke Roll"])",
            {QStringLiteral("02Shuffle=Slow"), QStringLiteral("01Ghost Notes"),
             QStringLiteral("01Single Stroke Roll")}},
        // Look-ups also match display names, so such an entry is still a pattern.
        FavoritesAtLaunch{"DisplayNameStays", R"(["Shuffle", "05Shuffle"])", {QStringLiteral("Shuffle")}},
        // The user's own grooves are not in the catalogue, and their marks stay.
        FavoritesAtLaunch{"UserGroovesStay", R"(["~~Friday Song", "99Gone", "01Basic", "~Half"])",
                          {QStringLiteral("~~Friday Song"), QStringLiteral("01Basic")}},
        FavoritesAtLaunch{"Empty", "[]", {}},
        // Anything but a list of texts reads as no favourites, and the
        // clean-up stores that.
        FavoritesAtLaunch{"Text", R"("01Basic")", {}},
        FavoritesAtLaunch{"ListWithANumber", R"(["01Basic", 3])", {}}),
    [](const ::testing::TestParamInfo<FavoritesAtLaunch>& info) { return std::string(info.param.name); });

// Keys the launch clean-up must drop, shorten or leave alone. The expected object and the list of
// written keys below account for each of them.
TEST_F(ProgressFixture, LaunchRemovesCompletionMarksTheCatalogueNoLongerHas) {
    writeSettingsFile(R"({
        "complete99Gone": ["01Basic"],
        "complete": [],
        "complete01Rock": ["01Basic", "99Gone", "02Shuffle=Slow", "99Gone"],
        "completeRock": ["01Basic"],
        "completeFunk and Soul": ["01Ghost Notes", "99Gone"],
        "complete02Funk": ["01Ghost Notes"],
        "complete03Incomplete Bars": ["01Odd"],
        "complete00My Grooves": ["~~Friday Song", "99Gone"],
        "complete01Singles": "01Single Stroke Roll",
        "completeSingles": ["99Gone", 3],
        "Complete99Gone": ["01Basic"],
        "incomplete99Gone": ["01Basic"],
        "APP_STARTS": 3,
        "Favorites": ["01Basic"]
    })");
    // Opens without the clean-up, so the handler can be connected first and catch only the
    // clean-up's writes.
    open();
    QStringList written;
    // Collects every key written or removed. Removed keys such as complete99Gone and the bare
    // complete appear here too.
    QObject::connect(settings.get(), &KeyValueStore::valueChanged,
                     [&](const QString& key) { written.append(key); });
    progress->registerDefaultSettings();

    const QJsonObject expected{
        // Not here: "complete99Gone", whose sub-genre is gone, and the bare
        // "complete". Stale entries are dropped from a sub-genre still there.
        {QStringLiteral("complete01Rock"),
         jsonArray({QStringLiteral("01Basic"), QStringLiteral("02Shuffle=Slow")})},
        // The sub-genre's display name instead of its identifier also names it.
        {QStringLiteral("completeRock"), jsonArray({QStringLiteral("01Basic")})},
        {QStringLiteral("completeFunk and Soul"), jsonArray({QStringLiteral("01Ghost Notes")})},
        {QStringLiteral("complete02Funk"), jsonArray({QStringLiteral("01Ghost Notes")})},
        // "complete" inside a sub-genre's own identifier does not cost it its marks.
        {QStringLiteral("complete03Incomplete Bars"), jsonArray({QStringLiteral("01Odd")})},
        // The user's grooves keep their marks under their own sub-genre.
        {QStringLiteral("complete00My Grooves"), jsonArray({QStringLiteral("~~Friday Song")})},
        // Values of other types are left for setComplete to replace.
        {QStringLiteral("complete01Singles"), QStringLiteral("01Single Stroke Roll")},
        {QStringLiteral("completeSingles"), QJsonArray{QStringLiteral("99Gone"), 3}},
        // Other keys are none of the clean-up's business.
        {QStringLiteral("Complete99Gone"), jsonArray({QStringLiteral("01Basic")})},
        {QStringLiteral("incomplete99Gone"), jsonArray({QStringLiteral("01Basic")})},
        {QStringLiteral("APP_STARTS"), 3},
        {QStringLiteral("Favorites"), jsonArray({QStringLiteral("01Basic")})},
    };
    EXPECT_EQ(settingsFile(), expected);

    // Lists without stale entries are not even rewritten.
    written.sort();
    // Favorites appears although it held only known patterns, since the clean-up always stores it.
    // completeRock, complete02Funk, complete03Incomplete Bars and the non-list values had nothing
    // stale and are absent.
    EXPECT_EQ(written, (QStringList{QStringLiteral("Favorites"), QStringLiteral("complete"),
                                    QStringLiteral("complete00My Grooves"), QStringLiteral("complete01Rock"), QStringLiteral("complete99Gone"),
                                    QStringLiteral("completeFunk and Soul")}));
}

// A renamed lesson or a broken install must never silently cost the user
// their progress: what the clean-up drops is kept in a dated copy first.
TEST_F(ProgressFixture, LaunchKeepsWhatItDropsInADatedCopyBesideTheSettings) {
    // Three keys lose something at launch: 99Gone from Favorites, the whole complete99Gone key,
    // and 98Gone from complete01Rock. complete02Funk and practiceTimer stay unchanged.
    const QJsonObject stored{
        {QStringLiteral("Favorites"), jsonArray({QStringLiteral("01Basic"), QStringLiteral("99Gone")})},
        {QStringLiteral("complete99Gone"), jsonArray({QStringLiteral("01Basic")})},
        {QStringLiteral("complete01Rock"), jsonArray({QStringLiteral("01Basic"), QStringLiteral("98Gone")})},
        {QStringLiteral("complete02Funk"), jsonArray({QStringLiteral("01Ghost Notes")})},
        {QStringLiteral("practiceTimer"), 5},
    };
    writeSettingsFile(QJsonDocument(stored).toJson());
    // The clean-up prints the copy's path to standard output, which is captured so the message can
    // be checked for that path.
    testing::internal::CaptureStdout();
    launch();
    const QString printed = QString::fromUtf8(testing::internal::GetCapturedStdout());

    // The copy sits beside launch-1.json, the file the first launch works on, with a dated suffix,
    // hence the wildcard.
    const QStringList copies =
        QDir(folder.path()).entryList({QStringLiteral("launch-1.json.pruned-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << QDir(folder.path()).entryList().join(' ').toStdString();
    EXPECT_TRUE(printed.contains(folder.filePath(copies.first()))) << printed.toStdString();
    QFile copy(folder.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Whole earlier values of exactly the keys that changed.
    const QJsonObject expected{
        {QStringLiteral("Favorites"), stored.value(QStringLiteral("Favorites"))},
        {QStringLiteral("complete99Gone"), stored.value(QStringLiteral("complete99Gone"))},
        {QStringLiteral("complete01Rock"), stored.value(QStringLiteral("complete01Rock"))},
    };
    // The copy holds the whole earlier value of each changed key and nothing for unchanged keys,
    // so complete02Funk and practiceTimer are absent.
    EXPECT_EQ(QJsonDocument::fromJson(copy.readAll()).object(), expected);
    EXPECT_EQ(settingsFile().value(QStringLiteral("Favorites")), jsonArray({QStringLiteral("01Basic")}));

    // The second launch copies the already pruned file to launch-2.json and finds nothing stale,
    // so it must leave no copy.
    launch();
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("launch-2.json.pruned-*")}, QDir::Files),
              QStringList{})
        << "a launch that drops nothing keeps no copy";
}

TEST(ProgressPruning, DropsNothingWhenItCannotKeepACopy) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The settings file's name leaves no room for the copy's longer name, a
    // failure even the superuser meets.
    const QString path = folder.filePath(QString(240, QLatin1Char('s')) + QStringLiteral(".json"));
    const QByteArray json = R"({"Favorites": ["01Basic", "99Gone"], "complete99Gone": ["01Basic"]})";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    KeyValueStore settings(path);
    ProgressStore progress(settings, fixtureCatalogue());
    testing::internal::CaptureStdout();
    progress.registerDefaultSettings();
    const QString printed = QString::fromUtf8(testing::internal::GetCapturedStdout());
    // When the copy cannot be made, the clean-up prints a failure and keeps every stale entry,
    // both in the favourites and in the completion keys.
    EXPECT_TRUE(printed.startsWith(QStringLiteral("❌ Couldn't keep a copy"))) << printed.toStdString();
    EXPECT_EQ(progress.favorites(), (QStringList{QStringLiteral("01Basic"), QStringLiteral("99Gone")}));
    EXPECT_TRUE(settings.stringList(QStringLiteral("complete99Gone")));
    // Skipping the pruning must not skip the defaults: isCountInEnabled reads true although the
    // file never held it.
    EXPECT_TRUE(settings.boolValue(QStringLiteral("isCountInEnabled"))) << "the defaults are registered all the same";
}

// In the fixture, 02Shuffle=Slow lives in 01Rock and 01Ghost Notes lives in 02Funk, whose display
// name differs, so the key is built from the identifier.
TEST_F(ProgressFixture, CompletionKeyIsThePrefixAndTheSubGenreIdentifier) {
    EXPECT_EQ(ProgressStore::completionKey(pattern("02Shuffle=Slow")), QStringLiteral("complete01Rock"));
    EXPECT_EQ(ProgressStore::completionKey(pattern("01Ghost Notes")), QStringLiteral("complete02Funk"))
        << "the identifier, not the display name";
}

// One setComplete case on 01Basic: its title, what complete01Rock holds before launch, the
// isComplete expected before the call, the value passed, and the list expected afterwards.
struct CompletionChange {
    const char* name;
    std::optional<QByteArray> storedJson; // under complete01Rock; nothing when missing
    bool wasComplete;
    bool complete;
    QStringList expected;
};

void PrintTo(const CompletionChange& value, std::ostream* out) {
    *out << value.name;
}

class CompletionMarks : public ProgressFixture, public ::testing::WithParamInterface<CompletionChange> {};

TEST_P(CompletionMarks, SetCompleteStoresTheListWithThePatternAddedOrRemoved) {
    const CompletionChange& change = GetParam();
    // With no stored JSON the file is not written, so the launch starts as a fresh install.
    if (change.storedJson)
        writeSettingsFile(R"({"complete01Rock": )" + *change.storedJson + "}");
    ProgressStore& store = launch();
    const Pattern& basic = pattern("01Basic");
    EXPECT_EQ(store.isComplete(basic), change.wasComplete);

    store.setComplete(basic, change.complete);

    // The expected completion is derived from the final list, so a case whose list still holds
    // 01Basic after clearing, such as ClearsTheFirstEntryOnly, expects true.
    EXPECT_EQ(store.isComplete(basic), change.expected.contains(basic.identifier));
    EXPECT_EQ(settingsFile().value(QStringLiteral("complete01Rock")), jsonArray(change.expected));
}

// ClearsTheFirstEntryOnly removes just the first of two 01Basic entries. ReplacesText and
// ReplacesAListWithANumber show that a value that is not a list of texts reads as no marks and is
// overwritten by a proper list.
INSTANTIATE_TEST_SUITE_P(
    ProgressStore, CompletionMarks,
    ::testing::Values(CompletionChange{"FirstMark", std::nullopt, false, true, {QStringLiteral("01Basic")}},
                      // Clearing a mark that was never set still leaves an empty list behind.
                      CompletionChange{"ClearNeverSet", std::nullopt, false, false, {}},
                      CompletionChange{"AppendsAtTheEnd",
                                       R"(["02Shuffle=Slow"])",
                                       false,
                                       true,
                                       {QStringLiteral("02Shuffle=Slow"), QStringLiteral("01Basic")}},
                      CompletionChange{"ClearsTheFirstEntryOnly",
                                       R"(["01Basic", "02Shuffle=Slow", "01Basic"])",
                                       true,
                                       false,
                                       {QStringLiteral("02Shuffle=Slow"), QStringLiteral("01Basic")}},
                      CompletionChange{
                          "ReplacesText", R"("01Basic")", false, true, {QStringLiteral("01Basic")}},
                      CompletionChange{"ReplacesAListWithANumber", R"(["01Basic", 3])", false, false, {}}),
    [](const ::testing::TestParamInfo<CompletionChange>& info) { return std::string(info.param.name); });

TEST_F(ProgressFixture, TogglesStoreFirstThenSignal) {
    ProgressStore& store = launch();
    // Set before the handlers are connected, so this write is not heard.
    store.setFavorites({QStringLiteral("01Basic"), QStringLiteral("01Ghost Notes")});
    QStringList heard;
    // The connections use this local object as their context, so they end with it at the end of
    // the body, before the fixture destroys the store, while the handlers still capture this
    // body's locals.
    QObject observer;
    // The handler reads the store while the signal is delivered, so the recorded text shows that
    // the new value was stored before the signal fired.
    QObject::connect(&store, &ProgressStore::favoritesChanged, &observer, [&] {
        heard.append(QStringLiteral("favorites: ") + store.favorites().join(QLatin1Char(',')));
    });
    QObject::connect(&store, &ProgressStore::completionChanged, &observer, [&] {
        heard.append(QStringLiteral("completion: ") +
                     (store.isComplete(pattern("01Odd")) ? QStringLiteral("yes") : QStringLiteral("no")));
    });

    // 01Odd was not a favourite, so it is appended after the existing two. Removing 01Basic then
    // leaves the other two in their order.
    EXPECT_EQ(store.toggleFavorite(pattern("01Odd")), FavoriteChange::added);
    EXPECT_TRUE(store.isFavorite(pattern("01Odd")));
    EXPECT_EQ(store.toggleFavorite(pattern("01Basic")), FavoriteChange::removed);
    EXPECT_FALSE(store.isFavorite(pattern("01Basic")));
    // toggleComplete returns the new state: true on the first call and false on the second.
    EXPECT_TRUE(store.toggleComplete(pattern("01Odd")));
    EXPECT_FALSE(store.toggleComplete(pattern("01Odd")));

    EXPECT_EQ(heard, (QStringList{QStringLiteral("favorites: 01Basic,01Ghost Notes,01Odd"),
                                  QStringLiteral("favorites: 01Ghost Notes,01Odd"),
                                  QStringLiteral("completion: yes"), QStringLiteral("completion: no")}));
}

TEST_F(ProgressFixture, ResetProgressRemovesCompletionListsOnly) {
    // Includes a display-name key and a non-list value under the completion prefix. resetProgress
    // must remove both, while incomplete01Rock, the favourites and the settings stay.
    writeSettingsFile(R"({
        "complete01Rock": ["01Basic"],
        "completeRock": ["02Shuffle=Slow"],
        "complete01Singles": "01Single Stroke Roll",
        "incomplete01Rock": ["01Basic"],
        "Favorites": ["01Basic"],
        "practiceTimer": 10,
        "isCountInEnabled": false,
        "APP_STARTS": 3
    })");
    ProgressStore& store = launch();

    store.resetProgress();

    EXPECT_FALSE(store.isComplete(pattern("01Basic")));
    const QJsonObject expected{
        {QStringLiteral("incomplete01Rock"), jsonArray({QStringLiteral("01Basic")})},
        {QStringLiteral("Favorites"), jsonArray({QStringLiteral("01Basic")})},
        {QStringLiteral("practiceTimer"), 10},
        {QStringLiteral("isCountInEnabled"), false},
        {QStringLiteral("APP_STARTS"), 3},
    };
    EXPECT_EQ(settingsFile(), expected);
}

TEST_F(ProgressFixture, EverythingSurvivesARelaunch) {
    {
        // The block only ends the reference's scope. The store stays alive in the fixture until
        // launch() below replaces it, and the relaunch reads the values from the copied file.
        ProgressStore& store = launch();
        store.setFavorites({QStringLiteral("01Ghost Notes")});
        store.setComplete(pattern("02Shuffle=Slow"), true);
        store.setShowPositionMarker(false);
        store.setShowDrumSetView(false);
        store.setPracticeTimer(5);
        store.setPracticeTempoIncrement(3);
        store.setPracticeTempoInterval(60);
        store.setIsBassLineMuted(false);
        store.setIsCountInEnabled(false);
    }
    const ProgressStore& store = launch();
    // A single favourite must still be read back as a one-item list after the file round trip.
    EXPECT_EQ(store.favorites(), QStringList{QStringLiteral("01Ghost Notes")})
        << "a one-entry list stays a list";
    EXPECT_TRUE(store.isComplete(pattern("02Shuffle=Slow")));
    EXPECT_FALSE(store.isComplete(pattern("01Basic")));
    EXPECT_FALSE(store.showPositionMarker());
    EXPECT_FALSE(store.showDrumSetView());
    EXPECT_EQ(store.practiceTimer(), 5);
    EXPECT_EQ(store.practiceTempoIncrement(), 3);
    EXPECT_EQ(store.practiceTempoInterval(), 60);
    EXPECT_FALSE(store.isBassLineMuted());
    EXPECT_FALSE(store.isCountInEnabled());
}

// One observable key: the property name to look up and a value that differs from its default.
struct ObservedSetting {
    const char* key;
    QVariant newValue;
};

void PrintTo(const ObservedSetting& value, std::ostream* out) {
    *out << value.key;
}

class ObservableSettings : public ProgressFixture, public ::testing::WithParamInterface<ObservedSetting> {};

// Screens bind to these through Qt's property system: each property is named
// after its key and reports every write of that key, whoever makes it.
TEST_P(ObservableSettings, PropertyReportsEveryWriteOfItsKey) {
    const ObservedSetting& setting = GetParam();
    ProgressStore& store = launch();
    const QMetaObject* type = store.metaObject();
    // indexOfProperty gives -1 for an unknown name, which yields an invalid property and stops the
    // case at the next assertion.
    const QMetaProperty property = type->property(type->indexOfProperty(setting.key));
    ASSERT_TRUE(property.isValid());
    ASSERT_TRUE(property.hasNotifySignal());
    // Records every emission of that property's notify signal.
    QSignalSpy spy(&store, property.notifySignal());

    // Another part of the program writes the key directly.
    settings->setValue(QString::fromUtf8(setting.key), setting.newValue);
    ASSERT_EQ(spy.size(), 1);
    // The signal's first argument carries the value that was just written.
    EXPECT_EQ(spy.at(0).at(0), setting.newValue);
    EXPECT_EQ(property.read(&store), setting.newValue);

    // Writing through the property stores the value; removing the key brings
    // back the default, and both are reported.
    settings->remove(QString::fromUtf8(setting.key));
    EXPECT_TRUE(property.write(&store, setting.newValue));
    EXPECT_EQ(spy.size(), 3);
    // Compared as text, so the numeric type that JSON reads back does not decide the outcome.
    EXPECT_EQ(settingsFile().value(QString::fromUtf8(setting.key)).toVariant().toString(),
              setting.newValue.toString());

    // Writes of other keys stay silent.
    store.setFavorites({QStringLiteral("01Basic")});
    store.setShowPositionMarker(false);
    for (const char* other : {"practiceTimer", "practiceTempoIncrement", "practiceTempoInterval"}) {
        if (qstrcmp(other, setting.key) != 0)
            settings->setInteger(QString::fromUtf8(other), 99);
    }
    for (const char* other : {"isBassLineMuted", "isCountInEnabled"}) {
        if (qstrcmp(other, setting.key) != 0)
            settings->setBool(QString::fromUtf8(other), false);
    }
    EXPECT_EQ(spy.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressStore, ObservableSettings,
    ::testing::Values(ObservedSetting{"practiceTimer", QVariant::fromValue<qint64>(5)},
                      ObservedSetting{"practiceTempoIncrement", QVariant::fromValue<qint64>(4)},
                      ObservedSetting{"practiceTempoInterval", QVariant::fromValue<qint64>(45)},
                      ObservedSetting{"isBassLineMuted", QVariant(false)},
                      ObservedSetting{"isCountInEnabled", QVariant(false)}),
    [](const ::testing::TestParamInfo<ObservedSetting>& info) { return std::string(info.param.key); });

// Member pointers to one practice setting's setter, getter and two signals, so one test body runs
// for each of the three settings.
struct PracticeSetting {
    const char* key;
    void (UserSettings::*set)(qint64);
    qint64 (UserSettings::*get)() const;
    void (UserSettings::*willChange)(qint64);
    void (UserSettings::*changed)(qint64);
};

void PrintTo(const PracticeSetting& value, std::ostream* out) {
    *out << value.key;
}

class UserSettingsWrites : public ProgressFixture, public ::testing::WithParamInterface<PracticeSetting> {};

TEST_P(UserSettingsWrites, AnnouncesThenStoresImmediately) {
    const PracticeSetting& setting = GetParam();
    const QString key = QString::fromUtf8(setting.key);
    // The starting values differ from the defaults and from 5, so every check below can tell them
    // apart.
    writeSettingsFile(R"({"practiceTimer": 10, "practiceTempoIncrement": 2, "practiceTempoInterval": 20})");
    launch();
    // Built after the launch, so it takes the store's values at this moment.
    UserSettings userSettings(*progress);
    const qint64 initial = settings->integerValue(key);
    EXPECT_EQ((userSettings.*setting.get)(), initial) << "created from the store's values";

    QStringList heard;
    // Records what the store and the object hold while willChange is delivered; both must still
    // show the old value.
    QObject::connect(&userSettings, setting.willChange, [&](qint64 newValue) {
        heard.append(QStringLiteral("will change to %1, store holds %2, object holds %3")
                         .arg(newValue)
                         .arg(settings->integerValue(key))
                         .arg((userSettings.*setting.get)()));
    });
    QObject::connect(&userSettings, setting.changed, [&](qint64 value) {
        heard.append(
            QStringLiteral("changed to %1, store holds %2").arg(value).arg(settings->integerValue(key)));
    });

    (userSettings.*setting.set)(5);

    // Traced for practiceTimer: initial is 10, so the first line reads "store holds 10, object
    // holds 10". Then changed reports 5 with the store already holding 5.
    EXPECT_EQ(heard,
              (QStringList{QStringLiteral("will change to 5, store holds %1, object holds %1").arg(initial),
                           QStringLiteral("changed to 5, store holds 5")}));
    EXPECT_EQ(settingsFile().value(key).toInteger(), 5) << "on disk at once";
    EXPECT_EQ((userSettings.*setting.get)(), 5);

    // It does not follow the store; setting the value it holds writes again.
    settings->setInteger(key, 7);
    EXPECT_EQ((userSettings.*setting.get)(), 5);
    (userSettings.*setting.set)(5);
    EXPECT_EQ(settings->integerValue(key), 5);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressStore, UserSettingsWrites,
    ::testing::Values(PracticeSetting{"practiceTimer", &UserSettings::setPracticeTimer,
                                      &UserSettings::practiceTimer, &UserSettings::practiceTimerWillChange,
                                      &UserSettings::practiceTimerChanged},
                      PracticeSetting{"practiceTempoIncrement", &UserSettings::setPracticeTempoIncrement,
                                      &UserSettings::practiceTempoIncrement,
                                      &UserSettings::practiceTempoIncrementWillChange,
                                      &UserSettings::practiceTempoIncrementChanged},
                      PracticeSetting{"practiceTempoInterval", &UserSettings::setPracticeTempoInterval,
                                      &UserSettings::practiceTempoInterval,
                                      &UserSettings::practiceTempoIntervalWillChange,
                                      &UserSettings::practiceTempoIntervalChanged}),
    [](const ::testing::TestParamInfo<PracticeSetting>& info) { return std::string(info.param.key); });

// Matches the fresh-install defaults that ProgressStore reports: 0, 0 and 30.
TEST_F(ProgressFixture, UserSettingsOfAFreshInstallHoldTheDefaults) {
    launch();
    const UserSettings userSettings(*progress);
    EXPECT_EQ(userSettings.practiceTimer(), 0);
    EXPECT_EQ(userSettings.practiceTempoIncrement(), 0);
    EXPECT_EQ(userSettings.practiceTempoInterval(), 30);
}

} // namespace
} // namespace quintavo
