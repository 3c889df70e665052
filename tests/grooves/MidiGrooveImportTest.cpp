/*
 * Builds Standard MIDI Files byte by byte: variable-length delta times, big-endian header fields,
 * note-on and tempo events, and format 1 files with any declared track count. These files are fed
 * to importMidiGroove. The tests check quantising to the grid, choosing a two-bar window, the
 * tempo taken, how each General MIDI drum key maps to a voice, the report of dropped or moved
 * strokes, and the reason given for each refused file.
 */
#include "grooves/GroovePattern.h"
#include "grooves/MidiGrooveImport.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace quintavo;

namespace {

// Standard MIDI Files written here byte by byte.
struct Event {
    int tick = 0;
    QByteArray bytes;
};

// A MIDI variable-length number carries 7 bits per byte, most significant group first, with 0x80
// set on every byte but the last. For example, 200 becomes 0x81 0x48.
QByteArray variableLength(quint32 value) {
    QByteArray bytes(1, char(value & 0x7f));
    while ((value >>= 7) != 0)
        bytes.prepend(char(0x80 | (value & 0x7f)));
    return bytes;
}

// Writes the low `size` bytes of value, high byte first. For example, 6 in 4 bytes becomes 00 00
// 00 06.
QByteArray bigEndian(quint32 value, int size) {
    QByteArray bytes;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

QByteArray track(QList<Event> events) {
    // A stable sort keeps events on the same tick in the order given. Each delta is measured from
    // the previous event, so the list must be in tick order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    QByteArray body;
    int now = 0;
    for (const Event& event : events) {
        body += variableLength(quint32(event.tick - now)) + event.bytes;
        now = event.tick;
    }
    // The standard end-of-track meta event closes the track at delta 0. The body length goes in
    // the chunk header before it.
    body += QByteArray::fromHex("00ff2f00");
    return "MTrk" + bigEndian(quint32(body.size()), 4) + body;
}

// The header is length 6, format 1, the track count and the ticks per quarter note. A
// declaredTracks of 0 or more states a count that differs from the tracks actually appended.
QByteArray midiFile(const QList<QByteArray>& tracks, int division = 480, int declaredTracks = -1) {
    QByteArray file = "MThd" + bigEndian(6, 4) + bigEndian(1, 2) +
                      bigEndian(quint32(declaredTracks < 0 ? tracks.size() : declaredTracks), 2) +
                      bigEndian(quint32(division), 2);
    for (const QByteArray& each : tracks)
        file += each;
    return file;
}

// Note-on status 0x90 ORed with a zero-based channel. Channel 9 is the General MIDI drum channel.
Event noteOn(int tick, int key, int velocity, int channel = 9) {
    QByteArray bytes;
    bytes.append(char(0x90 | channel)).append(char(key)).append(char(velocity));
    return Event{tick, bytes};
}

Event tempo(int tick, int beatsPerMinute) {
    // A tempo meta event holds microseconds per quarter note in 3 bytes. For example, 120 bpm
    // gives 60,000,000 / 120 = 500,000.
    return Event{tick, QByteArray::fromHex("ff5103") + bigEndian(quint32(60'000'000 / beatsPerMinute), 3)};
}

MidiGrooveOptions named(const char* name) {
    MidiGrooveOptions options;
    options.name = QString::fromUtf8(name);
    return options;
}

} // namespace

// A drum track at 960 ticks a quarter starting in bar 3, with a tempo map, a
// note off the grid, a crash, strokes past two bars and a hi-hat meeting a ride.
TEST(MidiGrooveImport, QuantisesMapsAndReportsWhatWasDropped) {
    // At 960 ticks a quarter, a bar of four is 3840 ticks and a sixteenth step is 240. The drum
    // notes begin at 2 × bar, the start of bar 3.
    const int q = 960;
    const int bar = 4 * q;
    QList<Event> drums;
    for (int eighth = 0; eighth < 16; ++eighth)
        drums.append(noteOn(2 * bar + eighth * q / 2, 42, 80));
    drums.append(noteOn(2 * bar, 36, 120));
    drums.append(noteOn(2 * bar + q + 7, 38, 100)); // 7 ticks late
    drums.append(noteOn(2 * bar + 3 * q, 40, 30));  // ghost
    drums.append(noteOn(2 * bar, 49, 100));         // crash: no voice
    drums.append(noteOn(2 * bar + 2 * q, 51, 127)); // ride over the hi-hat: the louder stays
    drums.append(noteOn(5 * bar, 36, 100));         // bar 6: later than two bars
    drums.append(noteOn(2 * bar + 5, 20, 100, 0));  // not the drum channel
    const QByteArray file =
        midiFile({track({tempo(0, 97), tempo(bar, 140)}), track(drums)}, q);

    // The tempo comes out as 97, the first entry in the tempo map, even though 140 applies from
    // bar 2. The groove keeps bars 3 and 4 because the strokes start there.
    const Result<MidiGrooveImport> imported = importMidiGroove(file, named("From MIDI"));
    ASSERT_TRUE(imported) << imported.error().reason.toStdString();
    const Groove& groove = imported->groove;
    EXPECT_EQ(groove.tempo, 97);
    EXPECT_EQ(groove.bars, 2);
    EXPECT_EQ(groove.stepsPerBeat, 4);
    // Step numbers are tick offsets from bar 3 divided by 240. The snare at 967 rounds to step 4,
    // the ghost at 2880 lands on step 12, and hi-hat eighth 15 (7200) lands on step 30. Velocity
    // 30 becomes a ghost and 120 an accent.
    EXPECT_EQ(groove.stepAt(QStringLiteral("bd"), 0), (GrooveStep{Stroke::normal, true}));
    EXPECT_EQ(groove.stepAt(QStringLiteral("sn"), 4), (GrooveStep{Stroke::normal, false}));
    EXPECT_EQ(groove.stepAt(QStringLiteral("sn"), 12), (GrooveStep{Stroke::ghost, false}));
    EXPECT_EQ(groove.stepAt(QStringLiteral("ride"), 8), (GrooveStep{Stroke::normal, true}));
    EXPECT_TRUE(groove.stepAt(QStringLiteral("hh"), 8).isRest());
    EXPECT_EQ(groove.stepAt(QStringLiteral("hh"), 30), (GrooveStep{Stroke::normal, false}));
    // The channel-0 note gets no line in the report. Each kind of change is counted once per kind.
    EXPECT_EQ(imported->report, (QStringList{"1 stroke of note 49 dropped: no voice plays it",
                                             "1 later strokes dropped: the groove keeps bars 3 to 4 of the file",
                                             "1 strokes moved to the nearest step of the grid",
                                             "1 strokes dropped where one limb had two instruments at once"}));
    // After the limb conflict is settled, the imported groove compiles.
    const Result<Pattern> pattern = groovePattern(groove);
    EXPECT_TRUE(pattern) << pattern.error().reason.toStdString();
}

TEST(MidiGrooveImport, EighthGridAndOneBar) {
    MidiGrooveOptions options = named("Eighths");
    options.stepsPerBeat = 2;
    options.bars = 1;
    // Default division is 480, so a sixteenth is 120 ticks and an eighth is 240.
    const QByteArray file = midiFile({track({noteOn(0, 36, 90), noteOn(120, 42, 90), noteOn(240, 42, 90)})});
    const Result<MidiGrooveImport> imported = importMidiGroove(file, options);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->groove.stepCount(), 8);
    EXPECT_EQ(imported->groove.tempo, 120); // no tempo event: 120 beats per minute
    // The sixteenth at tick 120 rounds to the second eighth, where tick 240 already is.
    EXPECT_FALSE(imported->groove.stepAt(QStringLiteral("hh"), 1).isRest());
    // Only the bass drum plays at tick 0.
    EXPECT_TRUE(imported->groove.stepAt(QStringLiteral("hh"), 0).isRest());
}

