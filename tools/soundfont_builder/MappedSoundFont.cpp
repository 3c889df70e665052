/*
 * Opens, memory-maps and parses a SoundFont file, turning each failure into a SoundFontError with
 * its reason.
 */
#include "MappedSoundFont.h"

#include "SoundFontParser.h"

namespace quintavo {

MappedSoundFont::MappedSoundFont(const QString& path) : file(path) {
    if (!file.open(QIODevice::ReadOnly))
        throw SoundFontError(file.errorString().toStdString());
    // An empty file is reported as such before any mapping is tried.
    if (file.size() == 0)
        throw SoundFontError("the file is empty");
    const uchar* bytes = file.map(0, file.size());
    if (bytes == nullptr)
        throw SoundFontError("cannot map the file: " + file.errorString().toStdString());
    parsed = parseSoundFont(QByteArrayView(bytes, file.size()));
}

} // namespace quintavo
