#include "catalogue/CatalogueCache.h"
#include "catalogue/CatalogueLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quintavo {
namespace {

const SubGenreDisplayOverrides overrides{{QStringLiteral("02Basic"), QStringLiteral("02Basics & Beyond")}};

QByteArray readWhole(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

DataStore parsed(const QByteArray& propertyList) {
    auto result = parseCatalogue(propertyList, overrides);
    if (const QString* reason = std::get_if<QString>(&result)) {
        ADD_FAILURE() << qPrintable(*reason);
        return {};
    }
    return std::get<DataStore>(std::move(result));
}

void expectSamePattern(const Pattern& a, const Pattern& b) {
    EXPECT_EQ(a.identifier, b.identifier);
    EXPECT_EQ(a.genreName, b.genreName) << qPrintable(a.identifier);
    EXPECT_EQ(a.subGenreIdentifier, b.subGenreIdentifier) << qPrintable(a.identifier);
    EXPECT_EQ(a.info, b.info) << qPrintable(a.identifier);
    EXPECT_EQ(a.tempo, b.tempo) << qPrintable(a.identifier);
    EXPECT_EQ(a.timeSignature, b.timeSignature) << qPrintable(a.identifier);
    EXPECT_EQ(a.difficulty, b.difficulty) << qPrintable(a.identifier);
    EXPECT_EQ(a.midi, b.midi) << qPrintable(a.identifier);
    EXPECT_EQ(a.fills, b.fills) << qPrintable(a.identifier);
    EXPECT_EQ(a.bars, b.bars) << qPrintable(a.identifier);
    EXPECT_EQ(a.order, b.order) << qPrintable(a.identifier);
    EXPECT_EQ(a.clickLevel, b.clickLevel) << qPrintable(a.identifier);
}

void expectSameStore(const DataStore& a, const DataStore& b) {
    EXPECT_EQ(a.grooveCount, b.grooveCount);
    EXPECT_EQ(a.exerciseCount, b.exerciseCount);
    ASSERT_EQ(a.genres.size(), b.genres.size());
    for (qsizetype g = 0; g < a.genres.size(); ++g) {
        const Genre& genre = a.genres[g];
        EXPECT_EQ(genre.identifier, b.genres[g].identifier);
        ASSERT_EQ(genre.subGenres.size(), b.genres[g].subGenres.size());
        for (qsizetype s = 0; s < genre.subGenres.size(); ++s) {
            const SubGenre& subGenre = genre.subGenres[s];
            const SubGenre& other = b.genres[g].subGenres[s];
            EXPECT_EQ(subGenre.identifier, other.identifier);
            EXPECT_EQ(subGenre.displayIdentifier, other.displayIdentifier);
            ASSERT_EQ(subGenre.patterns.size(), other.patterns.size());
            for (qsizetype p = 0; p < subGenre.patterns.size(); ++p)
                expectSamePattern(subGenre.patterns[p], other.patterns[p]);
        }
    }
}

// The shipped catalogue read through its cache is the catalogue read from the
// list: every text, number and lane, fills and their absence, display names.
TEST(CatalogueCache, HoldsExactlyWhatTheListHolds) {
    const QByteArray list = readWhole(QStringLiteral(QUINTAVO_SOURCE_DIR "/resources/DrumPatterns.plist"));
    ASSERT_FALSE(list.isEmpty());
    const DataStore fromList = parsed(list);
    const QByteArray cache = catalogueCacheBytes(parsed(list), catalogueSourceOf(list));
    auto fromCache = readCatalogueCache(cache.constData(), cache.size(), overrides);
    ASSERT_TRUE(std::holds_alternative<DataStore>(fromCache)) << qPrintable(std::get<QString>(fromCache));
    expectSameStore(std::get<DataStore>(fromCache), fromList);
    EXPECT_EQ(catalogueCacheSource(cache.constData(), cache.size()), catalogueSourceOf(list));
}

// The committed cache is the one the content compiler makes of the committed
// list; a stale one would be refused at start-up and cost the time it saves.
TEST(CatalogueCache, CommittedCacheBelongsToTheCommittedList) {
    const QString listPath = QStringLiteral(QUINTAVO_SOURCE_DIR "/resources/DrumPatterns.plist");
    const QByteArray list = readWhole(listPath);
    const QByteArray expected = catalogueCacheBytes(parsed(list), catalogueSourceOf(list));
    // Parsed with overrides: the cache keeps identifiers only, so they make no difference.
    EXPECT_TRUE(readWhole(catalogueCachePath(listPath)) == expected)
        << "resources/DrumPatterns.cache is out of date; run scripts/generate-resources";
}

// Every single-byte change and every cut of a small cache is either read or
// refused with a reason; never a read outside the bytes (the sanitizer pass
// runs this) and never a store with fewer patterns than the counts say.
TEST(CatalogueCache, RefusesDamageWithAReason) {
    const QByteArray list = readWhole(QStringLiteral(QUINTAVO_TEST_DATA_DIR "/catalogue.plist"));
    ASSERT_FALSE(list.isEmpty());
    const QByteArray cache = catalogueCacheBytes(parsed(list), catalogueSourceOf(list));
    for (qsizetype cut = 0; cut < cache.size(); ++cut) {
        // A copy of exactly the cut length, so that the sanitizer sees a read past it.
        const QByteArray shortened(cache.constData(), cut);
        EXPECT_TRUE(std::holds_alternative<QString>(readCatalogueCache(shortened.constData(), cut, {})))
            << "cut at " << cut;
    }
    int refused = 0;
    for (qsizetype at = 0; at < cache.size(); ++at) {
        for (const char change : {'\x01', '\x80', '\xff'}) {
            QByteArray damaged = cache;
            damaged[at] = static_cast<char>(damaged[at] ^ change);
            auto read = readCatalogueCache(damaged.constData(), damaged.size(), {});
            if (const DataStore* store = std::get_if<DataStore>(&read)) {
                qint64 patterns = 0;
                for (const Genre& genre : store->genres)
                    for (const SubGenre& subGenre : genre.subGenres)
                        patterns += subGenre.patterns.size();
                EXPECT_EQ(patterns, store->grooveCount + store->exerciseCount) << "byte " << at;
            } else {
                EXPECT_FALSE(std::get<QString>(read).isEmpty());
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0);
}

struct CacheCase {
    const char* name;
    // What happens to the folder after the list and its cache are written.
    std::function<void(const QString& list, const QString& cache)> change;
    bool cacheUsed;
};

// The loader uses the cache only when it was made from the very list beside
// it; otherwise it reads the list, so an edited list is never hidden by an
// old cache.
TEST(CatalogueCache, IsUsedOnlyForTheListItWasMadeFrom) {
    const QByteArray list = readWhole(QStringLiteral(QUINTAVO_TEST_DATA_DIR "/catalogue.plist"));
    const DataStore original = parsed(list);
    ASSERT_FALSE(original.genres.isEmpty());
    // The same list with the first pattern's tempo changed, at the same length.
    QByteArray edited = list;
    const qsizetype tempo = edited.indexOf("<key>tempo</key>");
    ASSERT_GE(tempo, 0);
    const qsizetype digit = edited.indexOf("<string>", tempo) + 8;
    edited[digit] = edited[digit] == '9' ? '8' : '9';

    const std::vector<CacheCase> cases = {
        {"matching", [](const QString&, const QString&) {}, true},
        {"list edited in place", [&](const QString& path, const QString&) { writeWhole(path, edited); }, false},
        {"list grown", [&](const QString& path, const QString&) { writeWhole(path, list + "\n"); }, false},
        {"cache damaged", [](const QString&, const QString& path) { writeWhole(path, "QNTVCAT\n garbage"); }, false},
        {"cache emptied", [](const QString&, const QString& path) { writeWhole(path, {}); }, false},
        {"cache is a folder",
         [](const QString&, const QString& path) {
             QFile::remove(path);
             QDir().mkdir(path);
         },
         false},
    };
    for (const CacheCase& test : cases) {
        QTemporaryDir folder;
        const QString listPath = folder.filePath(QStringLiteral("DrumPatterns.plist"));
        const QString cachePath = catalogueCachePath(listPath);
        ASSERT_TRUE(writeWhole(listPath, list));
        // A cache that differs from the list in one visible way, so the test
        // can tell which of the two was read.
        DataStore marked = parsed(list);
        marked.genres[0].subGenres[0].patterns[0].info = QStringLiteral("read from the cache");
        ASSERT_TRUE(writeWhole(cachePath, catalogueCacheBytes(marked, catalogueSourceOf(list))));
        test.change(listPath, cachePath);

        const DataStore loaded = loadCatalogue(listPath, overrides);
        const QString info = loaded.genres[0].subGenres[0].patterns[0].info;
        EXPECT_EQ(info == QStringLiteral("read from the cache"), test.cacheUsed) << test.name;
        if (!test.cacheUsed)
            expectSameStore(loaded, parsed(readWhole(listPath)));
    }
}

} // namespace
} // namespace quintavo
