/*
 * Checks that parseCatalogue turns a property list of genres, sub-genres and patterns into a
 * sorted DataStore. Each fixture test runs on both the XML and the binary encoding of the same
 * file, so both readers are held to one result. Wrongly typed fields must fall back to defaults.
 * Structural faults, deep or circular nesting and odd lane text must make the whole list fail.
 * Further tests pin propertyListNestingWithin to libplist's view of depth, check that
 * loadCatalogue exits with code 1 on any unusable file, and check that DataStore::shared gives all
 * concurrent first callers one instance.
 */
#include "catalogue/CatalogueLoader.h"
#include "catalogue/PropertyListDepth.h"
#include "catalogue/DataStore.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <memory>
#include <vector>

namespace quintavo {
namespace {

// Returns an empty array when the file cannot be opened. SetUp asserts against that, so a missing
// fixture fails loudly instead of reaching the parser as an empty list.
QByteArray readFixture(const char* name) {
    QFile file(QDir(QStringLiteral(QUINTAVO_TEST_DATA_DIR)).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Parses the XML into a libplist tree and writes that tree back in binary form. The bytes are
// copied into a QByteArray before libplist's buffer and the tree are both freed.
QByteArray toBinaryPropertyList(const QByteArray& xml) {
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &binary, &length);
    QByteArray result(binary, static_cast<qsizetype>(length));
    plist_to_bin_free(binary);
    plist_free(root);
    return result;
}

// Lets tests write byte values above 0x7F as plain ints without a cast at each call site. Each
// value keeps only its low 8 bits through the char cast.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (int value : values)
        result.append(static_cast<char>(value));
    return result;
}

// Overrides the display name of 02Basic only. The name and lookup tests rely on it showing as
// "Basics & Beyond", while file names keep "Basic".
const SubGenreDisplayOverrides overrides{{QStringLiteral("02Basic"), QStringLiteral("02Basics & Beyond")}};

// On rejection it records a non-fatal failure with the reason and returns an empty store. The
// fixture's tests then still run and report their own mismatches instead of SetUp aborting.
DataStore parseOrFail(const QByteArray& propertyList) {
    auto parsed = parseCatalogue(propertyList, overrides);
    if (const QString* reason = std::get_if<QString>(&parsed)) {
        ADD_FAILURE() << "catalogue rejected: " << qPrintable(*reason);
        return {};
    }
    return std::get<DataStore>(std::move(parsed));
}

// Indexes positions after loading, so genre 0 is the genre whose identifier sorts first.
const SubGenre& subGenreAt(const DataStore& store, int genre, int subGenre) {
    return store.genres.at(genre).subGenres.at(subGenre);
}

// The same fixture, once as XML and once as a binary property list.
class CatalogueFixture : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the encoding: false parses the XML as read, and true converts it to
    // binary first. Every TEST_P below therefore runs once per encoding against the same expected
    // values.
    void SetUp() override {
        QByteArray list = readFixture("catalogue.plist");
        ASSERT_FALSE(list.isEmpty());
        if (GetParam())
            list = toBinaryPropertyList(list);
        store = parseOrFail(list);
    }

    // An absent identifier is flagged as a non-fatal failure. A default-constructed static Pattern
    // is returned in its place, so the calling test can keep comparing fields without
    // dereferencing null.
    const Pattern& pattern(const char* identifier) {
        const Pattern* found = store.patternNamed(QString::fromLatin1(identifier));
        EXPECT_NE(found, nullptr) << identifier;
        static const Pattern none;
        return found != nullptr ? *found : none;
    }

