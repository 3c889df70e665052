#include "MidiInput.h"

#include "platform/Console.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <unistd.h>

namespace quintavo {

namespace {

qint64 steadyNanoseconds() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// RtMidi reports problems through this instead of throwing or printing; a
// missing server (no JACK running) is the normal case and stays quiet.
void quietErrors(RtMidiError::Type type, const std::string& text, void*) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING || type == RtMidiError::NO_DEVICES_FOUND)
        return;
    consoleLine(QStringLiteral("❌ MIDI input: %1").arg(QString::fromStdString(text)));
}

// Whether a JACK server can be reached, seen from its socket rather than by
// connecting: libjack prints three lines on stderr for every failed
// connection, and the list is looked at every second.
QByteArray jackServerName() {
    const QByteArray server = qgetenv("JACK_DEFAULT_SERVER");
    return server.isEmpty() ? QByteArrayLiteral("default") : server;
}

bool jackServerIsThere(const QByteArray& server) {
    return QFileInfo::exists(QStringLiteral("/dev/shm/jack_%1_%2_0").arg(QString::fromLocal8Bit(server)).arg(::getuid()));
}

// libjack crashes when a client whose server has gone away is closed, so
// such a client is let go without closing: a few bytes per lost server.
void abandon(std::unique_ptr<RtMidiIn>& client) {
    static_cast<void>(client.release());
}

// Without the sequencer device ALSA has nothing to list (and its library
// would say so on stderr).
bool alsaSequencerIsThere() {
    return QFileInfo::exists(QStringLiteral("/dev/snd/seq"));
}

std::unique_ptr<RtMidiIn> makeLister(RtMidi::Api api) {
    try {
        auto lister = std::make_unique<RtMidiIn>(api, (MidiInput::clientName() + QStringLiteral(" list")).toStdString());
        lister->setErrorCallback(quietErrors);
        return lister;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

QString apiLabel(RtMidi::Api api) {
    return api == RtMidi::UNIX_JACK ? QStringLiteral("JACK") : QStringLiteral("ALSA");
}

} // namespace

struct MidiInput::Source {
    RtMidi::Api api;
    std::unique_ptr<RtMidiIn> lister;
    QByteArray listerServer; // the JACK server the lister is a client of
};

MidiInput::MidiInput(Systems systems, QObject* parent) : QObject(parent) {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (const RtMidi::Api api : apis) {
        const bool wanted = (api == RtMidi::LINUX_ALSA && systems != Systems::jackOnly) ||
                            (api == RtMidi::UNIX_JACK && systems != Systems::alsaOnly);
        if (wanted)
            sources.push_back(std::make_unique<Source>(Source{api, nullptr, {}}));
    }
    queue.setSink([this](const PlayedNote& note) { emit notePlayed(note.note, note.velocity, note.stampNanoseconds); });
    queue.watch();
    poll.setInterval(1000);
    connect(&poll, &QTimer::timeout, this, &MidiInput::refresh);
    poll.start();
    refresh();
}

MidiInput::~MidiInput() {
    close();
    for (const std::unique_ptr<Source>& source : sources)
        if (source->lister && source->api == RtMidi::UNIX_JACK && !jackServerIsThere(source->listerServer))
            abandon(source->lister);
}

QString MidiInput::clientName() {
    return QStringLiteral("Quintavo");
}

bool MidiInput::sameInput(const QString& listed, const QString& wanted) {
    if (listed == wanted)
        return true;
    static const QRegularExpression portNumbers(QStringLiteral(" \\d+:\\d+$"));
    QString a = listed;
    QString b = wanted;
    a.remove(portNumbers);
    b.remove(portNumbers);
    return !a.isEmpty() && a == b;
}

void MidiInput::refresh() {
    QStringList found;
    std::vector<std::pair<int, unsigned int>> ports;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        Source& source = *sources[s];
        const bool jack = source.api == RtMidi::UNIX_JACK;
        if (jack && source.lister && source.listerServer != jackServerName()) {
            if (jackServerIsThere(source.listerServer))
                source.lister.reset();
            else
                abandon(source.lister);
        }
        const bool there = jack ? jackServerIsThere(jackServerName()) : alsaSequencerIsThere();
        // A lister whose JACK server went away is not reused: its client is dead.
        if (!there) {
            if (jack)
                abandon(source.lister);
            else
                source.lister.reset();
            continue;
        }
        if (!source.lister) {
            source.lister = makeLister(source.api);
            source.listerServer = jack ? jackServerName() : QByteArray();
        }
        if (!source.lister)
            continue;
        RtMidiIn& lister = *source.lister;
        const unsigned int count = lister.getPortCount();
        for (unsigned int port = 0; port < count; ++port) {
            QString name = QString::fromStdString(lister.getPortName(port));
            // Our own ports are not kits.
            if (name.isEmpty() || name.startsWith(clientName()))
                continue;
            if (found.contains(name))
                name += QStringLiteral(" (%1)").arg(apiLabel(sources[s]->api));
            found.append(name);
            ports.emplace_back(static_cast<int>(s), port);
        }
    }
    portOf = std::move(ports);
    const bool changed = found != names;
    names = found;
    if (!openName.isEmpty() && !names.contains(openName)) {
        consoleLine(QStringLiteral("MIDI input gone: %1").arg(openName));
        close();
    }
    if (openName.isEmpty())
        openMatching();
    if (changed)
        emit inputsChanged(names);
}

