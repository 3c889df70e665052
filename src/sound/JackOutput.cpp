/*
 * Talks to a JACK server without ever starting one. Short-lived probe clients report whether a
 * server answers, its buffer size and rate, and its physical playback ports paired for stereo.
 * OutputLink holds one activated client for as long as it lives. It finds the engine's output
 * ports by client name, wires up to two of them to a chosen playback pair, and lists their
 * connections. A server shutdown sets the link's gone flag from JACK's thread.
 */
#include "JackOutput.h"

#include <algorithm>
#include <cerrno>
#include <jack/jack.h>

namespace quintavo::jack {

namespace {

// libjack prints every failed connection attempt to stderr; the reasons
// returned here say it once and clearly.
void quiet(const char*) {}

// The handlers are replaced once, by a static initialiser, before the first client opens;
// JackNoStartServer makes a missing server fail instead of launching one.
jack_client_t* openClient(const char* name, jack_status_t* status) {
    static const bool silenced = [] {
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
        return true;
    }();
    (void)silenced;
    return jack_client_open(name, JackNoStartServer, status);
}

// Only a failed server gets its own words; any other status is shown in hexadecimal.
QString reasonFor(jack_status_t status) {
    if ((status & JackServerFailed) != 0)
        return QStringLiteral("no JACK server is running");
    return QStringLiteral("the JACK server refused a client (status 0x%1)")
        .arg(static_cast<unsigned>(status), 0, 16);
}

// Audio ports only. An empty pattern passes null, which matches every port. Names are copied
// before the array is freed with jack_free.
QStringList portList(jack_client_t* client, const QByteArray& pattern, unsigned long flags) {
    QStringList names;
    const char** ports = jack_get_ports(client, pattern.isEmpty() ? nullptr : pattern.constData(),
                                        JACK_DEFAULT_AUDIO_TYPE, flags);
    if (ports == nullptr)
        return names;
    for (const char** port = ports; *port != nullptr; ++port)
        names.append(QString::fromUtf8(*port));
    jack_free(ports);
    return names;
}

QStringList physicalPlaybackPorts(jack_client_t* client) {
    return portList(client, {}, JackPortIsPhysical | JackPortIsInput);
}

// Pairs ports in server order: five ports give three entries, the last named by its port alone.
QList<AudioDevice> pairsOf(const QStringList& ports) {
    QList<AudioDevice> pairs;
    for (qsizetype i = 0; i < ports.size(); i += 2) {
        const QString description =
            i + 1 < ports.size() ? ports[i] + QStringLiteral(" + ") + ports[i + 1] : ports[i];
        pairs.append({ports[i], description});
    }
    return pairs;
}

void serverShutDown(jack_status_t, const char*, void* flag) {
    static_cast<std::atomic<bool>*>(flag)->store(true, std::memory_order_release);
}

} // namespace

// Opens a throwaway client only to learn why it fails, then closes it.
std::optional<QString> unreachableReason() {
    jack_status_t status{};
    jack_client_t* client = openClient("quintavo-probe", &status);
    if (client == nullptr)
        return reasonFor(status);
    jack_client_close(client);
    return std::nullopt;
}

std::optional<ServerBuffer> serverBuffer() {
    jack_status_t status{};
    jack_client_t* client = openClient("quintavo-probe", &status);
    if (client == nullptr)
        return std::nullopt;
    const ServerBuffer buffer{jack_get_buffer_size(client), jack_get_sample_rate(client)};
    jack_client_close(client);
    return buffer;
}

QList<AudioDevice> playbackPairs() {
    jack_status_t status{};
    jack_client_t* client = openClient("quintavo-probe", &status);
    if (client == nullptr)
        return {};
    const QList<AudioDevice> pairs = pairsOf(physicalPlaybackPorts(client));
    jack_client_close(client);
    return pairs;
}

// The shutdown callback gets the address of link->gone, which outlives the client because the
// destructor closes it. On failed activation, the destroyed link closes the client.
std::unique_ptr<OutputLink> OutputLink::open(QString* reason) {
    jack_status_t status{};
    jack_client_t* client = openClient("quintavo-output", &status);
    if (client == nullptr) {
        *reason = reasonFor(status);
        return nullptr;
    }
    std::unique_ptr<OutputLink> link(new OutputLink(client));
    jack_on_info_shutdown(client, serverShutDown, &link->gone);
    // Activated so that JACK counts us among its clients and tells us when
    // it goes; we register no ports and process nothing.
    if (jack_activate(client) != 0) {
        *reason = QStringLiteral("the JACK server would not activate a client");
        return nullptr;
    }
    return link;
}

OutputLink::OutputLink(jack_client_t* client) : client(client) {}

OutputLink::~OutputLink() {
    // A server that is gone has dropped us already; closing then only frees.
    jack_client_close(client);
}

QStringList OutputLink::enginePorts(const QString& engineClient) const {
    // Client names here are letters, digits and hyphens, which a JACK port
    // pattern takes literally; JACK appends "-NN" to a name in use.
    const QByteArray pattern = QByteArrayLiteral("^") + engineClient.toUtf8() + QByteArrayLiteral("(-[0-9]+)?:");
    // For "engine" this matches "engine:out" and "engine-2:out", but not "engine2:out".
    return portList(client, pattern, JackPortIsOutput);
}

bool OutputLink::connectEngine(const QString& engineClient, const QString& firstPlaybackPort, QString* reason) {
    const QStringList outputs = enginePorts(engineClient);
    if (outputs.isEmpty()) {
        *reason = QStringLiteral("the engine's JACK ports are missing");
        return false;
    }
    const QStringList speakers = physicalPlaybackPorts(client);
    if (speakers.isEmpty()) {
        *reason = QStringLiteral("the JACK server has no playback ports");
        return false;
    }
    qsizetype first = 0;
    // An empty name means the first physical playback port.
    if (!firstPlaybackPort.isEmpty()) {
        first = speakers.indexOf(firstPlaybackPort);
        if (first < 0) {
            *reason = QStringLiteral("the JACK server has no playback port \"%1\"").arg(firstPlaybackPort);
            return false;
        }
    }
    // Left to the chosen port, right to the one after it (or the same one
    // when it is the last): a stereo pair, or mono on a single output.
    for (qsizetype i = 0; i < std::min<qsizetype>(outputs.size(), 2); ++i) {
        const QByteArray from = outputs[i].toUtf8();
        // Example with speakers A, B and C: first 1 wires to B and C; first 2 wires both outputs
        // to C.
        const QByteArray to = speakers[std::min(first + i, speakers.size() - 1)].toUtf8();
        const int result = jack_connect(client, from.constData(), to.constData());
        // An existing connection counts as success, so connecting twice does not fail.
        if (result != 0 && result != EEXIST) {
            *reason = QStringLiteral("JACK would not connect %1 to %2").arg(outputs[i], QString::fromUtf8(to));
            return false;
        }
    }
    return true;
}

QStringList OutputLink::engineConnections(const QString& engineClient) const {
    QStringList connections;
    for (const QString& port : enginePorts(engineClient)) {
        const QByteArray name = port.toUtf8();
        const char** targets = jack_port_get_all_connections(client, jack_port_by_name(client, name.constData()));
        if (targets == nullptr)
            continue;
        for (const char** target = targets; *target != nullptr; ++target)
            connections.append(port + QStringLiteral(" -> ") + QString::fromUtf8(*target));
        jack_free(targets);
    }
    return connections;
}

quint32 OutputLink::bufferFrames() const {
    return jack_get_buffer_size(client);
}

quint32 OutputLink::sampleRate() const {
    return jack_get_sample_rate(client);
}

} // namespace quintavo::jack
