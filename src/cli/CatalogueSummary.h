#pragma once

#include "catalogue/DataStore.h"

#include <QString>
#include <QStringList>

namespace quintavo {

// Text reports of the catalogue for the command line.
QString catalogueSummary(const DataStore& store);
// Patterns of a genre or sub-genre (all when empty); empty when none matches.
QString patternListing(const DataStore& store, const QString& genreOrSubGenre);

// Up to `count` pattern names closest to a mistyped name, closest first.
QStringList closestPatternNames(const DataStore& store, const QString& name, int count);

} // namespace quintavo
