#include "OutputFile.h"

#include "platform/TemporaryFiles.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo::cli {

namespace {

// Linux follows at most 40 links in a path; a longer chain is a loop.
constexpr int longestLinkChain = 40;
// Room for the partial name's dot, hash, random letters and suffix within
// the 255 bytes a file name may have.
constexpr qsizetype longestPartialStem = 200;
constexpr char partialSuffix[] = ".partial";
constexpr char streamScratchPrefix[] = "cli-output.";

QString display(const QByteArray& path) {
    return QFile::decodeName(path);
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// Follows the links of the last component of the path (the folders on the
// way are followed by the system when the folder is opened) to the name
// that should be written, which may not exist yet.
std::optional<QByteArray> finalTarget(QByteArray path, QString* error) {
    for (int hop = 0; hop <= longestLinkChain; ++hop) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0) {
            *error = systemErrorText(QStringLiteral("cannot follow the link"), display(path));
            return std::nullopt;
        }
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    *error = QStringLiteral("cannot write %1: its links lead round in a circle").arg(display(path));
    return std::nullopt;
}

// The partial files of one target share a prefix made from its name, so a
// later run for the same target finds and removes what a killed one left.
QByteArray partialPrefix(const QByteArray& targetName) {
    const QByteArray hash = QCryptographicHash::hash(targetName, QCryptographicHash::Sha1).toHex().left(8);
    return '.' + targetName.left(longestPartialStem) + '~' + hash + '.';
}

} // namespace

QString OutputFile::displayName() const {
    return givenPath == "-" ? QStringLiteral("standard output") : display(givenPath);
}

std::optional<OutputFile> OutputFile::prepare(const QByteArray& path, QString* error) {
    OutputFile output;
    output.givenPath = path;
    auto cannotWrite = [&](const QString& reason) {
        *error = QStringLiteral("cannot write %1: %2").arg(display(path), reason);
        return std::nullopt;
    };
    if (path.isEmpty())
        return cannotWrite(QStringLiteral("the name is empty"));

    if (path == "-") {
        output.stream = FileDescriptor(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
        if (!output.stream.isOpen())
            return cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        struct stat status {};
        const bool exists = ::stat(path.constData(), &status) == 0;
        if (exists && S_ISDIR(status.st_mode))
            return cannotWrite(QStringLiteral("it is a folder"));
        if (exists && S_ISSOCK(status.st_mode))
            return cannotWrite(QStringLiteral("it is a socket"));
        if (exists && !S_ISREG(status.st_mode)) {
            output.stream = FileDescriptor(::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
            if (!output.stream.isOpen())
                return cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }

    if (output.stream.isOpen()) {
        struct stat streamStatus {};
        struct stat standardOutput {};
        if (::fstat(output.stream.get(), &streamStatus) != 0)
            return cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
        // The path may have become a regular file since it was looked at;
        // writing into one without truncating it would leave old bytes.
        if (S_ISREG(streamStatus.st_mode) && path != "-")
            return cannotWrite(QStringLiteral("it changed while being opened"));
        output.toStandardOutput = ::fstat(STDOUT_FILENO, &standardOutput) == 0 &&
                                  standardOutput.st_dev == streamStatus.st_dev &&
                                  standardOutput.st_ino == streamStatus.st_ino;
        // A stream cannot be rewound to fill in a header at the end, so the
        // file is made in the private scratch folder and copied in whole.
        QString folderPath;
        const FileDescriptor folder = openPrivateTemporaryDirectory(&folderPath, error);
        if (!folder.isOpen())
            return cannotWrite(*error);
        removeAbandonedPartialFiles(folder.get(), streamScratchPrefix, partialSuffix);
        output.partial = PartialFile::create(folder.get(), streamScratchPrefix, partialSuffix, 0600, error);
        if (!output.partial)
            return cannotWrite(*error);
        output.scratchFolder = QFile::encodeName(folderPath);
        return output;
    }

    const std::optional<QByteArray> target = finalTarget(path, error);
    if (!target)
        return std::nullopt;
    output.targetName = nameOf(*target);
    if (output.targetName.isEmpty() || output.targetName == "." || output.targetName == "..")
        return cannotWrite(QStringLiteral("it is a folder"));
    output.scratchFolder = folderOf(*target);
    output.targetFolder =
        FileDescriptor(::open(output.scratchFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!output.targetFolder.isOpen())
        return cannotWrite(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat existing {};
    if (::fstatat(output.targetFolder.get(), output.targetName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode))
            return cannotWrite(QStringLiteral("it is a folder"));
        if (S_ISREG(existing.st_mode))
            output.keptMode = existing.st_mode & 07777;
    }
    const QByteArray prefix = partialPrefix(output.targetName);
    removeAbandonedPartialFiles(output.targetFolder.get(), prefix, partialSuffix);
    // 0666 less the umask: the permissions any new file of the user's gets.
    output.partial = PartialFile::create(output.targetFolder.get(), prefix, partialSuffix, 0666, error);
    if (!output.partial)
        return cannotWrite(*error);
    return output;
}

bool OutputFile::finish(QString* error) {
    if (!stream.isOpen()) {
        if (keptMode && ::fchmod(partial->descriptor(), *keptMode) != 0) {
            *error = systemErrorText(QStringLiteral("cannot keep the permissions of"), display(givenPath));
            return false;
        }
        if (!partial->commit(targetName, error)) {
            *error = QStringLiteral("cannot write %1: %2").arg(display(givenPath), *error);
            return false;
        }
        return true;
    }
    // pread from the start: the descriptor's own offset is wherever the
    // writer left it.
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t read = ::pread(partial->descriptor(), block.data(), static_cast<size_t>(block.size()), offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            *error = systemErrorText(QStringLiteral("cannot read back"), display(scratchPath()));
            return false;
        }
        if (read == 0)
            return true;
        if (!writeAllBytes(stream.get(), block.constData(), read)) {
            *error = systemErrorText(QStringLiteral("cannot write"), displayName());
            return false;
        }
        offset += read;
    }
}

} // namespace quintavo::cli
