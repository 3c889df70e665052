// The settings store on an arbitrary settings file: opening it (and setting
// it aside when it is unreadable), every typed read of every key, the
// start-up clean-up against a small catalogue, and writing it back.
#include "catalogue/CatalogueLoader.h"
#include "platform/KeyValueStore.h"
#include "platform/StoreProblems.h"
#include "progress/ProgressStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <variant>

using namespace quintavo;

namespace {

const DataStore& smallCatalogue() {
    static const DataStore catalogue = [] {
        auto parsed = parseCatalogue(R"(<plist><dict><key>00G</key><dict>
            <key>01Rock</key><dict><key>01Basic</key><dict/><key>02Shuffle=Slow</key><dict/></dict>
            <key>02Funk</key><dict><key>01Ghost</key><dict/></dict></dict></dict></plist>)",
                                     {});
        return std::get<DataStore>(std::move(parsed));
    }();
    return catalogue;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store's console lines would bury the fuzzer's own output.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static int run = 0;
    // A new name each time: QSettings caches files it has read by name.
    const QString path = folder.filePath(QStringLiteral("settings-%1.json").arg(++run));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    {
        StoreProblems problems;
        KeyValueStore settings(path, problems);
        for (const QString& key : settings.storedKeys()) {
            (void)settings.boolValue(key);
            (void)settings.integerValue(key);
            (void)settings.stringList(key);
        }
        ProgressStore progress(settings, smallCatalogue());
        progress.registerDefaultSettings();
        (void)progress.favorites();
        (void)progress.practiceTempoInterval();
        settings.setInteger(QStringLiteral("practiceTimer"), 5);
    }
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
    return 0;
}