    // Refilled by SetUp for each test and each parameter, so no test sees another's store.
    DataStore store;
};

// The name generator labels the two instantiations Xml and Binary in the test output.
INSTANTIATE_TEST_SUITE_P(XmlAndBinary, CatalogueFixture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Xml"; });

// Expects five genres in identifier order. A genre with no patterns at all is kept, but a
// sub-genre with no patterns is removed from its genre.
TEST_P(CatalogueFixture, SortsEveryLevelAndDropsOnlyEmptySubGenres) {
    QStringList genres;
    for (const Genre& genre : store.genres)
        genres.append(genre.identifier);
    EXPECT_EQ(genres, (QStringList{"00Rock", "01Jazz", "50Nothing", "90Rudiments", "96Technique"}));

    const Genre& rock = store.genres.at(0);
    ASSERT_EQ(rock.subGenres.size(), 1) << "the empty sub-genre 03Empty is dropped";
    EXPECT_EQ(rock.subGenres.at(0).patternIdentifiers(),
              (QStringList{"01Beat", "02Odd", "05Shuffle=Slow"}));
    EXPECT_TRUE(store.genres.at(2).subGenres.isEmpty()) << "a genre without patterns stays listed";
    EXPECT_EQ(subGenreAt(store, 3, 0).patternIdentifiers(),
              (QStringList{"00Double Stroke Roll", "01Single Stroke Roll"}));
}

TEST_P(CatalogueFixture, CountsPatternsAsGroovesOrExercises) {
    EXPECT_EQ(store.grooveCount, 4);
    EXPECT_EQ(store.exerciseCount, 3);
}

// Nine distinct ids across genres and sub-genres shows that no two share one. Excluding the null
// QUuid shows that none was left default-constructed.
TEST_P(CatalogueFixture, GivesEveryGenreAndSubGenreAFreshIdentity) {
    QSet<QUuid> ids;
    for (const Genre& genre : store.genres) {
        ids.insert(genre.id);
        for (const SubGenre& subGenre : genre.subGenres)
            ids.insert(subGenre.id);
    }
    EXPECT_EQ(ids.size(), 9);
    EXPECT_FALSE(ids.contains(QUuid()));
}

// Covers the text fields as read, the names derived from the identifier, and a 6/8 signature
// giving two beats per bar.
TEST_P(CatalogueFixture, ReadsFieldsAndNames) {
    const Pattern& shuffle = pattern("05Shuffle=Slow");
    EXPECT_EQ(shuffle.genreName, QStringLiteral("Rock"));
    EXPECT_EQ(shuffle.subGenreIdentifier, QStringLiteral("02Basic"));
    EXPECT_EQ(shuffle.tempo, 90);
    EXPECT_EQ(shuffle.difficulty, 3);
    EXPECT_EQ(shuffle.timeSignature, QStringLiteral("6/8"));
    EXPECT_EQ(shuffle.beatsPerBar(), 2);
    EXPECT_EQ(shuffle.info, QStringLiteral("A slow shuffle."));
    EXPECT_EQ(shuffle.bars, 2) << "\"bars\" counts by presence, even when false";
    EXPECT_EQ(shuffle.name(), QStringLiteral("Shuffle"));
    EXPECT_EQ(shuffle.secondaryName(), QStringLiteral("Slow"));
    EXPECT_EQ(shuffle.fullName(), QStringLiteral("Basic-Shuffle")) << "file names ignore display overrides";
    EXPECT_EQ(shuffle.midi.rightHand, bytes({0x00, 0xC3, 0x03, 0x00, 0x93, 0x2A, 0x50, 0x83, 0x60, 0x93, 0x2A, 0x00}));

    const SubGenre& basic = subGenreAt(store, 0, 0);
    EXPECT_EQ(basic.name(), QStringLiteral("Basics & Beyond"));
    EXPECT_EQ(store.genres.at(1).subGenres.at(0).name(), QStringLiteral("Swing"));
    EXPECT_EQ(store.genres.at(0).name(), QStringLiteral("Rock"));
}

// Each wrongly typed field falls back to its own default (zero, empty text, one bar, absent
// fills), and the pattern still loads. This differs from the structural faults in rejectedLists,
// which refuse the whole list.
TEST_P(CatalogueFixture, FallsBackOnWrongTypesAndKeepsLoading) {
    const Pattern& beat = pattern("01Beat");
    EXPECT_EQ(beat.tempo, 0) << "a property-list integer is not tempo text";
    EXPECT_EQ(beat.difficulty, 0);
    EXPECT_EQ(beat.timeSignature, QString());
    EXPECT_EQ(beat.info, QString());
    EXPECT_EQ(beat.bars, 1);
    EXPECT_FALSE(beat.fills.has_value()) << "a fill that is not a lane list makes the whole list absent";

    const Pattern& odd = pattern("02Odd");
    EXPECT_EQ(odd.tempo, 0) << "\"90 bpm\" is no integer";
    EXPECT_EQ(odd.midi, MIDI{}) << "a lane list holding a non-text entry reads as empty";
    ASSERT_TRUE(odd.fills.has_value());
    EXPECT_EQ(odd.fills->at(0).crash, bytes({0x39, 0x40})) << "no \"crash\": the default accent";

    EXPECT_EQ(pattern("00Double Stroke Roll").tempo, 0) << "a lone sign is no integer";
}

// Lane text is read pair by pair and invalid pairs are skipped. A bass lane carries its own loop
// bar count. The groove's crash stays the default accent, while fills take the pattern's "crash"
// text (31 7F here).
TEST_P(CatalogueFixture, BuildsLaneRecordsWithBassAndCrashRules) {
    const Pattern& beat = pattern("01Beat");
    EXPECT_EQ(beat.midi.leftHand, bytes({0x90, 0x25}));
    EXPECT_EQ(beat.midi.leftFoot, bytes({0x90})) << "the invalid pair 0G is skipped";
    EXPECT_EQ(beat.midi.rightFoot, QByteArray());
    EXPECT_EQ(beat.midi.bassLoopBars, 8);
    EXPECT_EQ(beat.midi.bass, bytes({0x00, 0x95, 0x28, 0x64}));
    EXPECT_EQ(beat.midi.crash, bytes({0x39, 0x40}));

    const Pattern& shuffle = pattern("05Shuffle=Slow");
    EXPECT_EQ(shuffle.midi.bassLoopBars, 0);
    EXPECT_EQ(shuffle.midi.bass, QByteArray());
    EXPECT_EQ(shuffle.midi.crash, bytes({0x39, 0x40})) << "the groove's own crash ignores \"crash\"";
    ASSERT_TRUE(shuffle.fills.has_value());
    ASSERT_EQ(shuffle.fills->size(), 2);
    EXPECT_EQ(shuffle.fills->at(0).crash, bytes({0x31, 0x7F}));
    EXPECT_EQ(shuffle.fills->at(0).rightFoot, QByteArray());
    EXPECT_EQ(shuffle.fills->at(1), MIDI{}) << "an empty lane list is an empty record, crash included";

    EXPECT_EQ(pattern("05Shuffle").midi, MIDI{});
}

TEST_P(CatalogueFixture, LooksUpPatternsAndSubGenresInCatalogueOrder) {
    // Both rock and jazz have a "Shuffle"; rock comes first by genre even
    // though jazz's sub-genre sorts first.
    const Pattern* shuffle = store.patternNamed(u"Shuffle");
    ASSERT_NE(shuffle, nullptr);
    EXPECT_EQ(shuffle->identifier, QStringLiteral("05Shuffle=Slow"));
    // Rock also has a pattern named Shuffle, but lookup by the full identifier 05Shuffle finds
    // only the jazz one.
    EXPECT_EQ(store.patternNamed(u"05Shuffle")->subGenreIdentifier, QStringLiteral("00Swing"));
    EXPECT_EQ(store.patternNamed(u"Slow"), nullptr) << "the secondary name is not a name";
    EXPECT_EQ(store.patternNamed(u"Missing"), nullptr);

    // Sub-genre lookup accepts the identifier or the displayed name. 03Empty cannot be found
    // because it was dropped at load.
    EXPECT_EQ(store.subGenreNamed(u"02Basic"), &subGenreAt(store, 0, 0));
    EXPECT_EQ(store.subGenreNamed(u"Basics & Beyond"), &subGenreAt(store, 0, 0));
    EXPECT_EQ(store.subGenreNamed(u"Basic"), nullptr) << "an overridden sub-genre answers to its display name";
    EXPECT_EQ(store.subGenreNamed(u"Singles"), &subGenreAt(store, 3, 0));
    EXPECT_EQ(store.subGenreNamed(u"03Empty"), nullptr);
}

// A list the loader must refuse as a whole, never half-loading it.
struct RejectedList {
    // Labels the failure message, so a failing case is named in the output.
    const char* name;
    QByteArray bytes;
};

// Wraps a body in the XML declaration and plist element. The body must be NUL-terminated text,
// which is why callers pass constData().
QByteArray plistXml(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">") + body + "</plist>";
}

// Puts the lane keys in a pattern under one genre and one sub-genre, the shallowest place a
// pattern can sit. Only the lane content is then under test.
QByteArray patternWithLanes(const char* lanes) {
    return plistXml((QByteArray("<dict><key>00G</key><dict><key>00S</key><dict><key>00P</key><dict>") + lanes +
                     "</dict></dict></dict></dict>")
                        .constData());
}

// A binary list whose root dictionary has an integer for a key.
QByteArray binaryListWithIntegerKey() {
    QByteArray list("bplist00");
    list += bytes({0xD1, 0x01, 0x02}); // object 0: dictionary {object 1: object 2}
    list += bytes({0x10, 0x01});       // object 1: integer 1
    list += bytes({0xD0});             // object 2: empty dictionary
    list += bytes({0x08, 0x0B, 0x0D}); // offset table
    list += QByteArray(6, '\0');
    list += bytes({0x01, 0x01});                           // offset and reference sizes
    list += bytes({0, 0, 0, 0, 0, 0, 0, 3});              // objects
    list += bytes({0, 0, 0, 0, 0, 0, 0, 0});              // top object
    list += bytes({0, 0, 0, 0, 0, 0, 0, 14});             // offset table offset
    return list;
}

// Arrays inside arrays, `depth` levels deep.
QByteArray deeplyNestedXml(int depth) {
    // Writes depth opening tags followed by depth closing tags. The nesting is well formed, so
    // only its depth can make it fail.
    return plistXml((QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth)).constData());
}

