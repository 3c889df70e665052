/*
 * Parses Standard MIDI File bytes into timed note-ons and hi-hat pedal positions. read checks the
 * header and division, then walks the chunks; each MTrk chunk goes through readTrack, which
 * gathers raw notes and tempo events with their absolute ticks and track numbers. Tempo events
 * from all tracks are then merged into one tempo map, each entry holding the nanosecond time at
 * which it starts, and nanosecondsAt uses that map to time every note and pedal position. Notes
 * end up in tick order with ties ordered by track, and controller-4 events are split off into
 * pedalPositions.
 */
#include "MidiFileNotes.h"

#include "sound/MidiByteCursor.h"

#include <algorithm>

namespace quintavo {

namespace {

// Stores the reason only when the caller asked for one, and always yields nothing.
std::optional<MidiFileNotes> fail(QString* error, const QString& reason) {
    if (error != nullptr)
        *error = reason;
    return std::nullopt;
}

struct RawTempo {
    qint64 tick = 0;
    qint64 microsecondsPerQuarter = 0;
    int track = 0;
};

// A note-on or pedal event before sorting; `track` orders events that share a tick.
struct RawNote {
    MidiFileNotes::Note note;
    int track = 0;
    qint64 sequence = 0;
    bool pedal = false; // a hi-hat pedal position (CC 4): its value in note.velocity
};

// Data bytes after a channel status: two, except program change and channel pressure.
int dataLength(quint8 status) {
    const quint8 kind = status & 0xF0;
    // For example, a program change (0xCn) takes one data byte and a note-on (0x9n) takes two.
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool readTrack(MidiByteCursor& cursor, int track, std::vector<RawNote>& notes, std::vector<RawTempo>& tempos,
               QString* reason) {
    // Delta times accumulate into an absolute tick counted from the track's start.
    qint64 tick = 0;
    // Zero means no channel status has been seen yet, so a data byte cannot be read as running
    // status.
    quint8 runningStatus = 0;
    while (!cursor.atEnd()) {
        quint32 delta = 0;
        if (!cursor.variableLength(&delta)) {
            *reason = QStringLiteral("track %1 ends inside a delta time").arg(track + 1);
            return false;
        }
        tick += delta;
        quint8 status = 0;
        if (!cursor.byte(&status)) {
            *reason = QStringLiteral("track %1 ends after a delta time").arg(track + 1);
            return false;
        }
        if (status == 0xFF) {
            quint8 type = 0;
            quint32 length = 0;
            if (!cursor.byte(&type) || !cursor.variableLength(&length)) {
                *reason = QStringLiteral("track %1 ends inside a meta event").arg(track + 1);
                return false;
            }
            // Only a three-byte tempo meta event is read; its value is microseconds per quarter,
            // and a tempo of zero is dropped.
            if (type == 0x51 && length == 3) {
                quint32 tempo = 0;
                if (!cursor.bigEndian(3, &tempo)) {
                    *reason = QStringLiteral("track %1 ends inside a tempo event").arg(track + 1);
                    return false;
                }
                if (tempo > 0)
                    tempos.push_back({tick, tempo, track});
            } else if (!cursor.skip(length)) {
                *reason = QStringLiteral("track %1 ends inside a meta event").arg(track + 1);
                return false;
            }
            // End of track: any bytes after it in the chunk are not read.
            if (type == 0x2F)
                return true;
            continue;
        }
        // System-exclusive events carry a variable length and are skipped without touching the
        // running status.
        if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!cursor.variableLength(&length) || !cursor.skip(length)) {
                *reason = QStringLiteral("track %1 ends inside a system-exclusive event").arg(track + 1);
                return false;
            }
            continue;
        }
        quint8 first = 0;
        // A byte below 0x80 is the first data byte of a running-status event, so the previous
        // channel status is reused.
        if (status < 0x80) {
            if (runningStatus == 0) {
                *reason = QStringLiteral("track %1 has a data byte where an event should start").arg(track + 1);
                return false;
            }
            first = status;
            status = runningStatus;
        } else if (status >= 0xF0) {
            *reason = QStringLiteral("track %1 has a system event (%2) that files cannot hold")
                          .arg(track + 1)
                          .arg(status, 2, 16, QLatin1Char('0'));
            return false;
        } else {
            // A new channel status becomes the running status for the events after it.
            runningStatus = status;
            if (!cursor.byte(&first)) {
                *reason = QStringLiteral("track %1 ends inside an event").arg(track + 1);
                return false;
            }
        }
        quint8 second = 0;
        if (dataLength(status) == 2 && !cursor.byte(&second)) {
            *reason = QStringLiteral("track %1 ends inside an event").arg(track + 1);
            return false;
        }
        // A note-on with velocity zero is a release and is not kept; note-offs and other
        // controllers are skipped as well.
        if ((status & 0xF0) == 0x90 && second > 0) {
            RawNote raw;
            raw.note.tick = tick;
            raw.note.channel = status & 0x0F;
            raw.note.key = first & 0x7F;
            raw.note.velocity = second & 0x7F;
            raw.track = track;
            // sequence records the order of arrival across all tracks read so far.
            raw.sequence = static_cast<qint64>(notes.size());
            notes.push_back(raw);
        } else if ((status & 0xF0) == 0xB0 && (first & 0x7F) == MidiFileNotes::hiHatPedalController) {
            // Controller 4 is the hi-hat pedal; its value rides in velocity until read moves it
            // into pedalPositions.
            RawNote raw;
            raw.note.tick = tick;
            raw.note.channel = status & 0x0F;
            raw.note.key = MidiFileNotes::hiHatPedalController;
            raw.note.velocity = second & 0x7F;
            raw.track = track;
            raw.sequence = static_cast<qint64>(notes.size());
            raw.pedal = true;
            notes.push_back(raw);
        }
    }
    // A track whose chunk ends without an end-of-track event is still accepted.
    return true;
}

} // namespace

