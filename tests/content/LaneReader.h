#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A deliberately separate, strict reader of lane bytes for the tests, so that
// the lane writer is never checked against its own idea of MIDI.

struct LaneEvent {
    int tick = 0;   // absolute, from the start of the lane
    int offset = 0; // byte offset of the event's delta time
    int size = 0;   // bytes of delta time and event together
    int status = 0;
    int data1 = 0;
    int data2 = -1; // -1 for one-byte events (program change)

    int channel() const { return status & 0x0F; }
    int kind() const { return status & 0xF0; }
    bool isNoteOn() const { return kind() == 0x90 && data2 > 0; }
    bool isRelease() const { return kind() == 0x90 && data2 == 0; }
};

struct LaneReading {
    QList<LaneEvent> events;
    QString fault; // empty when every byte belongs to a whole event with its own status
};

// Accepts delta times of up to four bytes followed by note-on, note-off or
// program change events, each with its status byte (no running status).
LaneReading readLane(const QByteArray& lane);

// Notes still sounding at the end of the lane (note-ons without a later
// velocity-0 note-on or note-off of the same note), as text; empty when all
// are released.
QString unreleasedNotes(const QList<LaneEvent>& events);
