#include "JackDummyServer.h"

#include "catalogue/DataStore.h"
#include "input/InputSettings.h"
#include "input/MidiInput.h"
#include "practice/PatternFile.h"
#include "practice/PlayAlong.h"
#include "platform/KeyValueStore.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <rtmidi/RtMidi.h>

#include <array>
#include <atomic>
#include <chrono>
#include <unistd.h>
#include <functional>

namespace quintavo {
namespace {

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Turns the event loop until the condition holds; the bound only guards
// against a hang.
bool processEventsUntil(const std::function<bool()>& condition, int hangGuardMilliseconds = 15'000) {
    return test::waitUntil(condition, hangGuardMilliseconds);
}

// A kit as a JACK client: one MIDI output port that plays the notes the
// test releases, each at the start of the next cycle, noting when it went.
class JackKit {
public:
    static constexpr std::size_t capacity = 64;

    explicit JackKit(const char* clientName) {
        processEventsUntil([&] {
            client = jack_client_open(clientName, JackNoStartServer, nullptr);
            return client != nullptr;
        });
        if (client == nullptr)
            return;
        port = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client, &JackKit::process, this);
        jack_activate(client);
    }
    ~JackKit() { unplug(); }

    bool isPlugged() const { return client != nullptr; }
    // Forgets a client whose server was killed: libjack cannot close it.
    void abandon() { client = nullptr; }

    void unplug() {
        if (client == nullptr)
            return;
        jack_deactivate(client);
        jack_client_close(client);
        client = nullptr;
    }

    // Queues a note-on; returns its index.
    std::size_t strike(quint8 note, quint8 velocity) { return send({0x99, note, velocity}); }
    // Queues the hi-hat pedal's position (controller 4).
    std::size_t pedal(quint8 position) { return send({0xB9, 4, position}); }
    qint64 sentAt(std::size_t index) const { return sent[index].load(std::memory_order_acquire); }

private:
    std::size_t send(std::array<unsigned char, 3> message) {
        const std::size_t index = released.load();
        notes[index] = message;
        released.store(index + 1, std::memory_order_release);
        return index;
    }

    static int process(jack_nframes_t frames, void* context) {
        auto* kit = static_cast<JackKit*>(context);
        void* buffer = jack_port_get_buffer(kit->port, frames);
        jack_midi_clear_buffer(buffer);
        const std::size_t until = kit->released.load(std::memory_order_acquire);
        for (std::size_t i = kit->played; i < until; ++i) {
            kit->sent[i].store(steadyNanoseconds(), std::memory_order_release);
            jack_midi_event_write(buffer, 0, kit->notes[i].data(), kit->notes[i].size());
        }
        kit->played = until;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::array<std::array<unsigned char, 3>, capacity> notes{};
    std::array<std::atomic<qint64>, capacity> sent{};
    std::atomic<std::size_t> released{0};
    std::size_t played = 0;
};

// A chooser on screen (the settings' kit section): the input lists what
// there is while it is shown, with or without a chosen kit.
std::unique_ptr<QObject> shownChooser(MidiInput& input) {
    auto chooser = std::make_unique<QObject>();
    input.listWhileShown(chooser.get());
    QEvent show(QEvent::Show);
    QCoreApplication::sendEvent(chooser.get(), &show);
    return chooser;
}

struct Received {
    int note;
    int velocity;
    qint64 stamp;
};

class MidiInputOverJack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        input = std::make_unique<MidiInput>(MidiInput::Systems::jackOnly);
        input->setPollInterval(50);
        QObject::connect(input.get(), &MidiInput::notePlayed, [this](int note, int velocity, qint64 stamp) {
            received.push_back({note, velocity, stamp});
        });
    }

    bool openedAs(const QString& name) {
        return processEventsUntil([&] { return input->openInput() == name; });
    }

    // Periods of 1024 frames (21 ms): with shorter ones a loaded machine
    // makes the non-real-time dummy server miss cycles, and a MIDI event in
    // a missed cycle is gone, whoever listens.
    test::JackDummyServer server{2, 1024};
    std::unique_ptr<MidiInput> input;
    std::vector<Received> received;
};

