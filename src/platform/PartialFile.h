#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace quintavo {

// An open file descriptor that closes itself.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    int release();

private:
    int fd = -1;
};

// "<what> <path>: <strerror(errno)>", the form of every file-system failure
// the program reports.
QString systemErrorText(const QString& what, const QString& path);

// Writes all bytes to a descriptor, across short writes and interruptions.
bool writeAllBytes(int descriptor, const char* data, qint64 size);

// A new file under a random name (prefix + random letters + suffix) inside a
// folder open as a descriptor, that either takes its final name in one step
// or disappears. It is created relative to the folder's descriptor with
// O_CREAT | O_EXCL | O_NOFOLLOW, so a link or file planted under any name can
// neither be followed nor reused, and renamed with renameat(2), which replaces
// the directory entry itself and never writes through a link found there.
//
// The file stays locked (flock) while this object lives, so that
// removeAbandonedPartialFiles() can tell a file still being written from one
// that a killed run left behind.
class PartialFile {
public:
    static std::optional<PartialFile> create(int directory, const QByteArray& prefix, const QByteArray& suffix,
                                             mode_t mode, QString* error);
    PartialFile(PartialFile&& other) noexcept = default;
    // Only into an object that holds no file (a moved-from or new one).
    PartialFile& operator=(PartialFile&& other) noexcept = default;
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile();

    int descriptor() const { return file.get(); }
    const QByteArray& name() const { return fileName; }

    bool write(const QByteArray& bytes, QString* error);
    // Flushes the file to disk and renames it to finalName in the same folder,
    // replacing whatever entry has that name.
    bool commit(const QByteArray& finalName, QString* error);

private:
    PartialFile(FileDescriptor directory, FileDescriptor file, QByteArray name);

    FileDescriptor directory;
    FileDescriptor file;
    QByteArray fileName;
    bool committed = false;
};

// Removes the regular files of the folder whose names are prefix…suffix and
// that no living process holds locked: what a run killed in the middle of a
// write left behind. Links and other entries are left alone.
void removeAbandonedPartialFiles(int directory, const QByteArray& prefix, const QByteArray& suffix);

} // namespace quintavo
