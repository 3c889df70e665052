/*
 * Writes the song under its fixed name in the private scratch folder; the reporting variant turns
 * a failed write into one console line and an empty result.
 */
#include "SongFile.h"

#include "platform/Console.h"

namespace quintavo {

TemporaryFileWrite writeSongFile(const QByteArray& bytes) {
    return writePrivateTemporaryFile(QString::fromLatin1(songFileName), bytes);
}

std::optional<QString> writeSongFileOrReport(const QByteArray& bytes) {
    TemporaryFileWrite written = writeSongFile(bytes);
    if (!written.succeeded) {
        consoleLine(QStringLiteral("Couldn't write to temporary file. ") + written.errorDescription);
        return std::nullopt;
    }
    return written.path;
}

} // namespace quintavo