TEST_F(MidiInputOverJack, StrokesReachTheInputInOrderStampedAfterTheyWereSent) {
    JackKit kit("kit");
    ASSERT_TRUE(kit.isPlugged());
    const auto chooser = shownChooser(*input);
    ASSERT_TRUE(processEventsUntil([&] { return input->inputs().contains(QStringLiteral("kit:out")); }));
    input->choose(QStringLiteral("kit:out"));
    ASSERT_TRUE(openedAs(QStringLiteral("kit:out")));

    const std::vector<std::pair<quint8, quint8>> strokes{{38, 90}, {42, 60}, {36, 127}, {44, 1}};
    for (const auto& [note, velocity] : strokes) {
        const std::size_t before = received.size();
        const std::size_t index = kit.strike(note, velocity);
        ASSERT_TRUE(processEventsUntil([&] { return received.size() > before; }));
        const Received& got = received.back();
        EXPECT_EQ(got.note, note);
        EXPECT_EQ(got.velocity, velocity);
        EXPECT_GE(got.stamp, kit.sentAt(index)) << "stamped before the kit sent it";
        EXPECT_LE(got.stamp, steadyNanoseconds());
    }
    EXPECT_EQ(received.size(), strokes.size());
}

TEST_F(MidiInputOverJack, AKitPluggedInLaterIsOpenedAndReopenedAfterUnplugging) {
    input->choose(QStringLiteral("latekit:out"));
    EXPECT_TRUE(input->openInput().isEmpty());
    {
        JackKit kit("latekit");
        ASSERT_TRUE(kit.isPlugged());
        ASSERT_TRUE(openedAs(QStringLiteral("latekit:out")));
        kit.strike(38, 100);
        ASSERT_TRUE(processEventsUntil([&] { return received.size() == 1; }));
        kit.unplug();
        ASSERT_TRUE(processEventsUntil([&] { return input->openInput().isEmpty(); }));
    }
    JackKit again("latekit");
    ASSERT_TRUE(again.isPlugged());
    ASSERT_TRUE(openedAs(QStringLiteral("latekit:out")));
    again.strike(40, 100);
    ASSERT_TRUE(processEventsUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.back().note, 40);
}

// Stopping the JACK server under an open input (the user quits JACK) closes
// the input and empties the list; libjack crashes when a client of a vanished
// server is closed, so the input lets such clients go instead.
TEST_F(MidiInputOverJack, AServerThatGoesAwayClosesTheInputAndEmptiesTheList) {
    JackKit kit("kit");
    ASSERT_TRUE(kit.isPlugged());
    const auto chooser = shownChooser(*input);
    ASSERT_TRUE(processEventsUntil([&] { return input->inputs().contains(QStringLiteral("kit:out")); }));
    input->choose(QStringLiteral("kit:out"));
    ASSERT_TRUE(openedAs(QStringLiteral("kit:out")));
    server.stop();
    kit.unplug();
    ASSERT_TRUE(processEventsUntil([&] { return input->inputs().isEmpty() && input->openInput().isEmpty(); }));
    input.reset();
}

// The kit input's own server is killed under it and started again under the
// same name (a JACK crash and its restart): the input says it is closed, never
// calls into the client of the dead server (libjack crashed when it
// unregistered its port there), and opens the kit again on the new server.
TEST_F(MidiInputOverJack, AServerKilledAndStartedAgainIsReconnectedTo) {
    std::vector<QString> connections;
    QObject::connect(input.get(), &MidiInput::connectionChanged,
                     [&](const QString& open) { connections.push_back(open); });
    {
        JackKit kit("kit");
        ASSERT_TRUE(kit.isPlugged());
        input->choose(QStringLiteral("kit:out"));
        ASSERT_TRUE(openedAs(QStringLiteral("kit:out")));
        server.crash();
        ASSERT_TRUE(processEventsUntil([&] { return input->openInput().isEmpty(); }));
        EXPECT_TRUE(input->inputs().isEmpty());
        // The kit's own client is as dead as ours: let go, like the input does.
        kit.abandon();
    }
    ASSERT_EQ(server.restart(), QString());
    JackKit kit("kit");
    ASSERT_TRUE(kit.isPlugged());
    ASSERT_TRUE(openedAs(QStringLiteral("kit:out")));
    kit.strike(42, 80);
    ASSERT_TRUE(processEventsUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.back().note, 42);
    EXPECT_EQ(connections,
              (std::vector<QString>{QStringLiteral("kit:out"), QString(), QStringLiteral("kit:out")}));
    input->choose(QString());
    EXPECT_FALSE(input->isLooking());
}

