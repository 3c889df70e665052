/*
 * Scans a Standard MIDI File's bytes for its length and tempo without playing it. read checks the
 * header, then walks every chunk with a cursor bounded by the whole file, and gives each track
 * chunk to readTrack through a cursor bounded by that chunk. readTrack adds up the track's delta
 * times and fills a first-tempo slot that all tracks share, so the first tempo event in file order
 * wins. milliseconds turns a tick count into time using the header's division.
 */
#include "MidiFileLength.h"

#include "MidiByteCursor.h"

#include <algorithm>
#include <limits>

namespace quintavo {

namespace {

// Counts the data bytes after a channel status byte: 0xC0 and 0xD0 take one, and every other
// status takes two.
int dataBytesOf(quint8 status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

// Stores the reason only when the caller asked for one and always returns false, so each check can
// fail in a single statement.
bool fail(QString* error, const QString& reason) {
    if (error != nullptr)
        *error = reason;
    return false;
}

// Sums the delta times of one track chunk and notes the first tempo event.
bool readTrack(MidiByteCursor& track, qint64* ticks, std::optional<qint64>* firstTempo, QString* error) {
    // Zero means there is no running status. A channel status byte sets it, and meta and system
    // exclusive events clear it, so a bare data byte after them is rejected.
    quint8 runningStatus = 0;
    *ticks = 0;
    while (!track.atEnd()) {
        quint32 delta = 0;
        if (!track.variableLength(&delta))
            return fail(error, QStringLiteral("broken delta time at byte %1").arg(track.position()));
        *ticks += delta;
        quint8 status = 0;
        if (!track.byte(&status))
            return fail(error, QStringLiteral("event missing at byte %1").arg(track.position()));
        if (status == 0xFF) {
            quint8 type = 0;
            quint32 length = 0;
            if (!track.byte(&type) || !track.variableLength(&length))
                return fail(error, QStringLiteral("broken meta event at byte %1").arg(track.position()));
            // Only the first three-byte tempo event in the file is read, because firstTempo is
            // shared across tracks. Later tempo events, and any of the wrong length, are skipped
            // like other meta events.
            if (type == 0x51 && length == 3 && !firstTempo->has_value()) {
                quint32 tempo = 0;
                if (!track.bigEndian(3, &tempo))
                    return fail(error, QStringLiteral("broken tempo event at byte %1").arg(track.position()));
                *firstTempo = tempo;
            } else if (!track.skip(length)) {
                return fail(
                    error, QStringLiteral("meta event runs past its track at byte %1").arg(track.position()));
            }
            // End of track stops the walk with its delta already counted. Any bytes after it in
            // the chunk are ignored.
            if (type == 0x2F)
                return true;
            runningStatus = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!track.variableLength(&length) || !track.skip(length))
                return fail(error,
                            QStringLiteral("broken system exclusive event at byte %1").arg(track.position()));
            runningStatus = 0;
        } else {
            int dataBytes = 0;
            if (status & 0x80) {
                runningStatus = status;
                dataBytes = dataBytesOf(status);
            } else if (runningStatus != 0) {
                // Running status: the byte just read was the first data byte.
                dataBytes = dataBytesOf(runningStatus) - 1;
            } else {
                return fail(error,
                            QStringLiteral("data byte without a status at byte %1").arg(track.position()));
            }
            // For example, running status 0x90 followed by the byte 0x3C leaves one byte, the
            // velocity, to skip.
            if (!track.skip(dataBytes))
                return fail(error,
                            QStringLiteral("event runs past its track at byte %1").arg(track.position()));
        }
    }
    // FluidSynth also plays a track that lacks its end-of-track event.
    return true;
}

} // namespace

std::optional<MidiFileLength> MidiFileLength::read(QByteArrayView bytes, QString* error) {
    MidiByteCursor file(bytes, 0, bytes.size());
    quint32 chunkType = 0;
    quint32 headerLength = 0;
    quint32 format = 0;
    quint32 trackCount = 0;
    quint32 division = 0;
    // The header needs the header chunk type and a length of at least six, followed by format,
    // track count and division. Bytes beyond those six are skipped.
    if (!file.bigEndian(4, &chunkType) || chunkType != 0x4D546864 || !file.bigEndian(4, &headerLength) ||
        headerLength < 6 || !file.bigEndian(2, &format) || !file.bigEndian(2, &trackCount) ||
        !file.bigEndian(2, &division) || !file.skip(headerLength - 6)) {
        fail(error, QStringLiteral("not a Standard MIDI File: the header chunk is missing or short"));
        return std::nullopt;
    }
    // Bit 15 marks SMPTE timing. A division of zero is refused as well, because milliseconds
    // divides by it.
    if ((division & 0x8000) != 0 || division == 0) {
        fail(error, QStringLiteral("the file counts time in SMPTE frames, not ticks per quarter note"));
        return std::nullopt;
    }
    MidiFileLength length;
    length.ticksPerQuarter = division;
    std::optional<qint64> firstTempo;
    while (!file.atEnd()) {
        quint32 type = 0;
        quint32 chunkLength = 0;
        if (!file.bigEndian(4, &type) || !file.bigEndian(4, &chunkLength)) {
            fail(error, QStringLiteral("broken chunk header at byte %1").arg(file.position()));
            return std::nullopt;
        }
        // The chunk is first skipped on the file cursor, so its length is checked against the file
        // before the track is read.
        const qsizetype start = file.position();
        if (!file.skip(chunkLength)) {
            fail(error, QStringLiteral("chunk at byte %1 runs past the end of the file").arg(start - 8));
            return std::nullopt;
        }
        if (type != 0x4D54726B)
            continue;
        MidiByteCursor track(bytes, start, start + static_cast<qsizetype>(chunkLength));
        qint64 ticks = 0;
        QString trackError;
        if (!readTrack(track, &ticks, &firstTempo, &trackError)) {
            fail(error, QStringLiteral("track at byte %1: %2").arg(start - 8).arg(trackError));
            return std::nullopt;
        }
        // Tracks play together, so the file lasts as long as its longest track.
        length.longestTrackTicks = std::max(length.longestTrackTicks, ticks);
    }
    // A tempo of zero keeps the default of 120 beats per minute.
    if (firstTempo && *firstTempo > 0)
        length.microsecondsPerQuarter = *firstTempo;
    return length;
}

qint64 MidiFileLength::milliseconds(qint64 ticks, qint64 microsecondsPerQuarterNote) const {
    // Integer arithmetic: exact, where a product of doubles can fall a hair
    // short of a whole millisecond and lose it to the cut.
    const qint64 divisor = ticksPerQuarter * 1000;
    qint64 product = 0;
    // For example, 1920 ticks at 500000 per quarter with 480 ticks per quarter gives 960000000 /
    // 480000 = 2000 ms.
    if (!__builtin_mul_overflow(ticks, microsecondsPerQuarterNote, &product))
        return product / divisor;
    // Only a crafted file gets here (a tick total times a 24-bit tempo beyond
    // 64 bits); an approximate length beats undefined arithmetic.
    const long double approximate = static_cast<long double>(ticks) * microsecondsPerQuarterNote / divisor;
    // Saturates at the largest qint64, so the conversion back cannot overflow.
    return approximate >= static_cast<long double>(std::numeric_limits<qint64>::max())
               ? std::numeric_limits<qint64>::max()
               : static_cast<qint64>(approximate);
}

} // namespace quintavo
