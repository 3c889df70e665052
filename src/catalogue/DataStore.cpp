/*
 * Implements the DataStore lookups as linear searches in stored genre, sub-genre and pattern
 * order, and the process-wide store loaded with the deployment's sub-genre display overrides.
 */
#include "DataStore.h"

#include "CatalogueLoader.h"

#include "platform/DeploymentSettings.h"

namespace quintavo {

QStringList SubGenre::patternIdentifiers() const {
    QStringList identifiers;
    identifiers.reserve(patterns.size());
    for (const Pattern& pattern : patterns)
        identifiers.append(pattern.identifier);
    return identifiers;
}

const DataStore& DataStore::shared() {
    // A function-local static is initialised exactly once; concurrent first
    // callers wait for that one load.
    static const DataStore store = loadCatalogue(DeploymentSettings::shared().subGenreDisplayOverrides);
    return store;
}

const Pattern* DataStore::patternNamed(QStringView text) const {
    for (const Genre& genre : genres) {
        for (const SubGenre& subGenre : genre.subGenres) {
            for (const Pattern& pattern : subGenre.patterns) {
                if (pattern.isNamed(text))
                    return &pattern;
            }
        }
    }
    return nullptr;
}

const SubGenre* DataStore::subGenreNamed(QStringView text) const {
    for (const Genre& genre : genres) {
        for (const SubGenre& subGenre : genre.subGenres) {
            // Matches either the identifier or the display identifier without its first two
            // characters, the same text name() returns.
            if (text == subGenre.identifier || text == QStringView(subGenre.displayIdentifier).mid(2))
                return &subGenre;
        }
    }
    return nullptr;
}

} // namespace quintavo
