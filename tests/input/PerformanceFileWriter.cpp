/*
 * Builds the bytes of a Standard MIDI File of a drummer's performance for tests, and maps kit
 * pieces to General MIDI notes. performanceFile turns each tempo change and each stroke time from
 * milliseconds into ticks through tickAt. It writes a tempo track and a note track whose deltas
 * use variableLength, wraps each track in chunk, and puts the header in front. Every fixed-width
 * field goes through bigEndian.
 */
#include "PerformanceFileWriter.h"

#include <algorithm>
#include <cmath>

namespace quintavo::test {

namespace {

constexpr int ticksPerQuarter = 960;

// MIDI variable-length quantity: seven bits per byte, most significant group first, with the high
// bit set on every byte but the last. For 200 the low group 0x48 goes in first, then 200 >> 7 = 1
// is prepended as 0x81, giving 81 48.
void variableLength(QByteArray& out, quint32 value) {
    QByteArray bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) > 0)
        bytes.prepend(static_cast<char>(0x80 | (value & 0x7F)));
    out.append(bytes);
}

// Writes the low `count` bytes of value, most significant first; higher bytes are dropped, so a
// count of 3 keeps only the low 24 bits.
void bigEndian(QByteArray& out, quint32 value, int count) {
    for (int i = count - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The length counts the events plus the four end-of-track bytes appended after them (delta 0, meta
// FF 2F, length 0).
QByteArray chunk(const QByteArray& events) {
    QByteArray bytes("MTrk");
    bigEndian(bytes, static_cast<quint32>(events.size() + 4), 4);
    bytes.append(events);
    bytes.append("\x00\xFF\x2F\x00", 4);
    return bytes;
}

// Ticks of a time under the tempo map: each tempo's segment in turn.
qint64 tickAt(double milliseconds, const std::vector<RecordedTempo>& tempos) {
    double ticks = 0;
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        const double start = tempos[i].milliseconds;
        // A time at or before the first tempo's start gives tick 0, and with no tempos at all
        // every time does.
        if (milliseconds <= start)
            break;
        // Each segment runs to the next tempo's start or to the time, whichever comes first. Under
        // {0, 120}, {900, 87}, 1000 ms gives 900 × 120 / 60000 × 960 = 1728, plus 100 × 87 / 60000
        // × 960 = 139.2, rounded to 1867.
        const double end = i + 1 < tempos.size() ? std::min(tempos[i + 1].milliseconds, milliseconds) : milliseconds;
        ticks += (end - start) * tempos[i].beatsPerMinute / 60'000.0 * ticksPerQuarter;
    }
    return std::llround(ticks);
}

} // namespace

QByteArray performanceFile(const std::vector<RecordedStroke>& strokes, const std::vector<RecordedTempo>& tempos) {
    QByteArray tempoTrack;
    qint64 lastTick = 0;
    for (const RecordedTempo& tempo : tempos) {
        const qint64 tick = tickAt(tempo.milliseconds, tempos);
        // Deltas are differences from the previous tempo's tick, so tempos must come in rising
        // time order.
        variableLength(tempoTrack, static_cast<quint32>(tick - lastTick));
        lastTick = tick;
        tempoTrack.append("\xFF\x51\x03", 3);
        // The set-tempo event holds microseconds per quarter in three bytes, e.g. 60000000 / 120 =
        // 500000 at 120 bpm.
        bigEndian(tempoTrack, static_cast<quint32>(std::llround(60'000'000.0 / tempo.beatsPerMinute)), 3);
    }

    struct Event {
        qint64 tick;
        int note;
        int velocity;
    };
    std::vector<Event> events;
    for (const RecordedStroke& stroke : strokes) {
        const qint64 tick = tickAt(stroke.milliseconds, tempos);
        events.push_back({tick, stroke.note, stroke.velocity});
        // The release is a note-on with velocity 0, ten ticks after the stroke.
        events.push_back({tick + 10, stroke.note, 0});
    }
    // The stable sort keeps the pushed order among equal ticks, so events that share a tick stay
    // in stroke order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    QByteArray noteTrack;
    lastTick = 0;
    bool first = true;
    for (const Event& event : events) {
        variableLength(noteTrack, static_cast<quint32>(event.tick - lastTick));
        lastTick = event.tick;
        // Running status after the first event, as recorders write it.
        if (first)
            noteTrack.append(static_cast<char>(0x99));
        first = false;
        noteTrack.append(static_cast<char>(event.note));
        noteTrack.append(static_cast<char>(event.velocity));
    }

    // Header: length 6, format 1, two tracks, and the ticks per quarter as the division.
    QByteArray file("MThd");
    bigEndian(file, 6, 4);
    bigEndian(file, 1, 2);
    bigEndian(file, 2, 2);
    bigEndian(file, ticksPerQuarter, 2);
    file.append(chunk(tempoTrack));
    file.append(chunk(noteTrack));
    return file;
}

int generalMidiNote(KitPiece piece) {
    switch (piece) {
    case KitPiece::bassDrum:
        return 36;
    case KitPiece::snare:
        return 38;
    case KitPiece::crossStick:
        return 37;
    case KitPiece::hiHat:
        return 42;
    case KitPiece::hiHatPedal:
        return 44;
    case KitPiece::rackTom:
        return 48;
    case KitPiece::floorTom:
        return 43;
    case KitPiece::ride:
        return 51;
    case KitPiece::rideBell:
        return 53;
    case KitPiece::crash:
        return 49;
    }
    // Reached only for a value outside the listed pieces; it falls back to the snare's note.
    return 38;
}

} // namespace quintavo::test
