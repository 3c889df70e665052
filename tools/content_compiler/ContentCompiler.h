#pragma once

#include "content/CompiledCatalogue.h"
#include "content/ContentModel.h"
#include "content/Diagnostic.h"

#include <QByteArray>
#include <QString>

namespace quintavo {

struct CompileResult {
    CompiledCatalogue catalogue;
    QByteArray propertyList; // empty when there are diagnostics
    Diagnostics diagnostics;

    bool succeeded() const { return diagnostics.isEmpty(); }
};

// Compiles lesson sources into the catalogue property list, checking every
// rule the program relies on: per pattern (see compilePattern) and across the
// catalogue — unique identifiers, sub-genres with patterns, one sub-genre for
// hits and for technique, identical fills for patterns that share fill
// pictures. The written list is read back with the program's own loader
// before it is handed out. Faults found while reading the sources come first
// in the result and, like every other fault, keep the list from being made.
CompileResult compileContent(const ContentSource& content, const Diagnostics& readingFaults = {});
CompileResult compileContentDirectory(const QString& directory);

// The name a pattern's fill pictures are filed under, "<name> f1" … (the
// sub-genre's patterns in catalogue order).
QString fillPictureBaseName(const CompiledSubGenre& subGenre, const CompiledPattern& pattern);

} // namespace quintavo
