/*
 * Restates a practice file's beat-based timing in quarter notes for programs that read it that
 * way. The meter is first reduced to notated 32nd notes per file beat. The header is then checked,
 * and the copy's division is set to the ticks in a quarter. Next, each MTrk chunk is walked, and
 * its tempo and time-signature meta events are rewritten in place. Event sizes never change, so
 * offsets read from the original hold in the copy, and any unreadable part returns the input
 * untouched.
 */
#include "NotatedMeterFile.h"

#include "MidiByteCursor.h"

#include <cmath>
#include <optional>

namespace quintavo {

namespace {

constexpr quint32 ticksPerBeat = 480;
constexpr int thirtySecondsPerQuarter = 8;

// How many notated 32nd notes one of the file's beats lasts, when the meter
// shares its bar out evenly.
std::optional<int> thirtySecondsPerBeat(const QString& timeSignature, qint64 beatsPerBar) {
    const qsizetype slash = timeSignature.indexOf(QLatin1Char('/'));
    bool numeratorRead = false;
    bool denominatorRead = false;
    const int numerator = timeSignature.left(slash).toInt(&numeratorRead);
    const int denominator = timeSignature.mid(slash + 1).toInt(&denominatorRead);
    // Rejects a missing slash, unparsed or non-positive parts, denominators above 32, and bars
    // that are not whole 32nds, e.g. 5/64.
    if (slash < 0 || !numeratorRead || !denominatorRead || numerator < 1 || denominator < 1 || denominator > 32 ||
        beatsPerBar < 1 || (numerator * 32) % denominator != 0)
        return std::nullopt;
    // Worked example: 7/8 with 7 beats gives 28 32nds, so 4 a beat; 6/8 with 2 beats gives 24, so
    // 12 a beat.
    const int barThirtySeconds = numerator * 32 / denominator;
    // The bar must split evenly into beats: 7/8 with 3 beats (28 % 3) is refused.
    if (barThirtySeconds % beatsPerBar != 0)
        return std::nullopt;
    return static_cast<int>(barThirtySeconds / beatsPerBar);
}

// Writes `count` bytes big-endian, most significant first, as MIDI headers and tempo events store
// them.
void put(QByteArray& bytes, qsizetype at, quint32 value, int count) {
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[at + i] = static_cast<char>(value & 0xFF);
}

// Rewrites the tempo and time-signature events of one track in place; false
// for a track that cannot be read to its end.
bool restateTrack(QByteArray& bytes, qsizetype start, qsizetype end, int beatThirtySeconds) {
    MidiByteCursor track(bytes, start, end);
    quint8 runningStatus = 0;
    while (!track.atEnd()) {
        quint32 delta = 0;
        quint8 status = 0;
        if (!track.variableLength(&delta) || !track.byte(&status))
            return false;
        if (status == 0xFF) {
            quint8 type = 0;
            quint32 length = 0;
            if (!track.byte(&type) || !track.variableLength(&length))
                return false;
            const qsizetype data = track.position();
            if (!track.skip(length))
                return false;
            if (type == 0x51 && length == 3) {
                // The tempo data is microseconds per file beat in three big-endian bytes.
                const quint32 perBeat = (static_cast<quint8>(bytes[data]) << 16) |
                                        (static_cast<quint8>(bytes[data + 1]) << 8) | static_cast<quint8>(bytes[data + 2]);
                // For 7/8, a beat of 500000 µs is an eighth, so a quarter lasts 500000 · 8 / 4 =
                // 1000000 µs.
                const double perQuarter =
                    std::round(static_cast<double>(perBeat) * thirtySecondsPerQuarter / beatThirtySeconds);
                // A quarter that does not fit three bytes fails the whole rewrite rather than
                // being truncated.
                if (perQuarter < 1 || perQuarter > 0xFFFFFF)
                    return false;
                put(bytes, data, static_cast<quint32>(perQuarter), 3);
            } else if (type == 0x58 && length == 4) {
                // MIDI clocks (24 to a quarter) per metronome click: one beat.
                bytes[data + 2] = static_cast<char>(beatThirtySeconds * 24 / thirtySecondsPerQuarter);
                bytes[data + 3] = static_cast<char>(thirtySecondsPerQuarter);
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!track.variableLength(&length) || !track.skip(length))
                return false;
            continue;
        }
        int dataBytes = 0;
        if (status & 0x80) {
            runningStatus = status;
            // Program change and channel pressure carry one data byte; every other channel message
            // carries two.
            dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        } else {
            // Running status: this byte was the first data byte.
            if (runningStatus == 0)
                return false;
            // The status byte just read was data, so one byte fewer remains to skip.
            dataBytes = (runningStatus & 0xF0) == 0xC0 || (runningStatus & 0xF0) == 0xD0 ? 0 : 1;
        }
        if (!track.skip(dataBytes))
            return false;
    }
    return true;
}

} // namespace

QByteArray notatedMeterFile(const QByteArray& file, const QString& timeSignature, qint64 beatsPerBar) {
    const std::optional<int> beatThirtySeconds = thirtySecondsPerBeat(timeSignature, beatsPerBar);
    // A quarter-note beat needs no change, and the quarter's tick count must be whole: 480 · 8 /
    // 12 = 320 for 6/8.
    if (!beatThirtySeconds || *beatThirtySeconds == thirtySecondsPerQuarter ||
        (ticksPerBeat * thirtySecondsPerQuarter) % static_cast<quint32>(*beatThirtySeconds) != 0)
        return file;
    MidiByteCursor header(file, 0, file.size());
    QByteArray magic;
    quint32 headerLength = 0;
    quint32 format = 0;
    quint32 trackCount = 0;
    quint32 division = 0;
    // Only a file of 480 ticks per beat is the shape this rewrite expects.
    if (!header.take(4, &magic) || magic != "MThd" || !header.bigEndian(4, &headerLength) || headerLength < 6 ||
        !header.bigEndian(2, &format) || !header.bigEndian(2, &trackCount) || !header.bigEndian(2, &division) ||
        division != ticksPerBeat || !header.skip(headerLength - 6))
        return file;
    const quint32 quarterTicks = ticksPerBeat * thirtySecondsPerQuarter / static_cast<quint32>(*beatThirtySeconds);
    // A division with its top bit set would be read as SMPTE timing, so it must stay within 15
    // bits.
    if (quarterTicks > 0x7FFF)
        return file;

    QByteArray restated = file;
    // Bytes 12 and 13 of the file hold the header's division.
    put(restated, 12, quarterTicks, 2);
    MidiByteCursor chunks(file, header.position(), file.size());
    for (quint32 track = 0; track < trackCount; ++track) {
        QByteArray chunkType;
        quint32 length = 0;
        if (!chunks.take(4, &chunkType) || !chunks.bigEndian(4, &length))
            return file;
        const qsizetype start = chunks.position();
        if (!chunks.skip(length))
            return file;
        // Chunks other than MTrk are skipped as they stand.
        if (chunkType == "MTrk" && !restateTrack(restated, start, start + length, *beatThirtySeconds))
            return file;
    }
    return restated;
}

} // namespace quintavo
