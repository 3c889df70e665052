#pragma once

#include "CompiledCatalogue.h"
#include "ContentModel.h"
#include "Diagnostic.h"

#include <QList>
#include <QString>
#include <optional>

namespace quintavo {

struct PatternContext {
    QString genreIdentifier;
    QString file;
    // The patterns of the same file, where "fills from:" looks.
    const QList<PatternSource>* siblings = nullptr;
};

// Checks one pattern against the program's rules and makes its lanes. Every
// fault is added to the diagnostics; the pattern is returned only when it has
// none.
std::optional<CompiledPattern> compilePattern(const PatternSource& source, const PatternContext& context,
                                              Diagnostics& diagnostics);

// Whether an identifier has a two-character prefix, a name, at most one '='
// and no '/'; the fault otherwise.
std::optional<QString> identifierFault(const QString& identifier);

} // namespace quintavo
