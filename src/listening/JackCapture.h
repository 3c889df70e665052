#pragma once

#include "listening/CaptureStream.h"
#include "listening/InputLevel.h"
#include "listening/OnsetDetector.h"
#include "sound/MainThreadWake.h"
#include "sound/SpscRing.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <jack/types.h>

#include <atomic>
#include <memory>

namespace quintavo {

// The microphone through JACK: a client of our own with one input port,
// connected to the chosen capture port (a sound card's input, or any other
// client's audio output). The detector runs on JACK's process thread with
// everything allocated up front; onsets reach the main thread through a
// fixed ring, and the loudest sample of each stretch through an atomic, for
// the level meter. Main thread, except for the callbacks.
class JackCapture : public CaptureStream {
public:
    // A client of `server` (empty: the default) named `name`, or null with
    // the reason when the server takes no client.
    static std::unique_ptr<JackCapture> open(const QByteArray& server, const QString& name,
                                             const OnsetDetector::Settings& detector, QString* error);
    ~JackCapture() override;
    JackCapture(const JackCapture&) = delete;
    JackCapture& operator=(const JackCapture&) = delete;

    int sampleRate() const override { return rate; }
    int periodFrames() const override;
    bool serverWentAway() const { return gone.load(std::memory_order_acquire); }

    // The audio outputs that can be listened to: the sound cards' capture
    // ports first, then other clients' outputs.
    QStringList capturePorts() const;
    // Connects `port` to our input. False when JACK refuses.
    bool listenTo(const QString& port);

    // Main thread: the next onset heard, in order. False when none waits.
    bool pop(CapturedOnset* onset) override { return onsets.pop(onset); }
    // Main thread: `onWake` runs in the event loop whenever onsets arrive.
    void watch(std::function<void()> onWake) override { wake.watch(std::move(onWake)); }
    void collectWake() override { wake.collect(); }
    // The loudest sample since the last call, for the meter.
    float takePeak() override { return peak.exchange(0, std::memory_order_acq_rel); }
    QString lostReason() const override;
    // Process cycles run so far: a connection made before a cycle carries.
    quint64 cyclesRun() const { return cycles.load(std::memory_order_acquire); }
    quint32 droppedOnsets() { return onsets.takeDroppedCount(); }

private:
    JackCapture(jack_client_t* client, const OnsetDetector::Settings& detector);
    static int process(jack_nframes_t frames, void* context);
    static void serverShutDown(jack_status_t code, const char* reason, void* context);

    jack_client_t* client;
    jack_port_t* input = nullptr;
    int rate;
    OnsetDetector detector;
    // Steady-clock nanoseconds minus JACK's clock, measured when opened, so
    // a stamp reads on the clock the lesson's timeline runs on.
    qint64 steadyMinusJack = 0;
    SpscRing<CapturedOnset, 256> onsets;
    MainThreadWake wake;
    std::atomic<float> peak{0};
    std::atomic<bool> gone{false};
    std::atomic<quint64> cycles{0};
};

} // namespace quintavo
