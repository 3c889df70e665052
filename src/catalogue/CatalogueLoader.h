#pragma once

#include "DataStore.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <variant>

namespace quintavo {

using SubGenreDisplayOverrides = QMap<QString, QString>;

// Builds the catalogue from the bytes of an XML or binary property list:
// the catalogue, or a text that says why the list cannot be used. Nothing is
// ever half-loaded: any structural fault rejects the whole list, and so do
// nesting deeper than deepestPropertyListNesting and a list without patterns.
std::variant<DataStore, QString> parseCatalogue(const QByteArray& propertyList,
                                                const SubGenreDisplayOverrides& overrides);

// Loads the catalogue file, or the bundle's "DrumPatterns.plist", and stops
// the program with "Couldn't load drums patterns." when it cannot be used.
DataStore loadCatalogue(const QString& path, const SubGenreDisplayOverrides& overrides);
DataStore loadCatalogue(const SubGenreDisplayOverrides& overrides);

// Orders texts by Unicode scalar value, the order of catalogue identifiers.
bool identifierLess(const QString& left, const QString& right);

} // namespace quintavo
