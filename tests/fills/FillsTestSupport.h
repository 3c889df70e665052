#pragma once

#include "catalogue/DataStore.h"
#include "platform/KeyValueStore.h"
#include "progress/ProgressStore.h"

#include <QTemporaryDir>

#include <memory>

namespace quintavo {

// The first shipped pattern with fills whose groove spans `bars` bars.
inline const Pattern& shippedPatternWithFills(qint64 bars) {
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (pattern.fills && pattern.fills->size() > 1 && pattern.bars == bars)
                    return pattern;
    static const Pattern none;
    return none;
}

// The user's store in a settings file of its own, over the shipped catalogue.
struct TemporaryProgressStore {
    QTemporaryDir folder;
    std::unique_ptr<KeyValueStore> settings =
        std::make_unique<KeyValueStore>(folder.filePath(QStringLiteral("settings.json")));
    std::unique_ptr<ProgressStore> store = [this] {
        auto made = std::make_unique<ProgressStore>(*settings, DataStore::shared());
        made->registerDefaultSettings();
        return made;
    }();
};

} // namespace quintavo