// The JACK list is read again only when a port comes or goes: an idle
// window with a client of thousands of ports must not list them every
// second.
TEST_F(MidiInputOverJack, ThePortListIsReadAgainOnlyAfterAPortCameOrWent) {
    input->choose(QStringLiteral("second:out"));
    JackKit kit("first");
    ASSERT_TRUE(kit.isPlugged());
    ASSERT_TRUE(processEventsUntil([&] { return input->inputs().contains(QStringLiteral("first:out")); }));
    const quint64 listed = input->jackListings();
    for (int look = 0; look < 20; ++look)
        input->refresh();
    EXPECT_EQ(input->jackListings(), listed);
    JackKit second("second");
    ASSERT_TRUE(second.isPlugged());
    ASSERT_TRUE(openedAs(QStringLiteral("second:out")));
    EXPECT_GT(input->jackListings(), listed);
}

// Nothing of JACK or ALSA is opened while no kit is chosen and no chooser
// is shown: a JACK client alone maps a hundred megabytes.
TEST_F(MidiInputOverJack, NothingIsOpenedUntilAKitIsChosenOrTheChooserShown) {
    JackKit kit("kit");
    ASSERT_TRUE(kit.isPlugged());
    for (int look = 0; look < 3; ++look)
        input->refresh();
    EXPECT_FALSE(input->isLooking());
    EXPECT_TRUE(input->inputs().isEmpty());

    auto chooser = std::make_unique<QObject>();
    input->listWhileShown(chooser.get());
    EXPECT_FALSE(input->isLooking()) << "made but not shown";
    QEvent show(QEvent::Show);
    QCoreApplication::sendEvent(chooser.get(), &show);
    EXPECT_TRUE(input->isLooking());
    ASSERT_TRUE(processEventsUntil([&] { return input->inputs().contains(QStringLiteral("kit:out")); }));
    QEvent hide(QEvent::Hide);
    QCoreApplication::sendEvent(chooser.get(), &hide);
    EXPECT_FALSE(input->isLooking());

    input->choose(QStringLiteral("kit:out"));
    ASSERT_TRUE(openedAs(QStringLiteral("kit:out")));
    QCoreApplication::sendEvent(chooser.get(), &show);
    chooser.reset();
    EXPECT_TRUE(input->isLooking()) << "the chosen kit still listens";
    input->choose(QString());
    EXPECT_FALSE(input->isLooking());
}

// The socket file of a server that was killed is left behind; libjack prints
// its complaints for every connection it refuses. One try per file, not one
// per poll.
TEST(MidiInputJackSocket, AFileLeftByADeadServerIsTriedOnce) {
    const QByteArray name = "quintavo-test-stale-" + QByteArray::number(QCoreApplication::applicationPid());
    QFile socket(QStringLiteral("/dev/shm/jack_%1_%2_0").arg(QString::fromUtf8(name)).arg(::getuid()));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    const QByteArray saved = qgetenv("JACK_DEFAULT_SERVER");
    qputenv("JACK_DEFAULT_SERVER", name);
    static std::atomic<int> complaints{0};
    complaints = 0;
    jack_set_error_function([](const char*) { ++complaints; });
    {
        MidiInput input(MidiInput::Systems::jackOnly);
        input.choose(QStringLiteral("kit:out"));
        const int afterFirstLook = complaints.load();
        EXPECT_GT(afterFirstLook, 0) << "libjack was not asked at all";
        for (int look = 0; look < 5; ++look)
            input.refresh();
        EXPECT_EQ(complaints.load(), afterFirstLook);
        EXPECT_TRUE(input.openInput().isEmpty());
    }
    jack_set_error_function([](const char*) {});
    qputenv("JACK_DEFAULT_SERVER", saved);
    socket.remove();
}