// The same as a binary list: object i is an array holding object i + 1.
QByteArray deeplyNestedBinary(int depth) {
    // Built by hand, so the nesting never passes through a parser that might refuse it before the
    // code under test sees it.
    QByteArray list("bplist00");
    QByteArray offsets;
    for (int i = 0; i < depth; ++i) {
        // Each object's offset is recorded as four big-endian bytes before the object is written.
        // Positions past 65,535 bytes still fit when 200,000 objects are written.
        const quint32 offset = static_cast<quint32>(list.size());
        offsets += bytes({static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(offset >> 16),
                          static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)});
        // The last object holds nothing, so the chain ends and its length is the only fault.
        const int next = i + 1 < depth ? i + 1 : i;
        if (i + 1 < depth)
            list += bytes({0xA1, static_cast<uint8_t>(next >> 24), static_cast<uint8_t>(next >> 16),
                           static_cast<uint8_t>(next >> 8), static_cast<uint8_t>(next)});
        else
            list += bytes({0xA0});
    }
    // The offset table starts where the objects end, and that position goes into the trailer's
    // last field below.
    const quint32 table = static_cast<quint32>(list.size());
    list += offsets;
    list += QByteArray(6, '\0');
    list += bytes({0x04, 0x04});
    list += bytes({0, 0, 0, 0, static_cast<uint8_t>(depth >> 24), static_cast<uint8_t>(depth >> 16),
                   static_cast<uint8_t>(depth >> 8), static_cast<uint8_t>(depth)});
    list += bytes({0, 0, 0, 0, 0, 0, 0, 0});
    list += bytes({0, 0, 0, 0, static_cast<uint8_t>(table >> 24), static_cast<uint8_t>(table >> 16),
                   static_cast<uint8_t>(table >> 8), static_cast<uint8_t>(table)});
    return list;
}

