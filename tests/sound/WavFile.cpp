/*
 * Loads a whole RIFF/WAVE file into memory and walks its chunks from offset 12, taking channel
 * count, rate, sample format and bit depth from the "fmt " chunk. It then turns the first "data"
 * chunk after that into interleaved floats at full scale ±1 and stops there. Only 16-bit integer
 * and 32-bit float samples are accepted. peak and monoMagnitude both work over that interleaved
 * vector, using frames() to turn a frame index into a sample index.
 */
#include "WavFile.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace quintavo::test {

namespace {

// Assembles a little-endian unsigned value from `count` bytes, starting at the last byte: bytes
// 0x34 0x12 with count 2 give 0x1234.
quint32 little(const QByteArray& bytes, qsizetype at, int count) {
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

constexpr quint32 pcmFormat = 1;
constexpr quint32 floatFormat = 3;
constexpr quint32 extensibleFormat = 0xFFFE;

} // namespace

std::optional<WavFile> WavFile::read(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") {
        *error = QStringLiteral("not a RIFF/WAVE file");
        return std::nullopt;
    }
    WavFile wav;
    quint32 format = 0;
    int bits = 0;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        // A chunk header is a four-byte id and a 32-bit little-endian body size, with the body
        // following at at + 8.
        const qsizetype size = little(bytes, at + 4, 4);
        const qsizetype body = at + 8;
        // Refuses a chunk whose declared body does not fit in the file, so the reads below never
        // go past the end.
        if (body + size > bytes.size()) {
            *error = QStringLiteral("chunk %1 runs past the end").arg(QString::fromLatin1(id));
            return std::nullopt;
        }
        // A standard fmt body places the format tag at 0, the channel count at 2, the sample rate
        // at 4 and the bits per sample at 14.
        if (id == "fmt " && size >= 16) {
            format = little(bytes, body, 2);
            wav.channels = static_cast<int>(little(bytes, body + 2, 2));
            wav.sampleRate = static_cast<int>(little(bytes, body + 4, 4));
            bits = static_cast<int>(little(bytes, body + 14, 2));
            // The extensible layout holds its sub-format GUID at offset 24, whose first two bytes
            // carry the real format code (1 or 3).
            if (format == extensibleFormat && size >= 26)
                format = little(bytes, body + 24, 2); // the sub-format GUID opens with the format code
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            if (format == pcmFormat && bits == 16) {
                // Divides by 32768, so -32768 maps to exactly -1.0. A trailing odd byte is
                // dropped.
                for (qsizetype i = body; i + 1 < body + size; i += 2)
                    wav.samples.push_back(static_cast<float>(static_cast<qint16>(little(bytes, i, 2))) /
                                          32768.0F);
            } else if (format == floatFormat && bits == 32) {
                // Copies the four bytes into a float bit for bit. A trailing partial sample is
                // dropped.
                for (qsizetype i = body; i + 3 < body + size; i += 4) {
                    const quint32 raw = little(bytes, i, 4);
                    float value = 0;
                    std::memcpy(&value, &raw, sizeof value);
                    wav.samples.push_back(value);
                }
            } else {
                *error = QStringLiteral("format %1 with %2 bits is not read here").arg(format).arg(bits);
                return std::nullopt;
            }
            return wav;
        }
        // RIFF pads odd-sized bodies to an even length, so a 5-byte body moves the walk to body +
        // 6.
        at = body + size + (size & 1);
    }
    *error = QStringLiteral("no format or data chunk");
    return std::nullopt;
}

float WavFile::peak(double fromSeconds, double toSeconds) const {
    // The frame range is half-open. The start rounds down and the end rounds up, both clamped to
    // [0, frames]. At 44100 Hz, 0.5 to 1.0 s covers frames 22050 to 44100. An empty or reversed
    // range returns 0.
    const qint64 first =
        std::clamp<qint64>(static_cast<qint64>(std::floor(fromSeconds * sampleRate)), 0, frames());
    const qint64 last =
        std::clamp<qint64>(static_cast<qint64>(std::ceil(toSeconds * sampleRate)), 0, frames());
    float largest = 0;
    for (qint64 i = first * channels; i < last * channels; ++i)
        largest = std::max(largest, std::abs(samples[static_cast<size_t>(i)]));
    return largest;
}

std::vector<float> WavFile::monoMagnitude() const {
    // Each entry starts at 0 and rises to the largest absolute value among that frame's channels.
    std::vector<float> magnitude(static_cast<size_t>(frames()));
    for (size_t frame = 0; frame < magnitude.size(); ++frame)
        for (int c = 0; c < channels; ++c)
            magnitude[frame] =
                std::max(magnitude[frame], std::abs(samples[frame * channels + static_cast<size_t>(c)]));
    return magnitude;
}

} // namespace quintavo::test
