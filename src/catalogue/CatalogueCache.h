#pragma once

#include "CatalogueLoader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace quintavo {

// The catalogue in a form that loads without parsing: fixed-size records for
// genres, sub-genres, patterns and lanes, and one pool of texts (UTF-16) and
// lane bytes. Loading makes the records and points every text and lane into
// the pool, so nothing is copied and the pool's pages are read only when a
// text or lane is used. The content compiler writes it beside the property
// list it was made from; the header holds that list's size and checksum, so
// a cache that no longer matches its list is never used.

// What identifies the property list a cache was made from.
struct CatalogueSource {
    quint64 size = 0;
    quint32 checksum = 0; // CRC-32

    bool operator==(const CatalogueSource&) const = default;
};

CatalogueSource catalogueSourceOf(const char* bytes, qsizetype size);
// The checksum of a list read in pieces: start from catalogueSourceOf(nullptr, 0).
quint32 continueCatalogueChecksum(quint32 checksum, const char* bytes, qsizetype size);
inline CatalogueSource catalogueSourceOf(const QByteArray& bytes) {
    return catalogueSourceOf(bytes.constData(), bytes.size());
}

// The cache of a store (as parsed, without display overrides) for the list
// described by source.
QByteArray catalogueCacheBytes(const DataStore& store, const CatalogueSource& source);

// The source a cache says it was made from, or nothing when the bytes are
// not a cache of this version.
std::optional<CatalogueSource> catalogueCacheSource(const char* bytes, qsizetype size);

// The store held by a cache, or why it cannot be used. Every count, index
// and text is checked against the bytes before anything is made. The texts
// and lanes of the store point into the bytes: they must stay unchanged and
// in place for as long as the store or any copy of its patterns lives.
std::variant<DataStore, QString> readCatalogueCache(const char* bytes, qsizetype size,
                                                    const SubGenreDisplayOverrides& overrides);

// The cache file that belongs to a property list: "DrumPatterns.plist" →
// "DrumPatterns.cache" in the same folder.
QString catalogueCachePath(const QString& propertyListPath);

} // namespace quintavo