TEST(MidiGrooveImport, BadFilesAreRefusedWithAReason) {
    // The header claims 10,000 tracks but holds one, so the declared count alone must trigger the
    // same refusal as 10,000 real tracks.
    QByteArray manyTracks = midiFile({track({noteOn(0, 36, 90)})}, 480, 10000);
    QByteArray manyRealTracks = midiFile(QList<QByteArray>(10000, track({noteOn(0, 36, 90)})));
    // A division with its top bit set means SMPTE time in the standard, not ticks per quarter.
    QByteArray smpte = midiFile({track({noteOn(0, 36, 90)})}, 0xE728);
    const struct {
        QByteArray bytes;
        MidiGrooveOptions options;
        const char* message;
    } cases[] = {
        {midiFile({track({noteOn(0, 36, 90, 0)})}), named("G"), "no drum track"},
        {QByteArray("garbage, not MIDI"), named("G"), "not a Standard MIDI File"},
        {midiFile({}), named("G"), "no track"},
        {manyTracks, named("G"), "10000 tracks; a drum part has at most 1024"},
        {manyRealTracks, named("G"), "10000 tracks; a drum part has at most 1024"},
        {smpte, named("G"), "SMPTE"},
        {QByteArray(maximumImportedMidiBytes + 1, 'M'), named("G"), "larger than 8 MiB"},
        {midiFile({track({noteOn(0, 36, 90)})}), named("a/b"), "'/'"},
    };
    for (const auto& each : cases) {
        const Result<MidiGrooveImport> imported = importMidiGroove(each.bytes, each.options);
        ASSERT_FALSE(imported) << each.message;
        EXPECT_TRUE(imported.error().reason.contains(QString::fromUtf8(each.message)))
            << imported.error().reason.toStdString();
    }
}

// Keys that map to no voice give an empty optional. Several keys share a voice, such as 35 and 36
// both giving "bd".
TEST(MidiGrooveImport, GeneralMidiDrumsMapToTheVoicesTheyName) {
    const struct {
        int key;
        const char* voice;
    } cases[] = {{35, "bd"}, {36, "bd"}, {37, "xs"}, {38, "sn"}, {40, "sn"},  {41, "ft"},   {42, "hh"},  {43, "ft2"},
                 {44, "hf"}, {46, "oh"}, {48, "tom"}, {51, "ride"}, {53, "bell"}, {59, "ride"}, {49, nullptr}, {56, nullptr}};
    for (const auto& each : cases) {
        const std::optional<QString> voice = voiceOfGeneralMidiDrum(each.key);
        if (each.voice == nullptr)
            EXPECT_FALSE(voice) << each.key;
        else
            EXPECT_EQ(voice.value_or(QString()), QString::fromLatin1(each.voice)) << each.key;
    }
}
