#pragma once

#include "AudioDevice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

typedef struct _jack_client jack_client_t;

namespace quintavo {

// JACK as an output, asked through libjack itself. Every client here is
// opened with JackNoStartServer: a probe never starts a server.
namespace jack {

// Nothing when a JACK server runs (the one JACK_DEFAULT_SERVER names, else
// the default one), otherwise the reason.
std::optional<QString> unreachableReason();

// The running server's period and sample rate, for showing its buffer.
struct ServerBuffer {
    quint32 frames = 0;
    quint32 sampleRate = 0;
};
std::optional<ServerBuffer> serverBuffer();

// The places a stereo output can go: each pair of the server's physical
// playback ports, named by its first port ("system:playback_1").
QList<AudioDevice> playbackPairs();

// A client of our own beside FluidSynth's JACK driver, for what that driver
// does not do: it wires the engine's output ports to the chosen playback
// ports (FluidSynth connects nothing unless asked), and it hears from JACK
// itself when the server goes away, which FluidSynth's driver only logs.
class OutputLink {
public:
    // Nothing, with the reason, when no server runs.
    static std::unique_ptr<OutputLink> open(QString* reason);
    ~OutputLink();
    OutputLink(const OutputLink&) = delete;
    OutputLink& operator=(const OutputLink&) = delete;

    // Connects the output ports of the client named `engineClient` (or of
    // JACK's renamed copy of that name) to the pair starting at
    // `firstPlaybackPort`, or to the first pair when that is empty. False,
    // with the reason, when a port is missing or JACK refuses.
    bool connectEngine(const QString& engineClient, const QString& firstPlaybackPort, QString* reason);

    // The engine's output ports and where each one goes now.
    QStringList engineConnections(const QString& engineClient) const;

    // The server's period and rate, which a JACK client renders in.
    quint32 bufferFrames() const;
    quint32 sampleRate() const;

    // Set by JACK's own thread once the server has shut down or dropped us.
    bool serverGone() const { return gone.load(std::memory_order_acquire); }

private:
    explicit OutputLink(jack_client_t* client);
    QStringList enginePorts(const QString& engineClient) const;

    jack_client_t* client;
    std::atomic<bool> gone{false};
};

} // namespace jack

} // namespace quintavo
