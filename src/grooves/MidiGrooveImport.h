#pragma once

#include "Groove.h"
#include "platform/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace quintavo {

struct MidiGrooveOptions {
    QString name;
    int stepsPerBeat = 4; // the grid the notes are quantised to (4: sixteenths in 4/4)
    QString timeSignature = QStringLiteral("4/4");
    int bars = 0; // 1 or 2; 0 takes two bars when the drums play that long
};

struct MidiGrooveImport {
    Groove groove;
    // What did not make it into the groove, one sentence each: notes of no
    // voice, notes after the last bar, strokes moved onto the grid, strokes a
    // limb could not play at once.
    QStringList report;
};

// Files larger than this are refused unread: ten minutes of sixteenths on
// four voices at 200 beats per minute is well under 1 MiB.
inline constexpr qsizetype maximumImportedMidiBytes = 8 * 1024 * 1024;
inline constexpr int maximumImportedMidiTracks = 1024;

// The drum part of a Standard MIDI File (General MIDI channel 10) as a
// groove: the first one or two bars from the bar of its first note, each note
// on the nearest step, General MIDI drum notes mapped to the voices, the
// velocity deciding ghost, normal or accent. The tempo is the file's first.
Result<MidiGrooveImport> importMidiGroove(QByteArrayView bytes, const MidiGrooveOptions& options);

// The voice a General MIDI drum note is played on; empty for one the grid
// has no voice for (crash and china cymbals, percussion).
std::optional<QString> voiceOfGeneralMidiDrum(int key);

} // namespace quintavo
