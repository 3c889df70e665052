#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quintavo {

// The note-ons of a Standard MIDI File (format 0 or 1, any division) with
// the time of each, following every tempo event of the file. Performances
// come from other programs, so running status, system-exclusive events and
// SMPTE time are all read.
struct MidiFileNotes {
    struct Note {
        qint64 tick = 0;
        qint64 nanoseconds = 0; // from the start of the file
        quint8 channel = 0;
        quint8 key = 0;
        quint8 velocity = 0; // always at least 1: a note-on of velocity 0 is a release
    };

    // A hi-hat pedal position (controller 4): 0 the pedal up (open), 127
    // pressed down (closed).
    struct PedalPosition {
        qint64 tick = 0;
        qint64 nanoseconds = 0;
        quint8 channel = 0;
        quint8 value = 0;
    };
    static constexpr quint8 hiHatPedalController = 4;

    // In time order; notes at the same tick keep the order of their tracks.
    std::vector<Note> notes;
    // The pedal's positions, in time order; no other controller is kept.
    std::vector<PedalPosition> pedalPositions;
    // Ticks per quarter note, or, for SMPTE files, ticks per second.
    qint64 division = 480;
    // The file's first tempo (microseconds per quarter note); 120 beats per
    // minute when it has none.
    qint64 firstMicrosecondsPerQuarter = 500'000;

    // Nothing, with the reason, when the bytes are not a Standard MIDI File
    // or a track runs past its chunk.
    static std::optional<MidiFileNotes> read(QByteArrayView bytes, QString* error = nullptr);

    // When a tick is reached, following the file's tempo changes.
    qint64 nanosecondsAt(qint64 tick) const;

private:
    struct TempoChange {
        qint64 tick = 0;
        qint64 nanoseconds = 0;
        qint64 microsecondsPerQuarter = 500'000;
    };
    std::vector<TempoChange> tempoChanges; // sorted, the first at tick 0
    bool smpte = false;
};

} // namespace quintavo
