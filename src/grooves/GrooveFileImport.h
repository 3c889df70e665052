#pragma once

#include "Groove.h"
#include "GrooveStore.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quintavo {

struct GrooveFileImportRequest {
    QString path;
    QString name;                      // empty: the file's groove name (or its base name), made free
    std::optional<int> stepsPerBeat;   // the grid to put the notes on; nothing: MIDI on 16ths, text as written
};

struct ImportedGroove {
    Groove groove;
    // What did not come across exactly, one sentence each.
    QStringList notes;
};

// Whether a file's name says it is a Standard MIDI File or groove text.
bool isImportableGrooveFile(const QString& path);

// Reads a .mid or .drums file into a groove the store does not hold yet,
// checked to compile as a lesson, without saving it. The file is capped
// before it is read; every refusal is one sentence naming the file. Shared
// by the command line's import and the window's.
Result<ImportedGroove> importGrooveFile(const GrooveStore& store, const GrooveFileImportRequest& request);

} // namespace quintavo
