#pragma once

#include "SoundFont.h"

#include <QFile>
#include <QString>

namespace quintavo {

// A SoundFont file opened for reading. The file is mapped rather than read,
// so that taking a few samples out of a 150 MB font touches only their pages;
// the parsed font's sample data refers to the mapping and lives as long as
// this object. Throws SoundFontError when the file cannot be opened or parsed.
class MappedSoundFont {
public:
    explicit MappedSoundFont(const QString& path);
    MappedSoundFont(const MappedSoundFont&) = delete;
    MappedSoundFont& operator=(const MappedSoundFont&) = delete;

    const SoundFont& font() const { return parsed; }

private:
    QFile file;
    SoundFont parsed;
};

} // namespace quintavo
