#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace quintavo::test {

// A deliberately separate reading of the Standard MIDI File format, so the
// generator's output is checked by code that shares nothing with it.

struct MidiEvent {
    qint64 tick = 0;     // absolute, from the start of the track
    quint8 status = 0;   // channel status (running status resolved), 0xFF meta, 0xF0/0xF7 sysex
    quint8 metaType = 0; // for meta events
    QByteArray data;     // data bytes of a channel event, payload of a meta or sysex event
    bool usedRunningStatus = false;

    bool isChannelEvent() const { return status >= 0x80 && status < 0xF0; }
    int channel() const { return status & 0x0F; }
    int kind() const { return status & 0xF0; }
};

struct MidiTrack {
    QByteArray eventBytes; // the chunk's content, as stored
    QList<MidiEvent> events;
    qint64 lengthInTicks = 0; // sum of all delta times
};

struct StandardMidiFile {
    int format = 0;
    int declaredTrackCount = 0;
    int division = 0;
    QList<MidiTrack> tracks;
};

// Reads the whole file: header chunk, every track chunk with a length that
// matches its content exactly, every event (variable-length deltas, running
// status, meta and sysex), and one end-of-track event as each track's last.
// Returns nothing and says where the bytes break the format otherwise.
std::optional<StandardMidiFile> readStandardMidiFile(const QByteArray& bytes, QString* error);

} // namespace quintavo::test
