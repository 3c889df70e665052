#pragma once

#include "catalogue/DataStore.h"

#include <QString>
#include <QStringList>

namespace quintavo {

// Text reports of the catalogue for the command line.
QString catalogueSummary(const DataStore& store);
// Patterns under their genre and sub-genre headings, one line each: display
// name, tempo, time signature, difficulty and fills. Only the genre or
// sub-genre named (by name or identifier) when one is given; empty when none
// matches.
QString patternListing(const DataStore& store, const QString& genreOrSubGenre);
// The listed names of the same patterns, one a line and each once: what
// shell completion offers after a command that takes a pattern.
QString patternNames(const DataStore& store, const QString& genreOrSubGenre);

// The name lines of `list` and `show` print for a pattern: its display name,
// followed by " — " and its secondary name when it has one.
QString listedName(const Pattern& pattern);
// A pattern by any name the command line prints or the program accepts: the
// display name, the full identifier, or the listed name with its secondary
// name. Nothing when none matches.
const Pattern* patternForCommandLine(const DataStore& store, const QString& name);

// Up to `count` pattern names closest to a mistyped name, closest first.
QStringList closestPatternNames(const DataStore& store, const QString& name, int count);
// "no pattern named "X"; did you mean "Y", "Z"?"
QString unknownPatternMessage(const DataStore& store, const QString& name);

} // namespace quintavo
