#pragma once

#include "ClickOptions.h"
#include "catalogue/Midi.h"
#include "catalogue/Pattern.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace quintavo {

// What a file says besides its lanes.
struct MidiFileStyle {
    // The time signature the meta track states, e.g. "7/8". Empty, unknown,
    // or one whose bar is not beatsPerBar beats long: as many quarters as
    // the bar has beats, which is how the file's ticks count.
    QString timeSignature;
    // Expression (controller 11) of the metronome channel, 1 to 127: quiet
    // pattern families get a softer click. 127 writes no event; the click's
    // own level is the sound font's.
    int clickLevel = 127;
    // How the drummer shaped the click; the defaults write the file as it
    // always was.
    ClickOptions click;

    // A pattern's own signature and its family's click, shaped as asked.
    static MidiFileStyle of(const Pattern& pattern, const ClickOptions& click = {});
};

// Builds the Standard MIDI File that playback plays: a tempo/meta track and six
// instrument tracks (left hand, left foot, right foot, right hand, metronome,
// bass line on channel indexes 0 to 5, each with the program of its channel).
// The file repeats the lanes for about 30 minutes, optionally after a one-bar
// count-in; with a fill, every cycle ends in the fill bar and the bar after a
// fill opens with a crash accent. All six tracks are always written in full:
// muting happens in the player, so a mute change needs no new file.
class MidiGenerator {
public:
    MidiGenerator() = delete;

    // midi:        the groove lanes, each one pass of the pattern.
    // countIn:     prepend one bar of clicks (note 37) on every instrument track.
    // beatsPerBar: beats of 480 ticks in one bar, whatever the time signature.
    // tempo:       beats per minute; sets both the file's tempo and its length.
    // fill:        played as the last bar of every cycle (fills screen); its
    //              crash (note and velocity) opens the bar after it, and a
    //              crash of fewer than two bytes adds no accent.
    // loopCode:    bars per cycle: 1 → 1, 2 → 2, 3 → 4, 4 → 8, any other
    //              value v → v; 0 → a single cycle of 3 bars, without the
    //              metronome and bass bodies.
    // style:       the time signature to state and the click's level; the
    //              signature holds for the count-in and every bar after it.
    // Callers pass beatsPerBar 1 to 7 and tempos within the tempo buttons'
    // range; a tempo or beat count below 1 is taken as 1 so that the length
    // arithmetic stays defined. The tempo event always holds three bytes; a
    // tempo too slow for them gets the slowest the event can state.
    static QByteArray generate(const MIDI& midi, bool countIn, qint64 beatsPerBar, qint64 tempo,
                               const std::optional<MIDI>& fill, qint64 loopCode,
                               const MidiFileStyle& style = {});

    // The four data bytes of the time-signature event for a bar of
    // beatsPerBar beats of 480 ticks (the file's quarter note): numerator,
    // denominator as a power of two, 24 MIDI clocks per click (one click a
    // beat) and the notated 32nd notes in one beat, so that an eighth-note
    // metre whose beat is a dotted quarter (6/8, 9/8, 12/8), an eighth (7/8)
    // or a half (2/2) states how long its written notes are.
    static QByteArray timeSignatureData(const QString& timeSignature, qint64 beatsPerBar);
};

} // namespace quintavo
