#pragma once

#include "listening/OnsetDetector.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace quintavo {

// A stroke heard live: the onset, where it lies on the capture's frame clock
// (for JACK the server's, shared by every client of the server, so a test's
// player and the program's own output can be compared with it frame for
// frame; for ALSA the frames read since the device was opened), and when it
// was played on the steady clock, as the kit's strokes are stamped.
struct CapturedOnset {
    HeardOnset onset;
    qint64 serverFrame = 0;
    qint64 stampNanoseconds = 0;
};

// A microphone being listened to, whatever the sound system: the detector
// runs on the system's capture thread, onsets come out here on the main
// thread in order. Main thread only.
class CaptureStream {
public:
    virtual ~CaptureStream() = default;

    virtual int sampleRate() const = 0;
    virtual int periodFrames() const = 0;
    // The next onset heard, in order. False when none waits.
    virtual bool pop(CapturedOnset* onset) = 0;
    // `onWake` runs in the event loop whenever onsets arrive.
    virtual void watch(std::function<void()> onWake) = 0;
    virtual void collectWake() = 0;
    // The loudest sample since the last call, for the meter.
    virtual float takePeak() = 0;
    // Why the device stopped giving sound (unplugged, its server gone);
    // empty while it gives.
    virtual QString lostReason() const = 0;
};

} // namespace quintavo
