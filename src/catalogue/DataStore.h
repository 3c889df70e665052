#pragma once

#include "Genre.h"

#include <QList>
#include <QStringView>

namespace quintavo {

// The whole catalogue, immutable once loaded.
struct DataStore {
    QList<Genre> genres; // sorted by identifier
    qint64 grooveCount = 0;   // patterns outside the rudiment and technique genres
    qint64 exerciseCount = 0; // patterns inside them

    // The catalogue shipped with the program, loaded on first use (once, even
    // when several threads ask at the same time) and kept for the process's
    // life. A missing or malformed catalogue is a fatal stop.
    static const DataStore& shared();

    // First pattern, in genre, sub-genre, pattern order, whose name or
    // identifier is the text; null when none. The pointer lives as long as
    // this store.
    const Pattern* patternNamed(QStringView text) const;
    // First sub-genre, in the same order, whose name or identifier is the text.
    const SubGenre* subGenreNamed(QStringView text) const;
};

} // namespace quintavo
