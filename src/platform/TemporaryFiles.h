#pragma once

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
// others, so another local user cannot plant or redirect our files.
// Returns an empty string and sets errorDescription when that is impossible.
QString privateTemporaryDirectory(QString* errorDescription = nullptr);

// Writes the bytes as fileName inside the private folder, atomically: readers
// see the old file or the complete new one, never a part.
TemporaryFileWrite writePrivateTemporaryFile(const QString& fileName, const QByteArray& bytes);

} // namespace quintavo
