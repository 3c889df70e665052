// Loading a large synthetic catalogue, next to libplist's parse of the same
// bytes, so that the cost of our own work (lane conversion, records, sorting)
// is visible on its own.
#include "catalogue/CatalogueLoader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>

namespace {

// The three counts multiply to the pattern total (8 × 10 × 25 = 2,000), so changing any of them
// scales the XML, and with it both byte-based throughput figures.
constexpr int genreCount = 8;
constexpr int subGenresPerGenre = 10;
constexpr int patternsPerSubGenre = 25; // 2,000 patterns in all

const char* const groove[] = {
    "83 60 90 26 64 3C 90 26 00 87 04 90 26 64 3C 90 26 00 83 24 90 26 00",
    "00 91 18 01 3C 91 18 00 8E 44 91 18 00",
    "00 92 24 6E 3C 92 24 00 87 04 92 24 6E 3C 92 24 00 87 04 92 24 00",
    "00 C3 03 00 93 2A 6E 3C 93 2A 00 81 34 93 2A 5A 3C 93 2A 00 81 34 93 2A 6E 3C 93 2A 00 81 34 93 2A 5A 3C "
    "93 2A 00 81 34 93 2A 6E 3C 93 2A 00 81 34 93 2A 5A 3C 93 2A 00 81 34 93 2A 6E 3C 93 2A 00 81 34 93 2A 5A "
    "3C 93 2A 00 81 34 93 2A 00",
};

// Wraps the four groove strings as one plist array of four strings; the result is reused for every
// pattern's midi and for each of its fills.
QByteArray laneArray() {
    QByteArray array("<array>");
    for (const char* lane : groove)
        array += QByteArray("<string>") + lane + "</string>";
    return array + "</array>";
}

// A catalogue shaped like the shipped one: every pattern with four lanes and
// three fills, written as XML by hand so that the benchmark needs nothing else.
QByteArray syntheticCatalogue() {
    const QByteArray lanes = laneArray();
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>");
    for (int g = 0; g < genreCount; ++g) {
        // For g = 3 the key reads "13Genre 3"; sub-genres and patterns follow the same scheme,
        // with 10 + s and 10 + p.
        xml += QByteArray("<key>") + QByteArray::number(10 + g) + "Genre " + QByteArray::number(g) + "</key><dict>";
        for (int s = 0; s < subGenresPerGenre; ++s) {
            xml += QByteArray("<key>") + QByteArray::number(10 + s) + "Style " + QByteArray::number(s) + "</key><dict>";
            for (int p = 0; p < patternsPerSubGenre; ++p) {
                xml += QByteArray("<key>") + QByteArray::number(10 + p) + "Groove " + QByteArray::number(p) +
                       "</key><dict>";
                xml += "<key>tempo</key><string>96</string><key>difficulty</key><string>2</string>"
                       "<key>timeSignature</key><string>4/4</string>"
                       "<key>description</key><string>A groove for the benchmark.</string>";
                xml += "<key>midi</key>" + lanes;
                // Three copies of the lane array, so each pattern carries four lane arrays in all:
                // one for midi and three for fills.
                xml += "<key>fills</key><array>" + lanes + lanes + lanes + "</array>";
                xml += "</dict>";
            }
            xml += "</dict>";
        }
        xml += "</dict>";
    }
    return xml + "</dict></plist>";
}

const QByteArray& catalogueXml() {
    // The local static is built on first use and then shared, so the XML is assembled once, before
    // any timed loop starts.
    static const QByteArray xml = syntheticCatalogue();
    return xml;
}

void parseOnlyWithLibplist(benchmark::State& state) {
    const QByteArray& xml = catalogueXml();
    for (auto _ : state) {
        // The root is reset on each pass, so plist_free releases only the tree parsed in that
        // iteration.
        plist_t root = nullptr;
        plist_from_xml(xml.constData(), static_cast<uint32_t>(xml.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    // Reporting iterations × XML size gives a throughput that can be compared directly with
    // loadCatalogueFromFile, which reports the same byte count.
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(parseOnlyWithLibplist)->Unit(benchmark::kMillisecond);

void loadCatalogueFromFile(benchmark::State& state) {
    // The directory and the file in it are removed when QTemporaryDir is destroyed, after all the
    // iterations.
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("DrumPatterns.plist"));
    QFile file(path);
    // A failed open or a short write skips the benchmark instead of timing the load of a partial
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(catalogueXml()) != catalogueXml().size()) {
        state.SkipWithError("cannot write the synthetic catalogue");
        return;
    }
    // Closing flushes the bytes to disk before the loader opens the file by path.
    file.close();
    for (auto _ : state) {
        // Each iteration reads the file from disk, so its time includes I/O that
        // parseOnlyWithLibplist does not pay.
        quintavo::DataStore store = quintavo::loadCatalogue(path, {});
        benchmark::DoNotOptimize(store.grooveCount);
    }
    state.SetBytesProcessed(state.iterations() * catalogueXml().size());
}
BENCHMARK(loadCatalogueFromFile)->Unit(benchmark::kMillisecond);

// The catalogue the program ships with, as the program loads it at launch.
void loadShippedCatalogue(benchmark::State& state) {
    // The path is fixed at build time by string-literal concatenation with QUINTAVO_SOURCE_DIR.
    const QString path = QStringLiteral(QUINTAVO_SOURCE_DIR "/resources/DrumPatterns.plist");
    if (!QFile::exists(path)) {
        state.SkipWithError("resources/DrumPatterns.plist is missing");
        return;
    }
    for (auto _ : state) {
        quintavo::DataStore store = quintavo::loadCatalogue(path, {});
        benchmark::DoNotOptimize(store.grooveCount);
    }
}
// No byte count is set for this case, so only the time per load is reported.
BENCHMARK(loadShippedCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which reads the benchmark flags and runs the three registered cases.
BENCHMARK_MAIN();