// Two arrays that hold each other: a list without end.
QByteArray binaryListInACircle() {
    QByteArray list("bplist00");
    list += bytes({0xA1, 0x01});       // object 0: [object 1]
    list += bytes({0xA1, 0x00});       // object 1: [object 0]
    list += bytes({0x08, 0x0A});       // offset table
    list += QByteArray(6, '\0');
    list += bytes({0x01, 0x01});
    list += bytes({0, 0, 0, 0, 0, 0, 0, 2});
    list += bytes({0, 0, 0, 0, 0, 0, 0, 0});
    list += bytes({0, 0, 0, 0, 0, 0, 0, 12});
    return list;
}

// A root dictionary whose one key is "a", NUL, "b".
QByteArray binaryListWithNulInAKey() {
    QByteArray list("bplist00");
    list += bytes({0xD1, 0x01, 0x02});       // object 0: dictionary {object 1: object 2}
    list += bytes({0x53, 'a', 0x00, 'b'});  // object 1: the key
    list += bytes({0xD0});                   // object 2: empty dictionary
    list += bytes({0x08, 0x0B, 0x0F});       // offset table
    list += QByteArray(6, '\0');
    list += bytes({0x01, 0x01});
    list += bytes({0, 0, 0, 0, 0, 0, 0, 3});
    list += bytes({0, 0, 0, 0, 0, 0, 0, 0});
    list += bytes({0, 0, 0, 0, 0, 0, 0, 16});
    return list;
}

