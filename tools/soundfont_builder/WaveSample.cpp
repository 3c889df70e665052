/*
 * Reads a WAV file into a WaveSample. The RIFF chunks after the 12-byte header are walked in
 * order. The "fmt " chunk must describe 16-bit mono PCM and supplies the rate, and the "data"
 * chunk supplies the points. The points are then trimmed at both ends to the first and last whose
 * magnitude reaches waveSilenceLevel.
 */
#include "WaveSample.h"

#include <QFile>
#include <QtEndian>

#include <cstdlib>

namespace quintavo {

namespace {

quint32 le32(const char* at) {
    return qFromLittleEndian<quint32>(at);
}

quint16 le16(const char* at) {
    return qFromLittleEndian<quint16>(at);
}

} // namespace

WaveSample readWaveSample(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SoundFontError(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        throw SoundFontError("not a WAV file");
    WaveSample sample;
    bool formatRead = false;
    QByteArray data;
    qsizetype at = 12;
    // A chunk is read only while its whole 8-byte header is present; a shorter tail ends the walk.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 length = le32(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        // espeak-ng leaves the data chunk's length open (0x7FFFFFFF) when it
        // writes to a file it cannot seek back in: the data runs to the end.
        const qsizetype available = std::min<qsizetype>(length, bytes.size() - body);
        if (id == "fmt ") {
            if (available < 16)
                throw SoundFontError("its format chunk is too short");
            const char* format = bytes.constData() + body;
            // Format tag 1 is PCM; the channel count is at offset 2 and the bits per sample at 14.
            if (le16(format) != 1 || le16(format + 2) != 1 || le16(format + 14) != 16)
                throw SoundFontError("not 16-bit mono PCM");
            sample.sampleRate = le32(format + 4);
            formatRead = true;
        } else if (id == "data") {
            // An odd byte count is cut to whole 16-bit points, and a later data chunk replaces an
            // earlier one.
            data = bytes.mid(body, available & ~qsizetype{1});
        }
        // Chunks are padded to an even length.
        at = body + available + (available & 1);
    }
    if (!formatRead || data.isEmpty())
        throw SoundFontError("no format or no sound data");
    const qsizetype count = data.size() / 2;
    const auto level = [&](qsizetype index) { return std::abs(qFromLittleEndian<qint16>(data.constData() + index * 2)); };
    qsizetype first = 0;
    // Example: levels 0, 10, 500, 20, 400, 5 give first 2 and last 4, which keeps three points,
    // the quiet one between them included.
    while (first < count && level(first) < waveSilenceLevel)
        ++first;
    qsizetype last = count - 1;
    while (last > first && level(last) < waveSilenceLevel)
        --last;
    // first reaches count only when no point reaches the level.
    if (first >= count)
        throw SoundFontError("nothing but silence");
    sample.points = data.mid(first * 2, (last - first + 1) * 2);
    return sample;
}

} // namespace quintavo
