/*
 * Finds MIDI kits on ALSA and JACK, lists them for choosers and listens to the one the user chose.
 * Listing runs only while a name is chosen or a chooser is shown: refresh starts a one-second
 * poll, rebuilds names with portOf as its parallel list, and drops every system once neither
 * holds. Incoming bytes arrive on RtMidi's or JACK's thread, are stamped and posted into queue,
 * and the queue's sink turns them into notePlayed and pedalMoved signals. close stops the
 * listeners first, then delivers what is already queued before clearing openName.
 */
#include "MidiInput.h"

#include "JackMidiClient.h"
#include "platform/Console.h"

#include <QEvent>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace quintavo {

namespace {

// RtMidi reports problems through this instead of throwing or printing.
void quietErrors(RtMidiError::Type type, const std::string& text, void*) {
    // Warnings and an empty device list are ordinary while polling and are dropped; any other
    // error goes to the console.
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING || type == RtMidiError::NO_DEVICES_FOUND)
        return;
    consoleLine(QStringLiteral("❌ MIDI input: %1").arg(QString::fromStdString(text)));
}

QByteArray jackServerName() {
    // The JACK server name comes from JACK_DEFAULT_SERVER, or "default" when that is unset or
    // empty.
    const QByteArray server = qgetenv("JACK_DEFAULT_SERVER");
    return server.isEmpty() ? QByteArrayLiteral("default") : server;
}

// Without the sequencer device ALSA has nothing to list (and its library
// would say so on stderr).
bool alsaSequencerIsThere() {
    return QFileInfo::exists(QStringLiteral("/dev/snd/seq"));
}

// Creating the client yields null instead of throwing; queueSize is RtMidi's input queue length,
// 100 here for listing and 1024 where a port is opened.
std::unique_ptr<RtMidiIn> makeAlsaClient(const QString& name, unsigned int queueSize = 100) {
    try {
        auto client = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, name.toStdString(), queueSize);
        client->setErrorCallback(quietErrors);
        return client;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

} // namespace

MidiInput::MidiInput(Systems systems, QObject* parent)
    : QObject(parent), useAlsa(systems != Systems::jackOnly), useJack(systems != Systems::alsaOnly) {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    // ALSA is dropped when the RtMidi in use was built without it.
    if (std::find(apis.begin(), apis.end(), RtMidi::LINUX_ALSA) == apis.end())
        useAlsa = false;
    // The sink tells pedal moves from notes by the pedal flag and emits the matching signal.
    queue.setSink([this](const PlayedNote& note) {
        if (note.pedal)
            emit pedalMoved(note.velocity, note.stampNanoseconds);
        else
            emit notePlayed(note.note, note.velocity, note.stampNanoseconds);
    });
    queue.watch();
    // Polls every second while listing; refresh starts the timer and letGoOfSystems stops it.
    poll.setInterval(1000);
    connect(&poll, &QTimer::timeout, this, &MidiInput::refresh);
}

MidiInput::~MidiInput() {
    // Before the queue goes: the systems' threads post into it.
    letGoOfSystems();
}

QString MidiInput::clientName() {
    return QStringLiteral("Quintavo");
}

bool MidiInput::sameInput(const QString& listed, const QString& wanted) {
    if (listed == wanted)
        return true;
    // Strips a trailing " client:port" pair, so "Kit 20:0" and "Kit 24:0" name the same input
    // after the numbers change; a name that is empty after stripping never matches.
    static const QRegularExpression portNumbers(QStringLiteral(" \\d+:\\d+$"));
    QString a = listed;
    QString b = wanted;
    a.remove(portNumbers);
    b.remove(portNumbers);
    return !a.isEmpty() && a == b;
}

bool MidiInput::needed() const {
    // Systems are held only while an input is chosen or some chooser is on screen.
    return !chosenName.isEmpty() || !shownChoosers.isEmpty();
}

bool MidiInput::isLooking() const {
    return alsaLister != nullptr || jack != nullptr;
}