// Builds a fresh vector on each call. Both the in-memory rejection test and the death test iterate
// it, so any added case is checked both ways.
std::vector<RejectedList> rejectedLists() {
    return {
        {"empty file", QByteArray()},
        {"not a property list", QByteArray("drum patterns, honest")},
        {"truncated XML", plistXml("<dict><key>00G</key><dict>")},
        {"root is an array", plistXml("<array><dict/></array>")},
        {"root is a string", plistXml("<string>x</string>")},
        {"genre is a string", plistXml("<dict><key>00G</key><string>x</string></dict>")},
        {"sub-genre is an array", plistXml("<dict><key>00G</key><dict><key>00S</key><array/></dict></dict>")},
        {"pattern is a string",
         plistXml("<dict><key>00G</key><dict><key>00S</key><dict><key>00P</key><string>x</string></dict></dict></dict>")},
        {"key that is not text", binaryListWithIntegerKey()},
        {"lane list of two", patternWithLanes("<key>midi</key><array><string>00</string><string>00</string></array>")},
        {"fill lane list of three",
         patternWithLanes("<key>fills</key><array><array><string>00</string><string>00</string>"
                          "<string>00</string></array></array>")},
        {"bass without its bar count",
         patternWithLanes("<key>midi</key><array><string>00</string><string>00</string><string>00</string>"
                          "<string>00</string><string>x8 00 95 28 64</string></array>")},
        {"odd lane text",
         patternWithLanes("<key>midi</key><array><string>00 9</string><string>00</string><string>00</string>"
                          "<string>00</string></array>")},
        // A list without patterns is a broken install, not an empty catalogue.
        {"root without genres", plistXml("<dict/>")},
        {"genres without patterns", plistXml("<dict><key>00G</key><dict><key>00S</key><dict/></dict></dict>")},
        {"nested 200,000 deep (XML)", deeplyNestedXml(200'000)},
        {"nested 200,000 deep (binary)", deeplyNestedBinary(200'000)},
        {"binary list whose arrays hold each other", binaryListInACircle()},
        {"binary key holding a NUL character", binaryListWithNulInAKey()},
        {"odd crash text",
         patternWithLanes("<key>crash</key><string>39 4</string><key>fills</key><array><array><string>00</string>"
                          "<string>00</string><string>00</string><string>00</string></array></array>")},
    };
}

// Passes no overrides. Each case must come back as the error alternative.
TEST(CatalogueRejection, RefusesStructuralFaultsAsAWhole) {
    for (const RejectedList& list : rejectedLists()) {
        const auto parsed = parseCatalogue(list.bytes, {});
        EXPECT_TRUE(std::holds_alternative<QString>(parsed)) << list.name;
    }
}

// The first body shows that a pattern with no fields at all is valid. The second adds a root-level
// genre 01Empty with no sub-genres beside a genre that has a pattern, and the list must still be
// accepted.
TEST(CatalogueRejection, AcceptsTheSmallestValidLists) {
    for (const char* body : {"<dict><key>00G</key><dict><key>00S</key><dict><key>00P</key><dict/></dict></dict></dict>",
                             "<dict><key>00G</key><dict><key>00S</key><dict><key>00P</key><dict/></dict></dict>"
                             "<key>01Empty</key><dict/></dict>"}) {
        const auto parsed = parseCatalogue(plistXml(body), {});
        EXPECT_TRUE(std::holds_alternative<DataStore>(parsed)) << body;
    }
}

// A sub-genre lists its patterns by their "order", easy to hard as the
// compiler numbered them; patterns without one (older catalogues) come
// first, by identifier. A click level outside MIDI's range is held in it.
TEST(CatalogueOrder, ListsPatternsByOrderThenIdentifier) {
    // Builds one pattern entry as a key plus a dict, with the fields pasted in as raw XML.
    const auto pattern = [](const char* identifier, const char* fields) {
        return QByteArray("<key>") + identifier + "</key><dict>" + fields + "</dict>";
    };
    const QByteArray body = "<dict><key>00G</key><dict><key>00S</key><dict>" +
                            pattern("01Clave", "<key>order</key><string>3</string>") +
                            pattern("02Basis", "<key>order</key><string>1</string>"
                                               "<key>clickLevel</key><string>64</string>") +
                            pattern("03Old", "") + pattern("04Late", "<key>order</key><string>2</string>"
                                                                  "<key>clickLevel</key><string>300</string>") +
                            pattern("00Older", "") + "</dict></dict></dict>";
    const auto parsed = parseCatalogue(plistXml(body.constData()), {});
    ASSERT_TRUE(std::holds_alternative<DataStore>(parsed));
    QStringList listed;
    QList<qint64> clickLevels;
    for (const Pattern& p : std::get<DataStore>(parsed).genres.first().subGenres.first().patterns) {
        listed.append(p.identifier);
        clickLevels.append(p.clickLevel);
    }
    // Worked: 00Older and 03Old have no order, so they come first by identifier. Then come 02Basis
    // (order 1), 04Late (2) and 01Clave (3).
    EXPECT_EQ(listed, QStringList({"00Older", "03Old", "02Basis", "04Late", "01Clave"}));
    // An absent clickLevel reads as 127, 64 is kept as given, and 04Late's 300 comes back as 127.
    EXPECT_EQ(clickLevels, QList<qint64>({127, 127, 64, 127, 127}));
}

// The depth check runs before libplist and must agree with how libplist
// reads nesting, or a valid catalogue would be refused.
TEST(PropertyListNesting, CountsOnlyOpenArraysAndDictionaries) {
    struct Case {
        const char* name;
        QByteArray list;
        bool within;
    };
    // Opens a dict, an array and a dict, with an empty array innermost. Repeated three times side
    // by side, it must still pass because each closed level is given back.
    const QByteArray four = "<dict><key>a</key><array><dict><key>b</key><array/></dict></array></dict>";
    const std::vector<Case> cases{
        {"at the limit", deeplyNestedXml(4), true},
        {"one past it", deeplyNestedXml(5), false},
        {"empty elements do not open a level", plistXml((four + "<array/><dict/>").constData()), true},
        {"tags in comments and CDATA do not count",
         plistXml("<array><!-- <array><array><array><array> --><string><![CDATA[<dict><dict><dict><dict>]]>"
                  "</string></array>"),
         true},
        {"closed levels are given back", plistXml((four + four + four).constData()), true},
        {"binary at the limit", deeplyNestedBinary(4), true},
        {"binary one past it", deeplyNestedBinary(5), false},
        {"binary circle", binaryListInACircle(), false},
        {"binary with a key that is no text", binaryListWithIntegerKey(), true},
    };
    // Passes the limit 4 explicitly. The shipped-catalogue test below uses the default limit
    // instead.
    for (const Case& c : cases)
        EXPECT_EQ(propertyListNestingWithin(c.list, 4), c.within) << c.name;
}

TEST(PropertyListNesting, LetsTheShippedCatalogueThrough) {
    // Reads the catalogue from the source tree, so the default nesting limit is checked against
    // the real file the app ships.
    QFile file(QStringLiteral(QUINTAVO_SOURCE_DIR "/resources/DrumPatterns.plist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(propertyListNestingWithin(file.readAll()));
}

using CatalogueLoadDeathTest = ::testing::Test;

// Each EXPECT_EXIT runs loadCatalogue in a child process that must exit with code 1 and print the
// message. The dot is escaped because the expected message is matched as a regular expression.
TEST_F(CatalogueLoadDeathTest, StopsTheProgramOnAnUnusableFile) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString missing = directory.filePath(QStringLiteral("missing.plist"));
    EXPECT_EXIT(loadCatalogue(missing, {}), ::testing::ExitedWithCode(1), "Couldn't load drums patterns\\.");
    // A folder cannot be read as a file, even by the superuser.
    EXPECT_EXIT(loadCatalogue(directory.path(), {}), ::testing::ExitedWithCode(1), "Couldn't load drums patterns\\.");

    // Writes each rejected list to the same path, truncating every time. Loading from a file must
    // then refuse exactly the cases that parsing in memory refuses.
    for (const RejectedList& list : rejectedLists()) {
        const QString path = directory.filePath(QStringLiteral("list.plist"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        EXPECT_EXIT(loadCatalogue(path, {}), ::testing::ExitedWithCode(1), "Couldn't load drums patterns\\.")
            << list.name;
    }
}

// Six threads race on the first call, and each must get the same address that a later call
// returns.
TEST(SharedCatalogue, LoadsOnceForConcurrentFirstCallers) {
    std::vector<const DataStore*> seen(6, nullptr);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back(QThread::create([&seen, i] { seen[i] = &DataStore::shared(); }));
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        thread->wait();
    for (const DataStore* store : seen)
        EXPECT_EQ(store, &DataStore::shared());
    EXPECT_FALSE(DataStore::shared().genres.isEmpty()) << "the shipped catalogue has content";
}

} // namespace
} // namespace quintavo
