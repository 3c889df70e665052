#pragma once

#include "input/PlayedNoteQueue.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class RtMidiIn;

namespace quintavo {

// The drummer's kit as a MIDI input, through RtMidi over the ALSA sequencer
// and JACK. The list of inputs is polled on the main thread, so a kit plugged
// in later appears without a restart, and the chosen input is opened as soon
// as it is there (again after it was unplugged). RtMidi calls back on its
// own thread; the callback stamps each note-on with the steady clock and
// posts it to a PlayedNoteQueue, which hands it to the main thread as
// notePlayed. Everything but the callback runs on the main thread.
class MidiInput : public QObject {
    Q_OBJECT

public:
    // Which MIDI systems to look at: the program uses both, a test one.
    enum class Systems { alsaAndJack, alsaOnly, jackOnly };

    explicit MidiInput(Systems systems = Systems::alsaAndJack, QObject* parent = nullptr);
    ~MidiInput() override;

    // The inputs found at the last look, by the names the chooser shows.
    QStringList inputs() const { return names; }
    // Looks at the system's inputs now (the poll does it every second).
    void refresh();

    // The input to listen to (empty: none). Opened now if it is there, else
    // as soon as it appears.
    void choose(const QString& name);
    QString chosen() const { return chosenName; }
    // The name of the input being listened to; empty when none is open.
    QString openInput() const { return openName; }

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

private:
    struct Source;
    void openMatching();
    void close();
    static void receive(double deltaSeconds, std::vector<unsigned char>* message, void* context);

    std::vector<std::unique_ptr<Source>> sources; // one lister per RtMidi API
    QStringList names;
    std::vector<std::pair<int, unsigned int>> portOf; // per name: source index, port number
    QString chosenName;
    QString openName;
    std::unique_ptr<RtMidiIn> listening;
    QByteArray listeningServer; // its JACK server; empty for ALSA
    PlayedNoteQueue queue;
    QTimer poll;
};

} // namespace quintavo
