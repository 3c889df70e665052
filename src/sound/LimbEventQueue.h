#pragma once

#include "LimbEventRing.h"
#include "MainThreadWake.h"

#include <functional>

namespace quintavo {

// Carries playback events from the audio thread to the main thread: a
// LimbEventRing plus a MainThreadWake, so a posted event is delivered as soon
// as the loop next turns (well within a millisecond on an idle loop) instead
// of at the next timer tick. Posting is a ring push and, at most once per
// batch, a write(2) of eight bytes: no lock, no allocation, never a wait.
class LimbEventQueue {
public:
    using Sink = std::function<void(const PlaybackEvent&)>;

    LimbEventQueue() = default;
    LimbEventQueue(const LimbEventQueue&) = delete;
    LimbEventQueue& operator=(const LimbEventQueue&) = delete;

    // Audio thread. Safe at any time, also before anyone watches.
    void post(const PlaybackEvent& event) noexcept;

    // Main thread: where events go, in the order they were posted.
    void setSink(Sink sink);

    // Main thread: from now on the event loop delivers events by itself.
    // Needs the QCoreApplication; without one (or before it exists) this
    // does nothing and events wait for deliverPending. Calling it again is
    // harmless.
    void watch();

    // Main thread: hands every queued event to the sink now, then reports
    // events lost to a full ring.
    void deliverPending();

private:
    LimbEventRing ring;
    MainThreadWake wake;
    Sink sink;
    bool delivering = false;
};

} // namespace quintavo
