#include "TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo {

namespace {

// What a scratch file is called while it is being written: hidden, then its
// final name, a dot, random letters and this suffix.
constexpr char partialSuffix[] = ".partial";

// Removes every entry but sub-folders. Used on a folder that others could
// write into: whatever they left there (links to the user's files, FIFOs,
// files with a name we are about to use) must not be taken for ours.
void removeUntrustedEntries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(folder, entry->d_name, 0); // fails harmlessly on folders
    }
    ::closedir(entries);
}

QString privateFolderPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("quintavo"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("quintavo-%1").arg(::geteuid()));
}

} // namespace

FileDescriptor openPrivateTemporaryDirectory(QString* path, QString* errorDescription) {
    QString error;
    const QString folderPath = privateFolderPath();
    if (path != nullptr)
        *path = folderPath;
    const QByteArray native = QFile::encodeName(folderPath);
    auto failed = [&](const QString& text) {
        if (errorDescription != nullptr)
            *errorDescription = text;
        return FileDescriptor();
    };
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return failed(systemErrorText(QStringLiteral("Cannot create folder"), folderPath));
    // The checks and the tightening work on one open descriptor of the
    // folder, so nobody can swap the path for a link between checking and
    // changing it, and every file is then made relative to that descriptor.
    FileDescriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        if (errno == ENOTDIR || errno == ELOOP)
            return failed(QStringLiteral("%1 is not a folder").arg(folderPath));
        return failed(systemErrorText(QStringLiteral("Cannot open folder"), folderPath));
    }
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0)
        return failed(systemErrorText(QStringLiteral("Cannot inspect folder"), folderPath));
    if (status.st_uid != ::geteuid())
        return failed(QStringLiteral("%1 belongs to another user").arg(folderPath));
    if ((status.st_mode & 077) != 0) {
        if (::fchmod(folder.get(), 0700) != 0)
            return failed(systemErrorText(QStringLiteral("Cannot make folder private"), folderPath));
        removeUntrustedEntries(folder.get());
    }
    return folder;
}

QString privateTemporaryDirectory(QString* errorDescription) {
    QString path;
    return openPrivateTemporaryDirectory(&path, errorDescription).isOpen() ? path : QString();
}

TemporaryFileWrite writePrivateTemporaryFile(const QString& fileName, const QByteArray& bytes) {
    TemporaryFileWrite result;
    QString directoryPath;
    const FileDescriptor directory = openPrivateTemporaryDirectory(&directoryPath, &result.errorDescription);
    if (!directory.isOpen())
        return result;
    const QByteArray finalName = QFile::encodeName(fileName);
    const QByteArray prefix = '.' + finalName + '.';
    removeAbandonedPartialFiles(directory.get(), prefix, partialSuffix);
    std::optional<PartialFile> partial =
        PartialFile::create(directory.get(), prefix, partialSuffix, 0600, &result.errorDescription);
    if (!partial || !partial->write(bytes, &result.errorDescription) ||
        !partial->commit(finalName, &result.errorDescription))
        return result;
    result.succeeded = true;
    result.path = QDir(directoryPath).filePath(fileName);
    return result;
}

} // namespace quintavo
