#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <jack/types.h>

#include <atomic>
#include <memory>

namespace quintavo {

class PlayedNoteQueue;

// The kit input's own JACK client, talking to libjack directly rather than
// through RtMidi so that it can know what RtMidi hides: whether its server is
// still the one it connected to (JACK's shutdown callback), and whether any
// port came or went since it last looked (the port-registration callback).
// A client whose server went away is never called again, not even to close
// it: libjack crashes when such a client unregisters a port, above all when
// a new server has since come up under the same name. It is let go instead
// (a few kilobytes per lost server).
//
// Main thread, except for the three callbacks, which only touch atomics and
// the note queue.
class JackMidiClient {
public:
    // A client of `server` under `name`, or null when that server takes no
    // client (it is not running, or only its socket file is left).
    static std::unique_ptr<JackMidiClient> open(const QByteArray& server, const QString& name,
                                                PlayedNoteQueue& queue);
    ~JackMidiClient();
    JackMidiClient(const JackMidiClient&) = delete;
    JackMidiClient& operator=(const JackMidiClient&) = delete;

    const QByteArray& server() const { return serverName; }
    bool serverWentAway() const { return gone.load(std::memory_order_acquire); }

    // Whether a port was registered or unregistered since the last call (true
    // at first, so that the first look lists them).
    bool takePortsChanged() { return portsChanged.exchange(false, std::memory_order_acq_rel); }
    // The MIDI outputs of every other client: the kits. One call into libjack.
    QStringList kitPorts() const;

    // Connects `port` to our input port (made on first use). False when JACK refuses.
    bool listenTo(const QString& port);
    // Drops our input port, so that nothing reaches the queue any more.
    void stopListening();

private:
    JackMidiClient(jack_client_t* client, QByteArray server, PlayedNoteQueue& queue);
    static void serverShutDown(jack_status_t code, const char* reason, void* context);
    static void portRegistered(jack_port_id_t port, int registered, void* context);
    static int process(jack_nframes_t frames, void* context);

    jack_client_t* client;
    QByteArray serverName;
    PlayedNoteQueue& queue;
    std::atomic<jack_port_t*> inputPort{nullptr};
    std::atomic<bool> gone{false};
    std::atomic<bool> portsChanged{true};
    std::atomic<quint64> cycles{0}; // process cycles run, to know when a connection carries
};

} // namespace quintavo
