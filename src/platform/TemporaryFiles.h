#pragma once

#include "PartialFile.h"

#include <QByteArray>
#include <QString>

namespace quintavo {

struct TemporaryFileWrite {
    bool succeeded = false;
    QString path;             // where the file now is, when it succeeded
    QString errorDescription; // why it failed, otherwise
};

// The user's private folder for scratch files: "quintavo" in the runtime
// directory ($XDG_RUNTIME_DIR) or, where there is none, "quintavo-<uid>" in
// the system temporary folder. It is created with mode 0700 and used only if
// it is a real folder (not a link) owned by this user with no access for
// others, so another local user cannot plant or redirect our files. A folder
// that others could enter is tightened and emptied first: nothing found in it
// can be trusted. Returns an empty string and sets errorDescription when that
// is impossible.
QString privateTemporaryDirectory(QString* errorDescription = nullptr);

// The same folder, open, for creating files relative to it (openat); path
// receives its name. Not open, with errorDescription set, on failure.
FileDescriptor openPrivateTemporaryDirectory(QString* path, QString* errorDescription);

// Writes the bytes as fileName inside the private folder, atomically: readers
// see the old file or the complete new one, never a part. The new file is
// made under a random name without following links and renamed into place,
// so a link planted under fileName is replaced, never written through; a
// partial file left by a run that was killed is removed by the next write.
TemporaryFileWrite writePrivateTemporaryFile(const QString& fileName, const QByteArray& bytes);

} // namespace quintavo
