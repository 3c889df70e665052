#pragma once

#include <QtGlobal>

namespace quintavo {

// When a rendered frame comes out of the loudspeaker. The driver renders a
// period ahead of time into a buffer of `periods` periods; a frame rendered
// in steady state is heard after the periods queued before it have played.
// At start the buffer is filled at once, so rendering times alone would show
// the first hits early. The clock therefore keeps an anchor — the steady
// clock time at which frame 0 is heard — as the smallest estimate that the
// rendered events allow (rendering can be late, never early), and reads
// every frame's time off that anchor. The estimate is taken over a sliding
// window so that it follows the sound card's clock as it drifts against the
// system's. Main thread only; plain arithmetic that tests drive directly.
class HeardClock {
public:
    HeardClock(double sampleRate, int periodSize, int periods);

    // A new playback: the stream starts again at frame 0.
    void reset();

    // An event at stream frame `frame`, rendered at `renderedNanoseconds` on
    // the steady clock: the steady clock time at which it is heard. Never
    // earlier than the time returned for an earlier event.
    qint64 heardAt(quint64 frame, qint64 renderedNanoseconds);

    // When frame 0 is heard, as the clock estimates it now (later events can
    // only move it earlier); 0 before any event.
    qint64 anchorNanoseconds() const;
    // Frames in nanoseconds at the stream's rate.
    qint64 framesToNanoseconds(quint64 frames) const;

    // How long rendering runs ahead of the loudspeaker in steady state.
    qint64 outputLatencyNanoseconds() const;

    // The anchor estimates are kept over about this long.
    static constexpr qint64 windowNanoseconds = 2'000'000'000;

private:

    double sampleRate;
    quint64 periodSize;
    int periods;
    // Two halves of the sliding window: the smallest anchor seen in each.
    qint64 currentWindowStart = 0;
    qint64 currentMinimum = 0;
    qint64 previousMinimum = 0;
    bool hasCurrent = false;
    bool hasPrevious = false;
    qint64 lastHeard = 0;
};

} // namespace quintavo
