#pragma once

#include "sound/MainThreadWake.h"
#include "sound/SpscRing.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>

namespace quintavo {

// A note-on from the kit, stamped on the steady clock as it arrived; or,
// with `pedal`, the hi-hat pedal's position (controller 4) in `velocity`.
struct PlayedNote {
    quint8 note = 0;
    quint8 velocity = 0;
    qint64 stampNanoseconds = 0;
    bool pedal = false;
};

// Carries notes from the MIDI input's thread to the main thread the way the
// playback events travel: an SpscRing and a MainThreadWake. Posting is a ring
// push and, once per batch, a write(2) of eight bytes: no lock, no
// allocation, never a wait. A full ring drops the note and counts it (a main
// thread that stalls for a thousand strokes has lost them anyway).
class PlayedNoteQueue {
public:
    static constexpr std::size_t capacity = 1024;
    using Sink = std::function<void(const PlayedNote&)>;

    PlayedNoteQueue() = default;
    PlayedNoteQueue(const PlayedNoteQueue&) = delete;
    PlayedNoteQueue& operator=(const PlayedNoteQueue&) = delete;

    // Input thread.
    void post(const PlayedNote& note) noexcept;
    // Input thread: posts the message when it is a note-on (velocity 0 is
    // a note-off) or the hi-hat pedal's controller 4; nothing else matters
    // to the kit input.
    void postNoteOn(const unsigned char* message, std::size_t size, qint64 stampNanoseconds) noexcept;

    // The clock notes are stamped with.
    static qint64 steadyNanoseconds() noexcept;

    // Main thread: where notes go, and from when the event loop delivers them.
    void setSink(Sink sink);
    void watch();
    // Main thread: hands every queued note to the sink now.
    void deliverPending();
    // Main thread: notes dropped since the last call.
    quint32 takeDroppedCount() noexcept { return ring.takeDroppedCount(); }

private:
    SpscRing<PlayedNote, capacity> ring;
    MainThreadWake wake;
    Sink sink;
    bool delivering = false;
};

} // namespace quintavo
