#pragma once

#include "platform/PartialFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quintavo::cli {

// Where export and render put their file, by one rule for every command:
//  - "-" is standard output;
//  - a symbolic link is written through: its final target is written (and
//    created when the link dangles), the link itself stays;
//  - a target that exists but is no regular file (a FIFO, a terminal, a
//    device such as /dev/null) is opened and written into, never replaced;
//    a folder or a socket is refused;
//  - otherwise the file is written under a hidden partial name beside the
//    target and renamed over it only when complete, so a failure or an
//    interruption never leaves half a file under the target's name. An
//    existing file keeps its permissions; a new one gets the user's usual.
// Names are bytes, exactly as given on the command line.
class OutputFile {
public:
    static std::optional<OutputFile> prepare(const QByteArray& path, QString* error);

    // The partial file, by name, for writers that open files themselves
    // (FluidSynth's WAV writer), and open, for those that do not.
    QByteArray scratchPath() const { return scratchFolder + '/' + partial->name(); }
    int scratchDescriptor() const { return partial->descriptor(); }

    // Moves the finished partial file into place or copies it into the
    // stream. Until this succeeds the target is untouched.
    bool finish(QString* error);

    // Whether the file goes to this process's standard output, so status
    // lines must go elsewhere.
    bool writesToStandardOutput() const { return toStandardOutput; }
    // The target as given, for messages.
    QString displayName() const;

private:
    OutputFile() = default;

    QByteArray givenPath;
    QByteArray scratchFolder;
    std::optional<PartialFile> partial;
    // Regular-file targets: the folder and the name that the partial file
    // is renamed to; an existing file's permission bits.
    FileDescriptor targetFolder;
    QByteArray targetName;
    std::optional<mode_t> keptMode;
    // Stream targets: the open target.
    FileDescriptor stream;
    bool toStandardOutput = false;
};

} // namespace quintavo::cli
