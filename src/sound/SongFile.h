#pragma once

#include "platform/TemporaryFiles.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quintavo {

// The file the player loads; every start of playback replaces it.
inline constexpr char songFileName[] = "song.mid";

// Writes the generated file atomically as "song.mid" in the user's private
// scratch folder (mode 0700, see privateTemporaryDirectory): a shared
// temporary folder would let another local user swap the file under the
// player. The player reads the old file or the complete new one, never a part.
TemporaryFileWrite writeSongFile(const QByteArray& bytes);

// What the lesson and fills screens do before playing: write the song and
// return its path, or print "Couldn't write to temporary file. " followed by
// the reason and return nothing, in which case playback does not start.
std::optional<QString> writeSongFileOrReport(const QByteArray& bytes);

} // namespace quintavo
