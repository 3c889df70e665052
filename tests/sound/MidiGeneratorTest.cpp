#include "sound/MidiGenerator.h"

#include "StandardMidiFileReader.h"
#include "catalogue/HexLane.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace quintavo {
namespace {

using test::MidiEvent;
using test::StandardMidiFile;

QByteArray hex(QStringView text) {
    return hexLaneBytes(text);
}

QByteArray repeated(const QByteArray& piece, qint64 times) {
    QByteArray bytes;
    for (qint64 i = 0; i < times; ++i)
        bytes.append(piece);
    return bytes;
}

QString hexDump(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Byte comparison that names the first differing offset instead of dumping
// half an hour of events.
::testing::AssertionResult sameBytes(const QByteArray& actual, const QByteArray& expected) {
    const qsizetype common = std::min(actual.size(), expected.size());
    qsizetype at = 0;
    while (at < common && actual[at] == expected[at])
        ++at;
    if (at == common && actual.size() == expected.size())
        return ::testing::AssertionSuccess();
    const qsizetype from = std::max<qsizetype>(at - 8, 0);
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at " << at
           << "\n  actual:   …" << hexDump(actual.mid(from, 24)).toStdString() << "\n  expected: …"
           << hexDump(expected.mid(from, 24)).toStdString();
}

QByteArray variableLength(qint64 value) {
    QByteArray bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) > 0)
        bytes.prepend(static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

constexpr qint64 ticksPerBeat = 480;

// A hit at the first tick, released at the end of the given number of bars.
QByteArray held(quint8 status, quint8 note, qint64 ticks) {
    QByteArray lane = hex(u"00");
    lane.append(static_cast<char>(status)).append(static_cast<char>(note)).append(char(0x40));
    lane.append(variableLength(ticks));
    lane.append(static_cast<char>(status)).append(static_cast<char>(note)).append(char(0x00));
    return lane;
}

// Right-hand lanes that can follow a fill open with a three-byte event; a
// restated program change is the harmless one the fixtures use.
const QByteArray rightHandOpening = hex(u"00 C3 03");

// Lanes of exactly one bar each, every limb on its own channel, the left foot
// with the bar marker note 24. The bass spans two bars.
MIDI groove(qint64 beatsPerBar) {
    const qint64 bar = beatsPerBar * ticksPerBeat;
    MIDI midi;
    midi.leftHand = held(0x90, 0x26, bar);
    midi.leftFoot = held(0x91, 0x18, bar);
    midi.rightFoot = held(0x92, 0x24, bar);
    midi.rightHand = rightHandOpening + held(0x93, 0x2A, bar);
    midi.bass = held(0x95, 0x28, 2 * bar);
    midi.bassLoopBars = 2;
    midi.crash = hex(u"39 40");
    return midi;
}

MIDI fill(qint64 beatsPerBar) {
    const qint64 bar = beatsPerBar * ticksPerBeat;
    MIDI midi;
    midi.leftHand = held(0x90, 0x30, bar);
    midi.leftFoot = held(0x91, 0x2C, bar);
    midi.rightFoot = held(0x92, 0x23, bar);
    midi.rightHand = rightHandOpening + held(0x93, 0x31, bar);
    midi.crash = hex(u"39 40");
    return midi;
}

// The groove's right-hand lane in 4/4 as it sounds after a fill: the default
// crash right behind the opening event.
const QByteArray rightHandWithCrash4 = hex(u"00 C3 03  00 99 39 40  00 93 2A 40 8F 00 93 2A 00");

const std::array<QByteArray, 6> programChanges = {
    hex(u"00 C0 00"), hex(u"00 C1 01"), hex(u"00 C2 02"),
    hex(u"00 C3 03"), hex(u"00 C4 04"), hex(u"00 C5 05"),
};
const std::array<QByteArray, 6> countInBeats = {
    hex(u"00 90 25 32 83 60 90 25 00"), hex(u"00 91 25 32 83 60 91 25 00"),
    hex(u"00 92 25 32 83 60 92 25 00"), hex(u"00 93 25 32 83 60 93 25 00"),
    hex(u"00 94 25 46 83 60 94 25 00"), hex(u"00 95 25 00 83 60 95 25 00"),
};
const QByteArray click = countInBeats[4];
const QByteArray endOfTrack = hex(u"00 FF 2F 00");

QByteArray instrumentTrack(std::size_t channel, bool countIn, qint64 beatsPerBar, const QByteArray& body) {
    return programChanges[channel] + (countIn ? repeated(countInBeats[channel], beatsPerBar) : QByteArray()) +
           body + endOfTrack;
}

// Reads the file with the independent reader and checks what every generated
// file must be: format 1, seven tracks, 480 ticks per quarter, a meta-only
// first track, and instrument tracks that open with their program change and
// keep to their own channel (the right hand may add crash accents on 9).
StandardMidiFile expectWellFormed(const QByteArray& bytes) {
    QString error;
    const std::optional<StandardMidiFile> file = test::readStandardMidiFile(bytes, &error);
    if (!file) {
        ADD_FAILURE() << "not a readable MIDI file: " << error.toStdString();
        return {};
    }
    EXPECT_EQ(file->format, 1);
    EXPECT_EQ(file->declaredTrackCount, 7);
    EXPECT_EQ(file->division, 480);
    EXPECT_EQ(file->tracks.size(), 7);
    for (qsizetype track = 0; track < file->tracks.size(); ++track) {
        const QList<MidiEvent>& events = file->tracks[track].events;
        if (track == 0) {
            for (const MidiEvent& event : events)
                EXPECT_EQ(event.status, 0xFF) << "meta track holds a channel event";
            continue;
        }
        const int channel = static_cast<int>(track) - 1;
        if (events.isEmpty()) {
            ADD_FAILURE() << "track " << track + 1 << " is empty";
            continue;
        }
        EXPECT_EQ(events.first().tick, 0);
        EXPECT_EQ(events.first().status, 0xC0 | channel) << "track " << track + 1;
        EXPECT_EQ(events.first().data, QByteArray(1, static_cast<char>(channel)));
        for (const MidiEvent& event : events) {
            if (!event.isChannelEvent())
                continue;
            const bool crashAccent = channel == 3 && event.status == 0x99;
            EXPECT_TRUE(event.channel() == channel || crashAccent)
                << "track " << track + 1 << " has an event on channel " << event.channel() << " at tick "
                << event.tick;
        }
    }
    return *file;
}

// ---------------------------------------------------------------------------
// Header and meta track

struct MetaCase {
    qint64 tempo;
    qint64 beatsPerBar;
    const char16_t* tempoBytes;
};

class MetaTrack : public ::testing::TestWithParam<MetaCase> {};

// Without a signature the file states its beats as quarters, which is how
// its ticks count them.
TEST_P(MetaTrack, StatesNameSignatureAndTempo) {
    const MetaCase& c = GetParam();
    const QByteArray bytes =
        MidiGenerator::generate(groove(c.beatsPerBar), true, c.beatsPerBar, c.tempo, std::nullopt, 2);
    EXPECT_TRUE(sameBytes(bytes.left(14), hex(u"4D 54 68 64 00 00 00 06 00 01 00 07 01 E0")));
    QByteArray quarters(1, static_cast<char>(c.beatsPerBar));
    quarters.append(hex(u"02 18 08"));
    const QByteArray metaTrack = hex(u"4D 54 72 6B 00 00 00 25"
                                     u" 00 FF 03 08 51 75 69 6E 74 61 76 6F"
                                     u" 00 FF 58 04") +
                                 quarters + hex(u" 00 FF 59 02 00 00 00 FF 51 03") + hex(c.tempoBytes) +
                                 hex(u"00 FF 2F 00");
    EXPECT_TRUE(sameBytes(bytes.mid(14, metaTrack.size()), metaTrack));
    expectWellFormed(bytes);
}

INSTANTIATE_TEST_SUITE_P(TempoAndBeats, MetaTrack,
                         ::testing::Values(MetaCase{120, 4, u"07 A1 20"}, MetaCase{120, 2, u"07 A1 20"},
                                           MetaCase{100, 3, u"09 27 C0"}, MetaCase{30, 4, u"1E 84 80"},
                                           MetaCase{300, 7, u"03 0D 40"}));

QByteArray timeSignatureEventData(const StandardMidiFile& file) {
    for (const MidiEvent& event : file.tracks.first().events) {
        if (event.status == 0xFF && event.metaType == 0x58)
            return event.data;
    }
    return {};
}

// The file states the pattern's own signature at its first tick, so the
// count-in bar and every bar after it read as written: numerator,
// denominator as a power of two, one click (24 MIDI clocks) a beat, and the
// notated 32nd notes in the file's 480-tick beat.
TEST(MidiGeneratorTimeSignature, StatesThePatternsOwnBars) {
    struct Case {
        const char* signature;
        qint64 beats;
        const char16_t* data;
    };
    const std::vector<Case> cases{
        {"4/4", 4, u"04 02 18 08"}, {"2/4", 2, u"02 02 18 08"}, {"3/4", 3, u"03 02 18 08"},
        {"5/4", 5, u"05 02 18 08"}, {"6/4", 6, u"06 02 18 08"}, {"7/4", 7, u"07 02 18 08"},
        // The beat is a half note: 16 32nds.
        {"2/2", 2, u"02 01 18 10"},
        // The beat is a dotted quarter: 12 32nds.
        {"6/8", 2, u"06 03 18 0C"}, {"9/8", 3, u"09 03 18 0C"}, {"12/8", 4, u"0C 03 18 0C"},
        // The beat is an eighth: 4 32nds.
        {"7/8", 7, u"07 03 18 04"},
        // Rudiments are counted in four whatever they say; the file states
        // what it plays.
        {"3/4", 4, u"04 02 18 08"},
        {"", 3, u"03 02 18 08"}, {"waltz", 3, u"03 02 18 08"}, {"7/3", 7, u"07 02 18 08"},
    };
    for (const Case& c : cases) {
        MidiFileStyle style;
        style.timeSignature = QString::fromLatin1(c.signature);
        EXPECT_EQ(hexDump(MidiGenerator::timeSignatureData(style.timeSignature, c.beats)),
                  hexDump(hex(c.data)))
            << c.signature << " in " << c.beats;
        for (const bool countIn : {true, false}) {
            const StandardMidiFile file = expectWellFormed(
                MidiGenerator::generate(groove(c.beats), countIn, c.beats, 90, std::nullopt, 2, style));
            EXPECT_EQ(hexDump(timeSignatureEventData(file)), hexDump(hex(c.data))) << c.signature;
        }
    }
}

// A quiet family's click: one expression event opens the metronome track,
// before the count-in, and nothing else in the file moves. The full level
// writes no event at all, so those files stay as they were.
TEST(MidiGeneratorClickLevel, SetsTheMetronomeExpressionBeforeTheCountIn) {
    const MIDI lanes = groove(4);
    const QByteArray full = MidiGenerator::generate(lanes, true, 4, 100, std::nullopt, 2);
    EXPECT_EQ(full, MidiGenerator::generate(lanes, true, 4, 100, std::nullopt, 2, MidiFileStyle{{}, 127, {}}));
    const StandardMidiFile quiet =
        expectWellFormed(MidiGenerator::generate(lanes, true, 4, 100, std::nullopt, 2, MidiFileStyle{{}, 64, {}}));
    const StandardMidiFile loud = expectWellFormed(full);
    ASSERT_EQ(quiet.tracks.size(), loud.tracks.size());
    for (qsizetype track = 0; track < quiet.tracks.size(); ++track) {
        QList<MidiEvent> events = quiet.tracks[track].events;
        if (track == 5) {
            ASSERT_GE(events.size(), 3);
            EXPECT_EQ(events[1].status, 0xB4);
            EXPECT_EQ(hexDump(events[1].data), hexDump(hex(u"0B 40")));
            EXPECT_EQ(events[1].tick, 0);
            EXPECT_EQ(events[2].status, 0x94) << "the first count-in click follows it";
            events.removeAt(1);
        }
        EXPECT_EQ(events.size(), loud.tracks[track].events.size()) << "track " << track;
    }
}

QByteArray tempoEventData(const StandardMidiFile& file) {
    if (file.tracks.isEmpty())
        return {};
    for (const MidiEvent& event : file.tracks.first().events) {
        if (event.status == 0xFF && event.metaType == 0x51)
            return event.data;
    }
    return {};
}

// The tempo was first defined as hexadecimal text: upper case, one "0" in
// front of five digits, converted as lane text. The 24-bit number must match
// it wherever that text made three bytes.
TEST(MidiGeneratorTempo, MatchesHexTextRuleFrom4To915) {
    for (qint64 tempo = 4; tempo <= 915; ++tempo) {
        QString text = QString::number(60'000'000 / tempo, 16).toUpper();
        if (text.size() == 5)
            text.prepend(u'0');
        const QByteArray bytes = MidiGenerator::generate(MIDI{}, false, 4, tempo, std::nullopt, 0);
        QString error;
        const auto file = test::readStandardMidiFile(bytes, &error);
        ASSERT_TRUE(file) << error.toStdString();
        ASSERT_EQ(tempoEventData(*file), hexLaneBytes(text)) << "tempo " << tempo;
    }
}

// Where the text rule gave two bytes or an odd digit, the event still carries
// three, so the meta track's length stays right.
TEST(MidiGeneratorTempo, OutsideTheTextRuleStaysAThreeByteNumber) {
    const struct {
        qint64 tempo;
        const char16_t* bytes;
    } cases[] = {
        {916, u"00 FF DE"},   // 65502 µs: four hexadecimal digits
        {60000, u"00 03 E8"}, // 1000 µs
        {3, u"FF FF FF"},     // 20 000 000 µs does not fit 24 bits: the slowest tempo the file can state
        {0, u"FF FF FF"},     // taken as 1
    };
    for (const auto& c : cases) {
        const StandardMidiFile file =
            expectWellFormed(MidiGenerator::generate(groove(4), true, 4, c.tempo, std::nullopt, 0));
        EXPECT_EQ(tempoEventData(file), hex(c.bytes)) << "tempo " << c.tempo;
    }
}

// ---------------------------------------------------------------------------
// Count-in

struct CountInCase {
    bool countIn;
    qint64 beatsPerBar;
};

class CountIn : public ::testing::TestWithParam<CountInCase> {};

// Loop code 0 plays the lanes once (two groove bars) and gives the metronome
// and the bass nothing after the count-in, so every track can be spelled out.
TEST_P(CountIn, PrecedesTheBodyOnEveryInstrumentTrack) {
    const auto [countIn, beats] = GetParam();
    const MIDI midi = groove(beats);
    const StandardMidiFile file =
        expectWellFormed(MidiGenerator::generate(midi, countIn, beats, 120, std::nullopt, 0));
    ASSERT_EQ(file.tracks.size(), 7);
    const std::array<QByteArray, 6> bodies = {
        repeated(midi.leftHand, 2),
        repeated(midi.leftFoot, 2),
        repeated(midi.rightFoot, 2),
        repeated(midi.rightHand, 2),
        QByteArray(),
        QByteArray(),
    };
    for (std::size_t channel = 0; channel < bodies.size(); ++channel) {
        EXPECT_TRUE(sameBytes(file.tracks[channel + 1].eventBytes,
                              instrumentTrack(channel, countIn, beats, bodies[channel])))
            << "track " << channel + 2;
    }
    // The first hit of the lanes comes right after the count-in bar.
    const QList<MidiEvent>& leftHand = file.tracks[1].events;
    const auto firstHit = std::find_if(leftHand.begin(), leftHand.end(),
                                       [](const MidiEvent& e) { return e.data.startsWith(char(0x26)); });
    ASSERT_NE(firstHit, leftHand.end());
    EXPECT_EQ(firstHit->tick, countIn ? beats * ticksPerBeat : 0);
}

INSTANTIATE_TEST_SUITE_P(BeatsPerBar, CountIn,
                         ::testing::Values(CountInCase{false, 4}, CountInCase{true, 4}, CountInCase{true, 3},
                                           CountInCase{true, 1}, CountInCase{true, 7}));

// ---------------------------------------------------------------------------
// Cycles: groove bars, fill bars, crash accents, metronome and bass

struct CycleCase {
    const char* label;
    qint64 loopCode;
    bool withFill;
    qint64 barsPerCycle;
    qint64 cycles;
    bool withAccompaniment; // metronome and bass bodies
};

class Cycles : public ::testing::TestWithParam<CycleCase> {};

// At tempo 16 in 4/4 a bar lasts 15 s, so half an hour holds 120 bars: short
// enough to spell every cycle out.
TEST_P(Cycles, AlternateGrooveBarsWithTheFill) {
    const CycleCase& c = GetParam();
    const MIDI midi = groove(4);
    const MIDI fillBar = fill(4);
    const std::optional<MIDI> chosenFill = c.withFill ? std::optional<MIDI>(fillBar) : std::nullopt;
    const StandardMidiFile file =
        expectWellFormed(MidiGenerator::generate(midi, true, 4, 16, chosenFill, c.loopCode));
    ASSERT_EQ(file.tracks.size(), 7);

    QByteArray leftHand;
    QByteArray rightHand;
    for (qint64 cycle = 0; cycle < c.cycles; ++cycle) {
        if (c.barsPerCycle > 1) {
            leftHand += repeated(midi.leftHand, c.barsPerCycle - 1);
            const bool afterFill = c.withFill && cycle > 0;
            rightHand += (afterFill ? rightHandWithCrash4 : midi.rightHand) +
                         repeated(midi.rightHand, c.barsPerCycle - 2);
        }
        if (c.withFill) {
            leftHand += fillBar.leftHand;
            rightHand += fillBar.rightHand;
        }
    }
    EXPECT_TRUE(sameBytes(file.tracks[1].eventBytes, instrumentTrack(0, true, 4, leftHand)));
    EXPECT_TRUE(sameBytes(file.tracks[4].eventBytes, instrumentTrack(3, true, 4, rightHand)));

    const qint64 bodySlots = c.cycles * (c.barsPerCycle - 1) + (c.withFill ? c.cycles : 0);
    const QByteArray metronome = c.withAccompaniment ? repeated(click, 4 * bodySlots) : QByteArray();
    EXPECT_TRUE(sameBytes(file.tracks[5].eventBytes, instrumentTrack(4, true, 4, metronome)));
    const QByteArray bass =
        c.withAccompaniment && !c.withFill ? repeated(midi.bass, c.cycles / 2) : QByteArray();
    EXPECT_TRUE(sameBytes(file.tracks[6].eventBytes, instrumentTrack(5, true, 4, bass)));
}

INSTANTIATE_TEST_SUITE_P(LoopCodes, Cycles,
                         ::testing::Values(CycleCase{"LessonTwoBarsPerCycleTwiceOver", 2, false, 2, 120,
                                                     true},
                                           CycleCase{"GrooveThenFill", 2, true, 2, 60, true},
                                           CycleCase{"FillAloneNeverCrashes", 1, true, 1, 120, true},
                                           CycleCase{"FourBars", 3, true, 4, 30, true},
                                           CycleCase{"EightBars", 4, true, 8, 15, true},
                                           CycleCase{"OtherCodesAreTheBarCount", 5, true, 5, 24, true},
                                           CycleCase{"LoopCodeZeroOnceWithFill", 0, true, 3, 1, false},
                                           CycleCase{"LoopCodeZeroOnceWithoutFill", 0, false, 3, 1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct CrashCase {
    const char* label;
    const char16_t* crash;
    const char16_t* rightHand;
    const char16_t* afterFill; // the right-hand lane of the bar after each fill
};

class CrashAccent : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashAccent, OpensTheBarAfterEachFill) {
    const CrashCase& c = GetParam();
    MIDI midi = groove(4);
    midi.rightHand = hex(c.rightHand);
    MIDI fillBar = fill(4);
    fillBar.crash = hex(c.crash);
    const StandardMidiFile file = expectWellFormed(MidiGenerator::generate(midi, true, 4, 16, fillBar, 2));
    ASSERT_EQ(file.tracks.size(), 7);
    // 60 cycles of groove and fill; the first groove bar follows the count-in.
    const QByteArray body =
        midi.rightHand + fillBar.rightHand + repeated(hex(c.afterFill) + fillBar.rightHand, 59);
    EXPECT_TRUE(sameBytes(file.tracks[4].eventBytes, instrumentTrack(3, true, 4, body)));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashAccent,
    ::testing::Values(CrashCase{"DefaultCrash", u"39 40", u"00 C3 03 00 93 2A 40 8F 00 93 2A 00",
                                u"00 C3 03 00 99 39 40 00 93 2A 40 8F 00 93 2A 00"},
                      CrashCase{"FillsOwnNoteAndVelocity", u"31 7F", u"00 C3 03 00 93 2A 40 8F 00 93 2A 00",
                                u"00 C3 03 00 99 31 7F 00 93 2A 40 8F 00 93 2A 00"},
                      CrashCase{"TwoCrashesAtOnce", u"39 40 00 31 40", u"00 C3 03 00 93 2A 40 8F 00 93 2A 00",
                                u"00 C3 03 00 99 39 40 00 31 40 00 93 2A 40 8F 00 93 2A 00"},
                      // Without a note and velocity the accent would be a truncated event
                      // that eats the lane's next bytes: no accent instead.
                      CrashCase{"EmptyCrashAddsNothing", u"", u"00 C3 03 00 93 2A 40 8F 00 93 2A 00",
                                u"00 C3 03 00 93 2A 40 8F 00 93 2A 00"},
                      CrashCase{"LoneCrashByteAddsNothing", u"39", u"00 C3 03 00 93 2A 40 8F 00 93 2A 00",
                                u"00 C3 03 00 93 2A 40 8F 00 93 2A 00"},
                      CrashCase{"SilentRightHandGetsTheCrashAlone", u"39 40", u"", u"00 99 39 40"}),
    [](const auto& info) { return std::string(info.param.label); });

struct BassCase {
    const char* label;
    qint64 bassLoopBars;
    bool withFill;
    qint64 loopCode;
    qint64 repeats;
};

class BassLine : public ::testing::TestWithParam<BassCase> {};

// At tempo 16 in 4/4 the lesson file has 120 cycles.
TEST_P(BassLine, RepeatsWholeLoopsWithinTheCycles) {
    const BassCase& c = GetParam();
    MIDI midi = groove(4);
    midi.bassLoopBars = c.bassLoopBars;
    const std::optional<MIDI> chosenFill = c.withFill ? std::optional<MIDI>(fill(4)) : std::nullopt;
    const StandardMidiFile file =
        expectWellFormed(MidiGenerator::generate(midi, true, 4, 16, chosenFill, c.loopCode));
    ASSERT_EQ(file.tracks.size(), 7);
    EXPECT_TRUE(
        sameBytes(file.tracks[6].eventBytes, instrumentTrack(5, true, 4, repeated(midi.bass, c.repeats))));
}

INSTANTIATE_TEST_SUITE_P(BassLoopBars, BassLine,
                         ::testing::Values(BassCase{"TwoBars", 2, false, 2, 60},
                                           BassCase{"RemainderIsDropped", 7, false, 2, 17},
                                           BassCase{"AsLongAsTheCycles", 120, false, 2, 1},
                                           BassCase{"LongerThanTheCycles", 121, false, 2, 0},
                                           BassCase{"NoBassLine", 0, false, 2, 0},
                                           BassCase{"NegativeBarCount", -2, false, 2, 0},
                                           BassCase{"NotWithAFill", 2, true, 2, 0},
                                           BassCase{"NotForLoopCodeZero", 1, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// Tempo 100 in 4/4: 2.4 s per bar, 375 two-bar cycles in half an hour, so 750
// groove bars, 3000 clicks, and a four-bar bass line 187 times.
TEST(MidiGeneratorLength, HalfAnHourAtTempo100) {
    MIDI midi = groove(4);
    midi.bass = held(0x95, 0x28, 4 * 4 * ticksPerBeat);
    midi.bassLoopBars = 4;
    const QByteArray bytes = MidiGenerator::generate(midi, true, 4, 100, std::nullopt, 2);
    const StandardMidiFile file = expectWellFormed(bytes);
    ASSERT_EQ(file.tracks.size(), 7);

    const std::array<QByteArray, 6> bodies = {
        repeated(midi.leftHand, 750),  repeated(midi.leftFoot, 750), repeated(midi.rightFoot, 750),
        repeated(midi.rightHand, 750), repeated(click, 3000),        repeated(midi.bass, 187),
    };
    qsizetype expectedSize = 14 + 8 + 37;
    for (std::size_t channel = 0; channel < bodies.size(); ++channel) {
        const QByteArray track = instrumentTrack(channel, true, 4, bodies[channel]);
        EXPECT_TRUE(sameBytes(file.tracks[channel + 1].eventBytes, track)) << "track " << channel + 2;
        expectedSize += 8 + track.size();
    }
    EXPECT_EQ(bytes.size(), expectedSize);
    EXPECT_EQ(file.tracks[1].lengthInTicks, 751 * 1920);
    EXPECT_EQ(file.tracks[5].lengthInTicks, 3004 * 480);
}

// ---------------------------------------------------------------------------
// Structure of every kind of file the screens ask for

qint64 expectedBarsPerCycle(qint64 loopCode) {
    static const std::array<qint64, 5> table = {3, 1, 2, 4, 8};
    return loopCode >= 0 && loopCode < 5 ? table[static_cast<std::size_t>(loopCode)] : loopCode;
}

TEST(MidiGeneratorStructure, EveryTrackLastsTheTicksOfItsBars) {
    for (const bool countIn : {false, true}) {
        for (const qint64 beats : {1, 3, 4, 7}) {
            for (const qint64 loopCode : {0, 1, 2, 3, 4, 6}) {
                for (const bool withFill : {false, true}) {
                    for (const qint64 tempo : {30, 300}) {
                        SCOPED_TRACE(QStringLiteral("count-in %1, %2 beats, loop code %3, fill %4, tempo %5")
                                         .arg(countIn)
                                         .arg(beats)
                                         .arg(loopCode)
                                         .arg(withFill)
                                         .arg(tempo)
                                         .toStdString());
                        const std::optional<MIDI> chosenFill =
                            withFill ? std::optional<MIDI>(fill(beats)) : std::nullopt;
                        const StandardMidiFile file = expectWellFormed(MidiGenerator::generate(
                            groove(beats), countIn, beats, tempo, chosenFill, loopCode));
                        ASSERT_EQ(file.tracks.size(), 7);

                        const qint64 bar = beats * ticksPerBeat;
                        const qint64 countInTicks = countIn ? bar : 0;
                        const qint64 barsPerCycle = expectedBarsPerCycle(loopCode);
                        const auto perHalfHour =
                            static_cast<qint64>(1800.0 / ((60.0 / tempo) * beats) / barsPerCycle);
                        const qint64 cycles = loopCode == 0 ? 1 : (withFill ? perHalfHour : 2 * perHalfHour);
                        const qint64 bodySlots = cycles * (barsPerCycle - 1) + (withFill ? cycles : 0);
                        const qint64 bassLoops = loopCode != 0 && !withFill ? cycles / 2 : 0;

                        EXPECT_EQ(file.tracks[0].lengthInTicks, 0);
                        for (int limb = 1; limb <= 4; ++limb)
                            EXPECT_EQ(file.tracks[limb].lengthInTicks, countInTicks + bodySlots * bar)
                                << limb;
                        EXPECT_EQ(file.tracks[5].lengthInTicks,
                                  countInTicks + (loopCode != 0 ? bodySlots * bar : 0));
                        EXPECT_EQ(file.tracks[6].lengthInTicks, countInTicks + bassLoops * 2 * bar);
                    }
                }
            }
        }
    }
}

TEST(MidiGeneratorStructure, EmptyLanesStillMakeAPlayableFile) {
    const StandardMidiFile file = expectWellFormed(MidiGenerator::generate(MIDI{}, true, 4, 120, MIDI{}, 2));
    ASSERT_EQ(file.tracks.size(), 7);
    for (int track = 1; track <= 4; ++track)
        EXPECT_EQ(file.tracks[track].lengthInTicks, 1920);
    // One click per beat of the (silent) body: 450 cycles of two bars.
    EXPECT_EQ(file.tracks[5].lengthInTicks, 1920 + 900 * 1920);
}

} // namespace
} // namespace quintavo
