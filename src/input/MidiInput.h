#pragma once

#include "input/PlayedNoteQueue.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class RtMidiIn;

namespace quintavo {

class JackMidiClient;

// The drummer's kit as a MIDI input, over the ALSA sequencer (through RtMidi)
// and JACK (through libjack, see JackMidiClient). Nothing is opened until it
// is needed: while no input is chosen and no chooser is shown, the input is
// no client of either system (a JACK client alone maps a hundred megabytes of
// the server's shared memory). Once needed, the list of inputs is looked at
// on the main thread at most once per poll interval, so a kit plugged in
// later appears without a restart, and the chosen input is opened as soon as
// it is there (again after it was unplugged, or after its JACK server was
// restarted). JACK's list is only read again after a port came or went.
// The system's thread stamps each note-on with the steady clock and posts
// it to a PlayedNoteQueue, which hands it to the main thread as notePlayed.
// Everything else runs on the main thread.
class MidiInput : public QObject {
    Q_OBJECT

public:
    // Which MIDI systems to look at: the program uses both, a test one.
    enum class Systems { alsaAndJack, alsaOnly, jackOnly };

    explicit MidiInput(Systems systems = Systems::alsaAndJack, QObject* parent = nullptr);
    ~MidiInput() override;

    // The inputs found at the last look, by the names the chooser shows.
    QStringList inputs() const { return names; }
    // Looks at the system's inputs now (the poll does it every second) when
    // an input is chosen or shown; lets go of both systems otherwise.
    void refresh();

    // The input to listen to (empty: none). Opened now if it is there, else
    // as soon as it appears.
    void choose(const QString& name);
    QString chosen() const { return chosenName; }
    // The name of the input being listened to; empty when none is open.
    QString openInput() const { return openName; }

    // Keeps the list of inputs up to date while `chooser` (the settings'
    // kit section, a widget) is shown, whether or not an input is chosen.
    void listWhileShown(QObject* chooser);
    // Whether the input is a client of a MIDI system at all now.
    bool isLooking() const;
    // How many times JACK's list of ports was read (it is read again only
    // after a port came or went).
    quint64 jackListings() const { return jackListingCount; }

    // How often the list is looked at; tests make it short.
    void setPollInterval(int milliseconds) { poll.setInterval(milliseconds); }

    // The name under which our own input port appears to other programs.
    static QString clientName();

    // Whether two names are the same input: ALSA adds "client:port" numbers
    // that can change when a kit is plugged in again.
    static bool sameInput(const QString& listed, const QString& wanted);

signals:
    void inputsChanged(const QStringList& inputs);
    void connectionChanged(const QString& openInput);
    void notePlayed(int note, int velocity, qint64 stampNanoseconds);
    // The hi-hat pedal's position (controller 4): 0 up … 127 down.
    void pedalMoved(int value, qint64 stampNanoseconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Port {
        bool jack = false;
        unsigned int alsaPort = 0;
        QString jackPort;
    };
    // A JACK server's socket file as last seen: the server that refused us
    // under it is not asked again until it changes.
    struct SocketFile {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 changedNanoseconds = 0;
        bool operator==(const SocketFile&) const = default;
    };
    bool needed() const;
    void letGoOfSystems();
    void refreshJack();
    void openMatching();
    void close();
    static void receive(double deltaSeconds, std::vector<unsigned char>* message, void* context);

    bool useAlsa;
    bool useJack;
    std::unique_ptr<RtMidiIn> alsaLister;
    std::unique_ptr<JackMidiClient> jack;
    std::optional<SocketFile> refusedSocket;
    QStringList jackPorts;
    quint64 jackListingCount = 0;
    QSet<QObject*> shownChoosers;
    QStringList names;
    std::vector<Port> portOf; // per name
    QString chosenName;
    QString openName;
    std::unique_ptr<RtMidiIn> alsaListening;
    bool listeningOnJack = false;
    PlayedNoteQueue queue;
    QTimer poll;
};

} // namespace quintavo
