#include "TemporaryFiles.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo {

namespace {

QString systemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Makes the folder if it is missing and checks that it is ours alone. The
// checks and the tightening work on one open descriptor of the folder, so
// nobody can swap the path for a link between checking and changing it.
bool ensurePrivateDirectory(const QString& path, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error = systemError(QStringLiteral("Cannot create folder"), path);
        return false;
    }
    const int folder = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            *error = QStringLiteral("%1 is not a folder").arg(path);
        else
            *error = systemError(QStringLiteral("Cannot open folder"), path);
        return false;
    }
    struct stat status {};
    bool ours = false;
    if (::fstat(folder, &status) != 0)
        *error = systemError(QStringLiteral("Cannot inspect folder"), path);
    else if (status.st_uid != ::geteuid())
        *error = QStringLiteral("%1 belongs to another user").arg(path);
    else if ((status.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0)
        *error = systemError(QStringLiteral("Cannot make folder private"), path);
    else
        ours = true;
    ::close(folder);
    return ours;
}

} // namespace

QString privateTemporaryDirectory(QString* errorDescription) {
    QString error;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString path;
    if (!runtime.isEmpty())
        path = QDir(runtime).filePath(QStringLiteral("quintavo"));
    else
        path = QDir(QDir::tempPath()).filePath(QStringLiteral("quintavo-%1").arg(::geteuid()));
    if (ensurePrivateDirectory(path, &error))
        return path;
    if (errorDescription != nullptr)
        *errorDescription = error;
    return {};
}

TemporaryFileWrite writePrivateTemporaryFile(const QString& fileName, const QByteArray& bytes) {
    TemporaryFileWrite result;
    const QString directory = privateTemporaryDirectory(&result.errorDescription);
    if (directory.isEmpty())
        return result;
    const QString path = QDir(directory).filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.errorDescription = file.errorString();
        return result;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        result.errorDescription = file.errorString();
        return result;
    }
    result.succeeded = true;
    result.path = path;
    return result;
}

} // namespace quintavo
