#pragma once

#include "SpscRing.h"

#include <QtGlobal>

namespace quintavo {

// What the playback callback hands to the main thread: a note-on the
// listener should see, or a note-on on a channel the program never writes,
// which the main thread reports (printing from the audio thread could block).
struct PlaybackEvent {
    enum class Kind : quint8 { limbNote, otherChannel };

    Kind kind = Kind::limbNote;
    quint8 channel = 0;
    quint8 key = 0;
    quint8 velocity = 0;
    // Which start of playback posted it, so that hits still queued when
    // playback stops are not shown during the next one.
    quint8 playback = 0;
    // Where the note lies in the output stream: frames the synthesizer had
    // rendered when it reached the note, and the steady clock (nanoseconds)
    // at that moment. The main thread shows a hit when it is heard, not when
    // it was rendered.
    quint64 frame = 0;
    qint64 renderedNanoseconds = 0;

    bool operator==(const PlaybackEvent&) const = default;
};

// The ring of playback events from the audio thread to the main thread.
// About a minute of the densest lanes; a main thread that stalls for longer
// has bigger problems than a missed kit flash.
using LimbEventRing = SpscRing<PlaybackEvent, 4096>;

} // namespace quintavo
