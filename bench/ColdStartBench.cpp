// Cold start to the first painted frame of the main window, measured from
// process start, as a multiple of a bare Qt program with one QMainWindow
// (bare_main_window, built beside this benchmark) started the same way in the
// same run. The two start alternately, so that whatever else the machine does
// weighs on both alike; the ratio of their medians is the figure. Run under a
// display: xvfb-run -a -s '-screen 0 1280x800x24' build/bin/cold_start_bench.
// Goals: ratio ≤ 2.5, and ≤ 250 ms with a catalogue a hundred times the
// shipped one (--benchmark_filter=Hundred).
//
// Both programs say "First frame painted" on stdout once their first frame is
// on the screen (quintavo when QUINTAVO_REPORT_FIRST_FRAME is set); the
// benchmark sleeps in waitForReadyRead until then.
#include "catalogue/CatalogueCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int rounds = 15;

QString besideThis(const char* name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Seconds from start to the first painted frame, or nothing.
std::optional<double> firstPaintedFrame(const QString& executable, const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    program.start(executable, {});
    bool painted = false;
    while (!painted && program.waitForReadyRead(30000)) {
        while (program.canReadLine())
            painted = painted || program.readLine().startsWith("First frame painted");
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    program.terminate();
    if (!program.waitForFinished(3000)) {
        program.kill();
        program.waitForFinished(3000);
    }
    return painted ? std::optional(seconds) : std::nullopt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A dictionary's keys and values, in order.
std::vector<std::pair<QByteArray, plist_t>> entriesOf(plist_t dictionary) {
    std::vector<std::pair<QByteArray, plist_t>> entries;
    plist_dict_iter each = nullptr;
    plist_dict_new_iter(dictionary, &each);
    char* key = nullptr;
    plist_t value = nullptr;
    for (plist_dict_next_item(dictionary, each, &key, &value); value != nullptr;
         plist_dict_next_item(dictionary, each, &key, &value)) {
        entries.emplace_back(QByteArray(key), value);
        free(key);
        key = nullptr;
    }
    free(each);
    return entries;
}

// The shipped resources with the catalogue copied a hundred times over:
// every sub-genre of every genre repeated under new names. Pictures and
// sounds are links to the shipped ones.
std::optional<QString> hundredfoldResources(const QTemporaryDir& folder) {
    const QDir shipped(QStringLiteral(QUINTAVO_SOURCE_DIR "/resources"));
    const QString catalogueName = QStringLiteral("DrumPatterns.plist");
    QFile catalogue(shipped.filePath(catalogueName));
    if (!catalogue.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = catalogue.readAll();
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (root == nullptr || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    for (const auto& [genreName, genre] : entriesOf(root)) {
        if (plist_get_node_type(genre) != PLIST_DICT)
            continue;
        const std::vector<std::pair<QByteArray, plist_t>> subGenres = entriesOf(genre);
        for (int copy = 1; copy < 100; ++copy)
            for (const auto& [name, original] : subGenres)
                plist_dict_set_item(genre, (name + " " + QByteArray::number(copy)).constData(), plist_copy(original));
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    const QByteArray list(xml, static_cast<qsizetype>(length));
    free(xml);
    // The list and its cache, as the content compiler ships them.
    auto store = quintavo::parseCatalogue(list, {});
    if (!std::holds_alternative<quintavo::DataStore>(store))
        return std::nullopt;
    const QByteArray cache =
        quintavo::catalogueCacheBytes(std::get<quintavo::DataStore>(store), quintavo::catalogueSourceOf(list));
    const QDir target(folder.path());
    QFile copy(target.filePath(catalogueName));
    QFile cacheCopy(quintavo::catalogueCachePath(copy.fileName()));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(list) != list.size() ||
        !cacheCopy.open(QIODevice::WriteOnly) || cacheCopy.write(cache) != cache.size())
        return std::nullopt;
    for (const QString& entry : shipped.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry != catalogueName && entry != cacheCopy.fileName().section(QLatin1Char('/'), -1))
            QFile::link(shipped.filePath(entry), target.filePath(entry));
    return folder.path();
}

void measureAgainstBareWindow(benchmark::State& state, const std::optional<QString>& resources) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUINTAVO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QUINTAVO_SETTINGS_FILE"), home.filePath(QStringLiteral("settings.json")));
    if (resources)
        environment.insert(QStringLiteral("QUINTAVO_RESOURCE_DIR"), *resources);
    for (auto _ : state) {
        std::vector<double> ours;
        std::vector<double> anchor;
        for (int round = 0; round < rounds; ++round) {
            const std::optional<double> bare = firstPaintedFrame(besideThis("bare_main_window"), environment);
            const std::optional<double> program = firstPaintedFrame(besideThis("quintavo"), environment);
            if (!bare || !program) {
                state.SkipWithError("no first frame reported");
                return;
            }
            anchor.push_back(*bare);
            ours.push_back(*program);
        }
        state.SetIterationTime(median(ours));
        state.counters["quintavo_ms"] = 1000 * median(ours);
        state.counters["bare_qt_ms"] = 1000 * median(anchor);
        state.counters["ratio"] = median(ours) / median(anchor);
    }
}

void FirstPaintedFrameAgainstBareWindow(benchmark::State& state) {
    measureAgainstBareWindow(state, std::nullopt);
}

void FirstPaintedFrameWithAHundredfoldCatalogue(benchmark::State& state) {
    QTemporaryDir folder;
    const std::optional<QString> resources = hundredfoldResources(folder);
    if (!resources) {
        state.SkipWithError("could not build the hundredfold catalogue");
        return;
    }
    measureAgainstBareWindow(state, resources);
}

BENCHMARK(FirstPaintedFrameAgainstBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FirstPaintedFrameWithAHundredfoldCatalogue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
