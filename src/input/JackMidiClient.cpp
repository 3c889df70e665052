/*
 * Runs the kit input's JACK client. open makes and activates the client; the main thread then
 * lists other clients' MIDI outputs, connects one of them to a single input port made on demand,
 * and can drop that port again. JACK's threads report through three callbacks that only set
 * atomics or post to the note queue. A server shutdown marks the client gone, a port change sets
 * portsChanged, and each process cycle adds to the cycle count and forwards the input port's
 * events. Main-thread methods check serverWentAway before calling into libjack.
 */
#include "JackMidiClient.h"

#include "PlayedNoteQueue.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <QDeadlineTimer>

#include <cerrno>
#include <chrono>
#include <thread>

namespace quintavo {

std::unique_ptr<JackMidiClient> JackMidiClient::open(const QByteArray& server, const QString& name,
                                                     PlayedNoteQueue& queue) {
    jack_status_t status{};
    // JackNoStartServer keeps libjack from launching a server when none runs, and JackServerName
    // makes it use the server named by the last argument.
    jack_client_t* client =
        jack_client_open(name.toUtf8().constData(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                         &status, server.constData());
    if (client == nullptr)
        return nullptr;
    std::unique_ptr<JackMidiClient> made(new JackMidiClient(client, server, queue));
    // The callbacks are set before activation, with the new object as their context, so none can
    // run before its context is in place.
    jack_on_info_shutdown(client, &JackMidiClient::serverShutDown, made.get());
    jack_set_port_registration_callback(client, &JackMidiClient::portRegistered, made.get());
    jack_set_process_callback(client, &JackMidiClient::process, made.get());
    if (jack_activate(client) != 0)
        return nullptr; // closed by the destructor
    return made;
}

JackMidiClient::JackMidiClient(jack_client_t* client, QByteArray server, PlayedNoteQueue& queue)
    : client(client), serverName(std::move(server)), queue(queue) {}

JackMidiClient::~JackMidiClient() {
    if (serverWentAway())
        return; // let go: see the class comment
    jack_deactivate(client);
    jack_client_close(client);
}

QStringList JackMidiClient::kitPorts() const {
    QStringList found;
    if (serverWentAway())
        return found;
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (ports == nullptr)
        return found;
    // Ports are named "client:port", so the prefix of our own client's name filters out our own
    // input port. The list from jack_get_ports is released with jack_free.
    const QByteArray own = QByteArray(jack_get_client_name(client)) + ':';
    for (const char** port = ports; *port != nullptr; ++port) {
        if (!QByteArray::fromRawData(*port, static_cast<qsizetype>(qstrlen(*port))).startsWith(own))
            found.append(QString::fromUtf8(*port));
    }
    jack_free(static_cast<void*>(ports));
    return found;
}

bool JackMidiClient::listenTo(const QString& port) {
    if (serverWentAway())
        return false;
    jack_port_t* own = inputPort.load(std::memory_order_acquire);
    if (own == nullptr) {
        own = jack_port_register(client, "Kit In", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (own == nullptr)
            return false;
        // Stored with release so that the process callback, which loads it with acquire, sees a
        // fully registered port.
        inputPort.store(own, std::memory_order_release);
    }
    const int result = jack_connect(client, port.toUtf8().constData(), jack_port_name(own));
    // EEXIST means the port was already connected, and that counts as success.
    if (result != 0 && result != EEXIST)
        return false;
    // JACK takes a new connection into its graph at the start of a later
    // cycle: a stroke in the cycle under way would still be lost. Once two of
    // our cycles have begun since, the connection carries, and "listening"
    // is true. The wait is a few periods; the bound is for a stalled server.
    const quint64 seen = cycles.load(std::memory_order_acquire);
    const QDeadlineTimer guard(500);
    // When the 500 ms bound passes, or the server goes away meanwhile, the wait ends and true is
    // still returned.
    while (cycles.load(std::memory_order_acquire) < seen + 2 && !serverWentAway() && !guard.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void JackMidiClient::stopListening() {
    // Swapped to null before unregistering, so cycles that start afterwards find no port to read.
    jack_port_t* own = inputPort.exchange(nullptr, std::memory_order_acq_rel);
    if (own != nullptr && !serverWentAway())
        jack_port_unregister(client, own);
}

void JackMidiClient::serverShutDown(jack_status_t, const char*, void* context) {
    auto* self = static_cast<JackMidiClient*>(context);
    self->gone.store(true, std::memory_order_release);
    // portsChanged is set as well, so the next takePortsChanged makes the main thread look at the
    // ports again.
    self->portsChanged.store(true, std::memory_order_release);
}

void JackMidiClient::portRegistered(jack_port_id_t, int, void* context) {
    static_cast<JackMidiClient*>(context)->portsChanged.store(true, std::memory_order_release);
}

int JackMidiClient::process(jack_nframes_t frames, void* context) {
    // JACK's real-time thread: stamp first, then only read the buffer and post.
    const qint64 stamp = PlayedNoteQueue::steadyNanoseconds();
    auto* self = static_cast<JackMidiClient*>(context);
    // Counted on every cycle, whether or not a port exists, before anything else is read.
    self->cycles.fetch_add(1, std::memory_order_release);
    jack_port_t* own = self->inputPort.load(std::memory_order_acquire);
    if (own == nullptr)
        return 0;
    void* buffer = jack_port_get_buffer(own, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) == 0)
            self->queue.postNoteOn(event.buffer, event.size, stamp);
    }
    return 0;
}

} // namespace quintavo