void MidiInput::listWhileShown(QObject* chooser) {
    // The chooser's show and hide events drive listing through eventFilter.
    chooser->installEventFilter(this);
    // Not a refresh: that would tell the chooser being destroyed of a new list.
    connect(chooser, &QObject::destroyed, this, [this](QObject* gone) {
        if (shownChoosers.remove(gone) && !needed())
            letGoOfSystems();
    });
}

bool MidiInput::eventFilter(QObject* watched, QEvent* event) {
    // The contains check keeps a repeated show from adding or refreshing again.
    if (event->type() == QEvent::Show && !shownChoosers.contains(watched)) {
        shownChoosers.insert(watched);
        refresh();
    } else if (event->type() == QEvent::Hide && shownChoosers.remove(watched)) {
        refresh();
    }
    // Returns false, so the chooser still receives its show and hide events.
    return false;
}

void MidiInput::letGoOfSystems() {
    // Closes the open input first, then drops the listing client, the JACK client and its ports,
    // and the remembered refusal.
    close();
    alsaLister.reset();
    jack.reset();
    jackPorts.clear();
    refusedSocket.reset();
    poll.stop();
}

void MidiInput::refreshJack() {
    const QByteArray server = jackServerName();
    // A client whose server went away, or whose server name no longer matches the environment, is
    // dropped together with its ports, closing first if it was listening.
    if (jack && (jack->serverWentAway() || jack->server() != server)) {
        if (jack->serverWentAway())
            consoleLine(QStringLiteral("JACK server %1 went away").arg(QString::fromLocal8Bit(jack->server())));
        if (listeningOnJack)
            close();
        jack.reset();
        jackPorts.clear();
    }
    if (!jack) {
        // Whether a server can be there is seen from its socket file rather
        // than by connecting: libjack prints three lines on stderr for every
        // failed connection. A file left by a server that was killed refuses
        // us once, and is not tried again until a server makes it anew.
        struct stat file {};
        // The socket path is built from the server name and the user id.
        const QByteArray path = "/dev/shm/jack_" + server + '_' + QByteArray::number(::getuid()) + "_0";
        // No socket file means no server, and any remembered refusal is forgotten.
        if (::stat(path.constData(), &file) != 0) {
            refusedSocket.reset();
            return;
        }
        // The file is identified by device, inode and change time, so a file the server makes anew
        // differs from the one that refused.
        const SocketFile seen{static_cast<quint64>(file.st_dev), static_cast<quint64>(file.st_ino),
                              static_cast<qint64>(file.st_ctim.tv_sec) * 1'000'000'000 + file.st_ctim.tv_nsec};
        if (refusedSocket == seen)
            return;
        jack = JackMidiClient::open(server, clientName(), queue);
        if (!jack) {
            refusedSocket = seen;
            return;
        }
        refusedSocket.reset();
    }
    // Ports are re-read only when the client reports a change; jackListingCount counts those
    // listings.
    if (jack->takePortsChanged()) {
        jackPorts = jack->kitPorts();
        ++jackListingCount;
    }
}

void MidiInput::refresh() {
    if (!needed()) {
        if (isLooking())
            letGoOfSystems();
        return;
    }
    if (!poll.isActive())
        poll.start();
    QStringList found;
    std::vector<Port> ports;
    QSet<QString> seen;
    if (useAlsa) {
        // Without the sequencer device the lister is dropped; it is made again once the device is
        // back.
        if (!alsaSequencerIsThere())
            alsaLister.reset();
        else if (!alsaLister)
            alsaLister = makeAlsaClient(clientName() + QStringLiteral(" list"));
        if (alsaLister) {
            const unsigned int count = alsaLister->getPortCount();
            for (unsigned int port = 0; port < count; ++port) {
                QString name = QString::fromStdString(alsaLister->getPortName(port));
                // Our own ports are not kits.
                if (name.isEmpty() || name.startsWith(clientName()))
                    continue;
                // When two ALSA ports share a name, the later one gets " (ALSA)".
                if (seen.contains(name))
                    name += QStringLiteral(" (ALSA)");
                seen.insert(name);
                found.append(name);
                // portOf[i] tells how to open names[i]: an ALSA port index or a JACK port name.
                ports.push_back({false, port, {}});
            }
        }
    }
    if (useJack) {
        refreshJack();
        for (const QString& port : std::as_const(jackPorts)) {
            // A kit bridged from ALSA shows under both systems.
            const QString name = seen.contains(port) ? port + QStringLiteral(" (JACK)") : port;
            seen.insert(name);
            found.append(name);
            ports.push_back({true, 0, port});
        }
    }
    portOf = std::move(ports);
    // inputsChanged is emitted only when the list of names differs from the last one.
    const bool changed = found != names;
    names = std::move(found);
    // An open input missing from the new list is closed, and openMatching below may reopen it
    // under a changed name.
    if (!openName.isEmpty() && !seen.contains(openName)) {
        consoleLine(QStringLiteral("MIDI input gone: %1").arg(openName));
        close();
    }
    if (openName.isEmpty())
        openMatching();
    if (changed)
        emit inputsChanged(names);
}

void MidiInput::choose(const QString& name) {
    // Choosing the same name again does nothing, unless it is chosen but not open, in which case
    // opening is tried again.
    if (name == chosenName && (name.isEmpty() || !openName.isEmpty()))
        return;
    chosenName = name;
    close();
    refresh();
}

void MidiInput::openMatching() {
    if (chosenName.isEmpty() || !openName.isEmpty())
        return;
    // The first listed name that sameInput matches is opened; if that fails, later matches are not
    // tried.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!sameInput(names[i], chosenName))
            continue;
        const Port& port = portOf[static_cast<std::size_t>(i)];
        if (port.jack) {
            if (!jack || !jack->listenTo(port.jackPort)) {
                consoleLine(QStringLiteral("❌ MIDI input %1 could not be opened").arg(names[i]));
                return;
            }
            listeningOnJack = true;
        } else {
            try {
                // A separate ALSA client with a larger queue, delivering on RtMidi's thread into
                // queue.
                auto input = makeAlsaClient(clientName(), 1024);
                if (!input)
                    return;
                // Only notes matter: no system-exclusive, timing clock or active sensing.
                input->ignoreTypes(true, true, true);
                input->setCallback(&MidiInput::receive, &queue);
                input->openPort(port.alsaPort, QStringLiteral("Kit In").toStdString());
                if (!input->isPortOpen())
                    return;
                alsaListening = std::move(input);
            } catch (const RtMidiError& error) {
                consoleLine(QStringLiteral("❌ MIDI input %1 could not be opened: %2")
                                .arg(names[i], QString::fromStdString(error.getMessage())));
                return;
            }
        }
        // openName is set only once a port is open.
        openName = names[i];
        consoleLine(QStringLiteral("MIDI input: %1").arg(openName));
        emit connectionChanged(openName);
        return;
    }
}

void MidiInput::close() {
    if (alsaListening) {
        // The callback is cancelled before the port is closed and the client freed.
        alsaListening->cancelCallback();
        alsaListening->closePort();
        alsaListening.reset();
    }
    if (listeningOnJack) {
        // A client whose server went away is not called: JackMidiClient knows.
        if (jack)
            jack->stopListening();
        listeningOnJack = false;
    }
    // With nothing open, no connectionChanged is emitted.
    if (openName.isEmpty())
        return;
    // Notes already queued still belong to the kit that played them.
    queue.deliverPending();
    openName.clear();
    emit connectionChanged(openName);
}

void MidiInput::receive(double, std::vector<unsigned char>* message, void* context) {
    // RtMidi's thread: stamp first, then only look at bytes and post.
    const qint64 stamp = PlayedNoteQueue::steadyNanoseconds();
    // context is the queue handed to setCallback; the raw bytes go to postNoteOn together with the
    // stamp.
    if (message != nullptr)
        static_cast<PlayedNoteQueue*>(context)->postNoteOn(message->data(), message->size(), stamp);
}

} // namespace quintavo
