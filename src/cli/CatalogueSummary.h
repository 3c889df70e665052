#pragma once

#include "catalogue/DataStore.h"

#include <QString>

namespace quintavo {

// Text reports of the catalogue for the command line.
QString catalogueSummary(const DataStore& store);
QString patternListing(const DataStore& store, const QString& genreOrSubGenre);

} // namespace quintavo
