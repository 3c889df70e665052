/*
 * Parses a Standard MIDI File into a header and per-track event lists, reporting the first problem
 * through an optional error string. readStandardMidiFile checks the MThd chunk, then reads MTrk
 * chunks until the bytes run out, copying each chunk's body and handing its byte range to
 * readTrack. readTrack walks the events with a MidiByteCursor, adds each delta time onto an
 * absolute tick, tracks running status, and requires an empty end-of-track meta event as the final
 * event. Any failure abandons the whole file.
 */
#include "StandardMidiFileReader.h"

#include "sound/MidiByteCursor.h"

namespace quintavo::test {

namespace {

// Always returns false, so callers can write return fail(...).
bool fail(QString* error, const QString& message) {
    if (error != nullptr)
        *error = message;
    return false;
}

bool readTrack(const QByteArray& bytes, qsizetype start, qsizetype end, MidiTrack* track, QString* error) {
    MidiByteCursor in(bytes, start, end);
    // Zero means no running status; meta and sysex events reset it, so a bare data byte right
    // after one of them is rejected.
    quint8 runningStatus = 0;
    bool ended = false;
    while (!in.atEnd()) {
        const qsizetype eventStart = in.position();
        // Offsets are positions in the whole file, because the cursor runs over the full byte
        // array.
        auto where = [&](const char* what) {
            return QStringLiteral("%1 at file offset %2").arg(QLatin1String(what)).arg(eventStart);
        };
        // Any bytes after an end-of-track event, even just another delta, fail the track.
        if (ended)
            return fail(error, where("event after end of track"));
        quint32 delta = 0;
        if (!in.variableLength(&delta))
            return fail(error, where("bad delta time"));
        MidiEvent event;
        // lengthInTicks doubles as the running absolute tick: deltas 0, 480 and 480 give ticks 0,
        // 480 and 960.
        event.tick = track->lengthInTicks + delta;
        track->lengthInTicks = event.tick;
        quint8 first = 0;
        if (!in.byte(&first))
            return fail(error, where("event missing after delta"));
        if (first == 0xFF) {
            event.status = first;
            quint32 length = 0;
            // A meta event is 0xFF, then a type byte, a variable-length length and that many data
            // bytes.
            if (!in.byte(&event.metaType) || !in.variableLength(&length) || !in.take(length, &event.data))
                return fail(error, where("truncated meta event"));
            runningStatus = 0;
            ended = event.metaType == 0x2F;
            if (ended && length != 0)
                return fail(error, where("end of track with data"));
        } else if (first == 0xF0 || first == 0xF7) {
            event.status = first;
            quint32 length = 0;
            if (!in.variableLength(&length) || !in.take(length, &event.data))
                return fail(error, where("truncated sysex event"));
            runningStatus = 0;
        } else if (first >= 0xF0) {
            return fail(error, where("system message that a file cannot hold"));
        } else {
            quint8 dataByte = first;
            // A status byte starts a new running status; any other byte is the first data byte of
            // an event that reuses the last status.
            if (first >= 0x80) {
                runningStatus = first;
                if (!in.byte(&dataByte))
                    return fail(error, where("channel event without data"));
            } else {
                if (runningStatus == 0)
                    return fail(error, where("data byte without running status"));
                event.usedRunningStatus = true;
            }
            event.status = runningStatus;
            // Kinds 0xC0 and 0xD0 carry one data byte, and every other channel kind carries two.
            const int dataCount = (event.kind() == 0xC0 || event.kind() == 0xD0) ? 1 : 2;
            event.data.append(static_cast<char>(dataByte));
            if (dataCount == 2) {
                if (!in.byte(&dataByte))
                    return fail(error, where("channel event missing its second data byte"));
                event.data.append(static_cast<char>(dataByte));
            }
            for (const char value : event.data) {
                if (static_cast<quint8>(value) >= 0x80)
                    return fail(error, where("status byte where a data byte belongs"));
            }
        }
        track->events.append(event);
    }
    // A track whose bytes run out without an end-of-track event fails, and so does an empty track.
    if (!ended)
        return fail(error, QStringLiteral("track ending at file offset %1 has no end of track").arg(end));
    return true;
}

} // namespace

std::optional<StandardMidiFile> readStandardMidiFile(const QByteArray& bytes, QString* error) {
    MidiByteCursor in(bytes, 0, bytes.size());
    QByteArray chunkType;
    quint32 headerLength = 0;
    quint32 format = 0;
    quint32 trackCount = 0;
    quint32 division = 0;
    // The header length must be exactly 6; format, track count and division are stored as read,
    // with no range checks.
    if (!in.take(4, &chunkType) || chunkType != "MThd" || !in.bigEndian(4, &headerLength) ||
        headerLength != 6 || !in.bigEndian(2, &format) || !in.bigEndian(2, &trackCount) ||
        !in.bigEndian(2, &division)) {
        fail(error, QStringLiteral("bad header chunk"));
        return std::nullopt;
    }
    StandardMidiFile file;
    file.format = static_cast<int>(format);
    // Kept apart from tracks.size(), which counts the chunks that are actually present.
    file.declaredTrackCount = static_cast<int>(trackCount);
    file.division = static_cast<int>(division);
    // Reads until the data ends, so a trailing non-MTrk chunk or stray bytes fail the whole file.
    while (!in.atEnd()) {
        const qsizetype chunkStart = in.position();
        quint32 length = 0;
        if (!in.take(4, &chunkType) || chunkType != "MTrk" || !in.bigEndian(4, &length)) {
            fail(error, QStringLiteral("bad track chunk header at file offset %1").arg(chunkStart));
            return std::nullopt;
        }
        MidiTrack track;
        const qsizetype eventsStart = in.position();
        // take copies the body into eventBytes and moves past it, so in.position() below is the
        // chunk's end offset.
        if (!in.take(length, &track.eventBytes)) {
            fail(error, QStringLiteral("track at file offset %1 is shorter than its length %2")
                            .arg(chunkStart)
                            .arg(length));
            return std::nullopt;
        }
        if (!readTrack(bytes, eventsStart, in.position(), &track, error))
            return std::nullopt;
        file.tracks.append(track);
    }
    return file;
}

} // namespace quintavo::test
