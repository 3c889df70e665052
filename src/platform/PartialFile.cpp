/*
 * Creates files under random names inside a folder held as a descriptor, then either renames them
 * into place or unlinks them when the owning object dies. FileDescriptor owns one descriptor and
 * closes it on destruction or reassignment. PartialFile holds its own duplicate of the folder
 * descriptor plus the locked file. The order of use is create, then write any number of times,
 * then commit; without a successful commit, the destructor removes the file.
 * removeAbandonedPartialFiles relies on that lock, held until the file descriptor closes, to tell
 * leftovers apart from files still being written.
 */
#include "PartialFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo {

namespace {

constexpr int randomLetters = 10;
constexpr int creationAttempts = 100;

// sizeof counts the terminating NUL, hence the minus one, so each letter is one of 36 characters.
QByteArray randomName(const QByteArray& prefix, const QByteArray& suffix) {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = prefix;
    for (int i = 0; i < randomLetters; ++i)
        name.append(alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof alphabet) - 1)]);
    return name + suffix;
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // The self-move guard keeps the object from closing its own descriptor and then taking it back
    // as the closed value.
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd >= 0)
        ::close(fd);
}

// Gives up ownership; the -1 left behind stops the destructor from closing the descriptor.
int FileDescriptor::release() {
    const int descriptor = fd;
    fd = -1;
    return descriptor;
}

QString systemErrorText(const QString& what, const QString& path) {
    // errno is read here, so this must be called before anything else that could change it.
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAllBytes(int descriptor, const char* data, qint64 size) {
    while (size > 0) {
        // write may take fewer bytes than asked; the loop advances past what was written and
        // retries after EINTR.
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

PartialFile::PartialFile(FileDescriptor directory, FileDescriptor file, QByteArray name)
    : directory(std::move(directory)), file(std::move(file)), fileName(std::move(name)) {}

std::optional<PartialFile> PartialFile::create(int directory, const QByteArray& prefix, const QByteArray& suffix,
                                               mode_t mode, QString* error) {
    // The duplicate keeps the folder open for this object's life even if the caller closes
    // `directory`.
    FileDescriptor ownDirectory(::fcntl(directory, F_DUPFD_CLOEXEC, 0));
    if (!ownDirectory.isOpen()) {
        *error = systemErrorText(QStringLiteral("Cannot use the folder of"), QFile::decodeName(prefix));
        return std::nullopt;
    }
    // Only a name collision (EEXIST) leads to another try; any other error stops at once, and 100
    // collisions in a row give up.
    for (int attempt = 0; attempt < creationAttempts; ++attempt) {
        const QByteArray name = randomName(prefix, suffix);
        FileDescriptor file(::openat(directory, name.constData(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.isOpen()) {
            if (errno == EEXIST)
                continue;
            *error = systemErrorText(QStringLiteral("Cannot create"), QFile::decodeName(name));
            return std::nullopt;
        }
        // Nobody else can know the name yet, so the lock cannot be contended.
        ::flock(file.get(), LOCK_EX | LOCK_NB);
        return PartialFile(std::move(ownDirectory), std::move(file), name);
    }
    *error = QStringLiteral("Cannot find a free name for %1…").arg(QFile::decodeName(prefix));
    return std::nullopt;
}

PartialFile::~PartialFile() {
    // Removes the file by name relative to the folder, unless commit has already renamed it.
    if (!committed && directory.isOpen() && !fileName.isEmpty())
        ::unlinkat(directory.get(), fileName.constData(), 0);
}

bool PartialFile::write(const QByteArray& bytes, QString* error) {
    if (!writeAllBytes(file.get(), bytes.constData(), bytes.size())) {
        *error = systemErrorText(QStringLiteral("Cannot write"), QFile::decodeName(fileName));
        return false;
    }
    return true;
}

bool PartialFile::commit(const QByteArray& finalName, QString* error) {
    // The contents reach the disk before the name changes; if this or the rename fails, the file
    // keeps its random name and the destructor removes it.
    if (::fsync(file.get()) != 0) {
        *error = systemErrorText(QStringLiteral("Cannot write"), QFile::decodeName(finalName));
        return false;
    }
    if (::renameat(directory.get(), fileName.constData(), directory.get(), finalName.constData()) != 0) {
        *error = systemErrorText(QStringLiteral("Cannot write"), QFile::decodeName(finalName));
        return false;
    }
    // The random name no longer exists, and the destructor must leave the final name alone.
    committed = true;
    return true;
}

void removeAbandonedPartialFiles(int directory, const QByteArray& prefix, const QByteArray& suffix) {
    // A separate listing descriptor is opened because fdopendir takes ownership of it, and
    // closedir closes it.
    const int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        // The size test rules out names where prefix and suffix overlap: with prefix "ab" and
        // suffix "bc", "abc" matches both but is shorter than 4.
        if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() < prefix.size() + suffix.size())
            continue;
        // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO from blocking the
        // open.
        const FileDescriptor file(::openat(directory, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // A writer holds its lock until it renames or removes the file.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(directory, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace quintavo
