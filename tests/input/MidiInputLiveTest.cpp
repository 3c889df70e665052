#include "JackDummyServer.h"

#include "catalogue/DataStore.h"
#include "input/InputSettings.h"
#include "input/MidiInput.h"
#include "practice/PatternFile.h"
#include "practice/PlayAlong.h"
#include "platform/KeyValueStore.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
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

    void unplug() {
        if (client == nullptr)
            return;
        jack_deactivate(client);
        jack_client_close(client);
        client = nullptr;
    }

    // Queues a note-on; returns its index.
    std::size_t strike(quint8 note, quint8 velocity) {
        const std::size_t index = released.load();
        notes[index] = {note, velocity};
        released.store(index + 1, std::memory_order_release);
        return index;
    }
    qint64 sentAt(std::size_t index) const { return sent[index].load(std::memory_order_acquire); }

private:
    static int process(jack_nframes_t frames, void* context) {
        auto* kit = static_cast<JackKit*>(context);
        void* buffer = jack_port_get_buffer(kit->port, frames);
        jack_midi_clear_buffer(buffer);
        const std::size_t until = kit->released.load(std::memory_order_acquire);
        for (std::size_t i = kit->played; i < until; ++i) {
            const unsigned char message[3] = {0x99, kit->notes[i].first, kit->notes[i].second};
            kit->sent[i].store(steadyNanoseconds(), std::memory_order_release);
            jack_midi_event_write(buffer, 0, message, sizeof message);
        }
        kit->played = until;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::array<std::pair<quint8, quint8>, capacity> notes{};
    std::array<std::atomic<qint64>, capacity> sent{};
    std::atomic<std::size_t> released{0};
    std::size_t played = 0;
};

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

    // Short periods, so that a stroke reaches the input within a few
    // milliseconds of the cycle it was sent in.
    test::JackDummyServer server{2, 256};
    std::unique_ptr<MidiInput> input;
    std::vector<Received> received;
};

TEST_F(MidiInputOverJack, StrokesReachTheInputInOrderStampedAfterTheyWereSent) {
    JackKit kit("kit");
    ASSERT_TRUE(kit.isPlugged());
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
    ASSERT_TRUE(processEventsUntil([&] { return input->inputs().contains(QStringLiteral("kit:out")); }));
    input->choose(QStringLiteral("kit:out"));
    ASSERT_TRUE(openedAs(QStringLiteral("kit:out")));
    server.stop();
    kit.unplug();
    ASSERT_TRUE(processEventsUntil([&] { return input->inputs().isEmpty() && input->openInput().isEmpty(); }));
    input.reset();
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
    std::size_t sentCount = 0;
    for (const auto& stroke : strokes->strokes) {
        if (stroke.tick >= strokes->barStartTick(1) || sentCount >= JackKit::capacity)
            break;
        const qint64 due = start + stroke.tick * 60'000'000'000 / (tempo * strokes->ticksPerQuarter);
        processEventsUntil([&] { return steadyNanoseconds() >= due; });
        kit.strike(generalMidi(stroke.piece), 100);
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
}

TEST(MidiInputOverAlsa, StrokesFromASequencerClientReachTheInput) {
    if (!QFile::exists(QStringLiteral("/dev/snd/seq")))
        GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq is missing)";
    RtMidiOut kit(RtMidi::LINUX_ALSA, "quintavo-test-kit");
    kit.openVirtualPort("pads");
    MidiInput input(MidiInput::Systems::alsaOnly);
    input.setPollInterval(50);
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