std::optional<MidiFileNotes> MidiFileNotes::read(QByteArrayView bytes, QString* error) {
    MidiByteCursor header(bytes, 0, bytes.size());
    quint32 magic = 0;
    quint32 headerLength = 0;
    // The first chunk must be MThd with a length of at least six; a longer header has its extra
    // bytes skipped.
    if (!header.bigEndian(4, &magic) || magic != 0x4D546864 || !header.bigEndian(4, &headerLength) ||
        headerLength < 6)
        return fail(error, QStringLiteral("not a Standard MIDI File (no MThd header)"));
    quint32 format = 0;
    quint32 trackCount = 0;
    quint32 division = 0;
    if (!header.bigEndian(2, &format) || !header.bigEndian(2, &trackCount) || !header.bigEndian(2, &division) ||
        !header.skip(headerLength - 6))
        return fail(error, QStringLiteral("the MIDI file's header is cut short"));
    if (format > 2)
        return fail(error, QStringLiteral("unknown MIDI file format %1").arg(format));

    MidiFileNotes file;
    if (division & 0x8000) {
        // SMPTE: frames per second (negative, in the high byte) times ticks per frame.
        const int framesPerSecond = -static_cast<qint8>(division >> 8);
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        if (framesPerSecond <= 0 || ticksPerFrame <= 0)
            return fail(error, QStringLiteral("the MIDI file's SMPTE division is invalid"));
        file.smpte = true;
        // The division becomes ticks per second, with 29 counted as 30: 25 frames of 40 ticks give
        // 1000, one tick per millisecond.
        file.division = static_cast<qint64>(framesPerSecond == 29 ? 30 : framesPerSecond) * ticksPerFrame;
    } else {
        if (division == 0)
            return fail(error, QStringLiteral("the MIDI file's division is zero"));
        file.division = division;
    }

    std::vector<RawNote> raw;
    std::vector<RawTempo> tempos;
    qsizetype offset = header.position();
    int track = 0;
    // Chunks of any type are walked by their length; only MTrk chunks are read as tracks, and
    // fewer than eight trailing bytes are ignored.
    while (offset + 8 <= bytes.size()) {
        MidiByteCursor chunk(bytes, offset, bytes.size());
        quint32 type = 0;
        quint32 length = 0;
        chunk.bigEndian(4, &type);
        chunk.bigEndian(4, &length);
        const qsizetype start = chunk.position();
        // A chunk longer than the bytes left fails the whole file rather than giving a partial
        // track.
        if (static_cast<qint64>(length) > bytes.size() - start)
            return fail(error, QStringLiteral("chunk %1 runs past the end of the file").arg(track + 1));
        if (type == 0x4D54726B) {
            MidiByteCursor cursor(bytes, start, start + length);
            QString reason;
            if (!readTrack(cursor, track, raw, tempos, &reason))
                return fail(error, reason);
            ++track;
        }
        offset = start + length;
    }
    if (track == 0)
        return fail(error, QStringLiteral("the MIDI file has no track"));

    // Tempo changes from all tracks, in time order; a later track's change at
    // the same tick wins, as a sequencer reading the tracks in order would apply it.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const RawTempo& a, const RawTempo& b) { return a.tick < b.tick; });
    // The map starts at 500,000 µs per quarter (120 beats per minute) from tick 0, in force until
    // the first tempo event.
    file.tempoChanges.push_back({0, 0, 500'000});
    for (const RawTempo& tempo : tempos) {
        TempoChange& last = file.tempoChanges.back();
        // Each entry's start time is computed from the entries already in the map, so they have to
        // be added in tick order.
        const qint64 at = file.nanosecondsAt(tempo.tick);
        // A tempo at the same tick as the last entry replaces it, so a tempo at tick 0 replaces
        // the default, and of several at one tick the last in sorted order stays.
        if (tempo.tick == last.tick) {
            last.microsecondsPerQuarter = tempo.microsecondsPerQuarter;
            continue;
        }
        file.tempoChanges.push_back({tempo.tick, at, tempo.microsecondsPerQuarter});
    }
    // The tempo in force at tick 0: the default unless the file sets one there.
    file.firstMicrosecondsPerQuarter = file.tempoChanges.front().microsecondsPerQuarter;

    // Stable, so events of one track at one tick keep their order in the file.
    std::stable_sort(raw.begin(), raw.end(), [](const RawNote& a, const RawNote& b) {
        if (a.note.tick != b.note.tick)
            return a.note.tick < b.note.tick;
        return a.track < b.track;
    });
    file.notes.reserve(raw.size());
    for (RawNote& note : raw) {
        // Times are computed only now, once the whole tempo map is built.
        note.note.nanoseconds = file.nanosecondsAt(note.note.tick);
        if (note.pedal)
            file.pedalPositions.push_back({note.note.tick, note.note.nanoseconds, note.note.channel, note.note.velocity});
        else
            file.notes.push_back(note.note);
    }
    return file;
}

qint64 MidiFileNotes::nanosecondsAt(qint64 tick) const {
    // SMPTE ticks are a fixed fraction of a second, so tempo events do not change them.
    if (smpte)
        return static_cast<qint64>(static_cast<long double>(tick) * 1e9L / division);
    // An empty map only occurs before read has filled it, as in a default-constructed value; the
    // default tempo is used then.
    if (tempoChanges.empty())
        return static_cast<qint64>(static_cast<long double>(tick) * 500'000'000.0L / division + 0.5L);
    // upper_bound finds the first change after the tick, and the one before it is in force. With
    // division 480 and a change at tick 960 that starts at 1e9 ns with 250,000 µs per quarter,
    // tick 1200 gives 1e9 + 240 × 250,000 × 1000 / 480 = 1,125,000,000.
    auto after = std::upper_bound(tempoChanges.begin(), tempoChanges.end(), tick,
                                  [](qint64 value, const TempoChange& change) { return value < change.tick; });
    const TempoChange& change = *std::prev(after);
    const long double ticks = static_cast<long double>(tick - change.tick);
    return change.nanoseconds +
           static_cast<qint64>(ticks * change.microsecondsPerQuarter * 1000.0L / division + 0.5L);
}

} // namespace quintavo