void MidiInput::choose(const QString& name) {
    if (name == chosenName && (name.isEmpty() || !openName.isEmpty()))
        return;
    chosenName = name;
    close();
    refresh();
    openMatching();
}

void MidiInput::openMatching() {
    if (chosenName.isEmpty() || !openName.isEmpty())
        return;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!sameInput(names[i], chosenName))
            continue;
        const auto [sourceIndex, port] = portOf[static_cast<std::size_t>(i)];
        const RtMidi::Api api = sources[static_cast<std::size_t>(sourceIndex)]->api;
        try {
            auto input = std::make_unique<RtMidiIn>(api, clientName().toStdString(), 1024);
            input->setErrorCallback(quietErrors);
            // Only notes matter: no system-exclusive, timing clock or active sensing.
            input->ignoreTypes(true, true, true);
            input->setCallback(&MidiInput::receive, &queue);
            input->openPort(port, QStringLiteral("Kit In").toStdString());
            if (!input->isPortOpen())
                return;
            listening = std::move(input);
            listeningServer = api == RtMidi::UNIX_JACK ? jackServerName() : QByteArray();
        } catch (const RtMidiError& error) {
            consoleLine(QStringLiteral("❌ MIDI input %1 could not be opened: %2")
                            .arg(names[i], QString::fromStdString(error.getMessage())));
            return;
        }
        openName = names[i];
        consoleLine(QStringLiteral("MIDI input: %1").arg(openName));
        emit connectionChanged(openName);
        return;
    }
}

void MidiInput::close() {
    if (!listening)
        return;
    listening->cancelCallback();
    if (!listeningServer.isEmpty() && !jackServerIsThere(listeningServer)) {
        abandon(listening);
    } else {
        listening->closePort();
        listening.reset();
    }
    // Notes already queued still belong to the kit that played them.
    queue.deliverPending();
    openName.clear();
    emit connectionChanged(openName);
}

void MidiInput::receive(double, std::vector<unsigned char>* message, void* context) {
    // RtMidi's thread: stamp first, then only look at bytes and post.
    const qint64 stamp = steadyNanoseconds();
    if (message == nullptr || message->size() < 3)
        return;
    const unsigned char status = (*message)[0];
    const unsigned char velocity = (*message)[2];
    if ((status & 0xF0) != 0x90 || velocity == 0)
        return;
    static_cast<PlayedNoteQueue*>(context)->post({static_cast<quint8>((*message)[1] & 0x7F),
                                                  static_cast<quint8>(velocity & 0x7F), stamp});
}

} // namespace quintavo
