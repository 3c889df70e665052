#pragma once

#include "ContentModel.h"
#include "Diagnostic.h"

#include <QString>

namespace quintavo {

// Reads one .drums file: its sub-genre and patterns as written, with the
// source line of everything. Faults of the text itself (unknown keywords,
// symbols, instrument codes, numbers that are not numbers) are reported here;
// what the values mean for the program is checked when compiling.
struct ParsedDrumsFile {
    SubGenreSource subGenre;
    Diagnostics diagnostics;
};

ParsedDrumsFile parseDrumsFile(const QString& file, const QString& text);

} // namespace quintavo