// The live path end to end: the kit plays the lesson's strokes into the
// input as the file would be heard, and the scorer judges every one a hit.
TEST_F(MidiInputOverJack, PlayingAlongScoresTheKitsStrokes) {
    QTemporaryDir folder;
    KeyValueStore settings(folder.filePath(QStringLiteral("settings.json")));
    InputSettings::registerDefaults(settings);
    // The widest window: the test machine's scheduling must not turn a
    // stroke sent on its note into an extra.
    settings.setInteger(InputSettings::windowKey, InputSettings::largestWindowMs);
    JackKit kit("playalong");
    ASSERT_TRUE(kit.isPlugged());
    input->choose(QStringLiteral("playalong:out"));
    ASSERT_TRUE(openedAs(QStringLiteral("playalong:out")));

    const Pattern* groove = nullptr;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (groove == nullptr && PatternFile::lessonBeats(pattern) == 4)
                    groove = &pattern;
    ASSERT_NE(groove, nullptr);
    constexpr qint64 tempo = 200;
    const QByteArray file = PatternFile::lesson(*groove, false, tempo);
    const auto strokes = PracticeFileStrokes::read(file, 4, false);
    ASSERT_TRUE(strokes);

    PlayAlong playAlong(input.get(), settings, steadyNanoseconds);
    std::vector<StrokeMark> marks;
    QObject::connect(&playAlong, &PlayAlong::strokeJudged,
                     [&](KitPiece, StrokeMark mark, qint64) { marks.push_back(mark); });
    const qint64 start = steadyNanoseconds() + 100'000'000;
    playAlong.start(file, 4, false, tempo, start);
    const auto generalMidi = [](KitPiece piece) {
        return std::array<quint8, allKitPieces.size()>{36, 38, 37, 42, 44, 48, 43, 51, 53, 49}[static_cast<int>(piece)];
    };
    // The pedal stays up: every hi-hat stroke is open. Each stroke at its
    // written velocity, give or take one, so the kit has dynamics.
    kit.pedal(0);
    std::size_t sentCount = 0;
    int closedHats = 0;
    for (const auto& stroke : strokes->strokes) {
        if (stroke.tick >= strokes->barStartTick(1) || sentCount + 1 >= JackKit::capacity)
            break;
        const qint64 due = start + stroke.tick * 60'000'000'000 / (tempo * strokes->ticksPerQuarter);
        processEventsUntil([&] { return steadyNanoseconds() >= due; });
        kit.strike(generalMidi(stroke.piece), static_cast<quint8>(stroke.velocity - sentCount % 2));
        if (writtenHiHatOpening(stroke.piece, stroke.note) == HiHatOpening::closed)
            ++closedHats;
        ++sentCount;
    }
    ASSERT_GT(sentCount, 3u);
    ASSERT_TRUE(processEventsUntil([&] { return marks.size() == sentCount; }));
    for (const StrokeMark mark : marks)
        EXPECT_TRUE(mark == StrokeMark::onTime || mark == StrokeMark::offTime);
    const std::optional<ScoreSummary> summary = playAlong.stop();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->hit(), static_cast<int>(sentCount));
    EXPECT_EQ(summary->extra(), 0);
    // Stamped after they were sent, which was on or after their notes.
    EXPECT_GE(summary->total.meanOffsetMs, 0.0);
    EXPECT_EQ(summary->total.dynamics.expected, static_cast<int>(sentCount));
    EXPECT_EQ(summary->total.dynamics.right, static_cast<int>(sentCount));
    EXPECT_EQ(summary->total.articulation.wrong, closedHats) << "the open pedal made every closed hi-hat open";
    EXPECT_TRUE(summary->notJudged.isEmpty()) << summary->notJudged.join(u'|').toStdString();
}

TEST(MidiInputOverAlsa, StrokesFromASequencerClientReachTheInput) {
    if (!QFile::exists(QStringLiteral("/dev/snd/seq")))
        GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq is missing)";
    RtMidiOut kit(RtMidi::LINUX_ALSA, "quintavo-test-kit");
    kit.openVirtualPort("pads");
    MidiInput input(MidiInput::Systems::alsaOnly);
    input.setPollInterval(50);
    const auto chooser = shownChooser(input);
    QString name;
    ASSERT_TRUE(processEventsUntil([&] {
        for (const QString& listed : input.inputs())
            if (listed.startsWith(QStringLiteral("quintavo-test-kit")))
                name = listed;
        return !name.isEmpty();
    }));
    input.choose(name);
    ASSERT_TRUE(processEventsUntil([&] { return input.openInput() == name; }));
    std::vector<int> notes;
    QObject::connect(&input, &MidiInput::notePlayed, [&](int note, int, qint64) { notes.push_back(note); });
    for (const unsigned char note : {38, 42}) {
        const std::vector<unsigned char> message{0x99, note, 100};
        kit.sendMessage(&message);
    }
    ASSERT_TRUE(processEventsUntil([&] { return notes.size() == 2; }));
    EXPECT_EQ(notes, (std::vector<int>{38, 42}));
}

} // namespace
} // namespace quintavo
