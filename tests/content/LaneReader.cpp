/*
 * Parses a lane of MIDI track bytes into events with absolute ticks, stopping at the first byte
 * that breaks the strict format and returning that fault as text along with the events read so
 * far. A second function takes a parsed event list and reports the notes it leaves sounding.
 */
#include "LaneReader.h"

#include <QMap>
#include <QStringList>

LaneReading readLane(const QByteArray& lane) {
    LaneReading reading;
    int tick = 0;
    int position = 0;
    const int size = static_cast<int>(lane.size());
    // Bytes are read unsigned, so a status byte such as 0x90 compares as 144 rather than as a
    // negative char.
    const auto byteAt = [&lane](int index) { return static_cast<unsigned char>(lane[index]); };
    while (position < size) {
        LaneEvent event;
        event.offset = position;
        int delta = 0;
        int deltaBytes = 0;
        for (;;) {
            if (position >= size) {
                reading.fault = QStringLiteral("delta time cut off at byte %1").arg(position);
                return reading;
            }
            const unsigned char byte = byteAt(position++);
            // Each byte adds seven bits, and a set top bit means another byte follows: 0x83 0x60
            // gives (3 << 7) | 0x60 = 480.
            delta = (delta << 7) | (byte & 0x7F);
            if (++deltaBytes > 4) {
                reading.fault =
                    QStringLiteral("delta time longer than four bytes at byte %1").arg(event.offset);
                return reading;
            }
            if ((byte & 0x80) == 0)
                break;
        }
        tick += delta;
        if (position >= size) {
            reading.fault = QStringLiteral("event missing after the delta time at byte %1").arg(event.offset);
            return reading;
        }
        event.status = byteAt(position++);
        int dataBytes = 0;
        // A data byte in the status position has a top nibble below 0x80 and falls to the default
        // fault, so running status is refused.
        switch (event.status & 0xF0) {
        case 0x80:
        case 0x90:
            dataBytes = 2;
            break;
        case 0xC0:
            dataBytes = 1;
            break;
        default:
            reading.fault = QStringLiteral("byte %1 (0x%2) is not a note or program status byte")
                                .arg(position - 1)
                                .arg(event.status, 2, 16, QLatin1Char('0'));
            return reading;
        }
        if (position + dataBytes > size) {
            reading.fault = QStringLiteral("event cut off at byte %1").arg(event.offset);
            return reading;
        }
        event.data1 = byteAt(position);
        if (dataBytes == 2)
            event.data2 = byteAt(position + 1);
        // A program change leaves data2 at -1, so only data1 can trip this check.
        if (event.data1 > 0x7F || event.data2 > 0x7F) {
            reading.fault = QStringLiteral("data byte above 0x7F at byte %1").arg(position);
            return reading;
        }
        position += dataBytes;
        event.tick = tick;
        event.size = position - event.offset;
        reading.events.append(event);
    }
    return reading;
}

QString unreleasedNotes(const QList<LaneEvent>& events) {
    QMap<int, int> sounding;
    for (const LaneEvent& event : events) {
        // Counts are kept per note number across channels, and a release with no open note is
        // ignored rather than driving the count negative.
        if (event.isNoteOn())
            ++sounding[event.data1];
        else if ((event.isRelease() || event.kind() == 0x80) && sounding.value(event.data1) > 0)
            --sounding[event.data1];
    }
    QStringList open;
    // QMap iterates in key order, so open notes come out ascending, e.g. "36, 42".
    for (auto note = sounding.cbegin(); note != sounding.cend(); ++note) {
        if (note.value() > 0)
            open.append(QString::number(note.key()));
    }
    return open.join(QStringLiteral(", "));
}
