#include "sound/NotatedMeterFile.h"

#include "StandardMidiFileReader.h"
#include "catalogue/DataStore.h"
#include "sound/MidiGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

const Pattern* shippedPatternIn(const QString& timeSignature) {
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (pattern.timeSignature == timeSignature && !pattern.midi.rightHand.isEmpty())
                    return &pattern;
    return nullptr;
}

const test::MidiEvent* metaEvent(const test::StandardMidiFile& file, quint8 type) {
    for (const test::MidiTrack& track : file.tracks)
        for (const test::MidiEvent& event : track.events)
            if (event.status == 0xFF && event.metaType == type)
                return &event;
    return nullptr;
}

// When each note starts, in microseconds, read through the file's own
// division and tempo events (one tempo map, in the first track).
std::vector<double> noteOnMicroseconds(const test::StandardMidiFile& file) {
    std::vector<std::pair<qint64, double>> tempos; // tick, microseconds per quarter
    for (const test::MidiEvent& event : file.tracks.first().events)
        if (event.status == 0xFF && event.metaType == 0x51)
            tempos.emplace_back(event.tick, (static_cast<quint8>(event.data[0]) << 16) |
                                                (static_cast<quint8>(event.data[1]) << 8) |
                                                static_cast<quint8>(event.data[2]));
    const auto at = [&](qint64 tick) {
        double microseconds = 0;
        qint64 from = 0;
        double perQuarter = 500'000;
        for (const auto& [changeTick, tempo] : tempos) {
            if (changeTick >= tick)
                break;
            microseconds += static_cast<double>(changeTick - from) * perQuarter / file.division;
            from = changeTick;
            perQuarter = tempo;
        }
        return microseconds + static_cast<double>(tick - from) * perQuarter / file.division;
    };
    std::vector<double> times;
    for (const test::MidiTrack& track : file.tracks)
        for (const test::MidiEvent& event : track.events)
            if (event.isChannelEvent() && event.kind() == 0x90 && event.data.size() == 2 && event.data[1] != 0)
                times.push_back(at(event.tick));
    return times;
}

// A file leaves the program with its bars in quarter-note terms, so that a
// sequencer that ignores the time signature's last byte still draws them
// the right length, and with every note at the same time as before.
TEST(NotatedMeterFile, RestatesBeatsAsQuartersAndMovesNoNote) {
    struct Case {
        const char* timeSignature;
        int division;              // ticks of a quarter note
        double tempoScale;         // microseconds per quarter against per beat
        int clocksPerClick;        // one click per beat
    };
    const Case cases[] = {
        {"4/4", 480, 1.0, 24}, {"7/8", 960, 2.0, 12},     {"6/8", 320, 2.0 / 3, 36},
        {"9/8", 320, 2.0 / 3, 36}, {"12/8", 320, 2.0 / 3, 36}, {"5/4", 480, 1.0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeSignature);
        const Pattern* pattern = shippedPatternIn(QString::fromLatin1(c.timeSignature));
        ASSERT_NE(pattern, nullptr);
        const QByteArray played = MidiGenerator::generate(pattern->midi, true, pattern->beatsPerBar(), pattern->tempo,
                                                          std::nullopt, 2, MidiFileStyle::of(*pattern));
        const QByteArray notated = notatedMeterFile(played, pattern->timeSignature, pattern->beatsPerBar());
        if (c.division == 480) {
            EXPECT_EQ(notated, played);
        }

        QString error;
        const auto before = test::readStandardMidiFile(played, &error);
        const auto after = test::readStandardMidiFile(notated, &error);
        ASSERT_TRUE(before && after) << error.toStdString();
        EXPECT_EQ(after->division, c.division);
        const test::MidiEvent* signature = metaEvent(*after, 0x58);
        ASSERT_NE(signature, nullptr);
        EXPECT_EQ(signature->data.toHex(' '),
                  QByteArray(metaEvent(*before, 0x58)->data.left(2).toHex(' ') + ' ' +
                             QByteArray::number(c.clocksPerClick, 16).rightJustified(2, '0') + " 08"));
        const test::MidiEvent* tempoBefore = metaEvent(*before, 0x51);
        const test::MidiEvent* tempoAfter = metaEvent(*after, 0x51);
        ASSERT_TRUE(tempoBefore && tempoAfter);
        const auto value = [](const QByteArray& data) {
            return (static_cast<quint8>(data[0]) << 16) | (static_cast<quint8>(data[1]) << 8) |
                   static_cast<quint8>(data[2]);
        };
        EXPECT_NEAR(value(tempoAfter->data), value(tempoBefore->data) * c.tempoScale, 0.5);

        const std::vector<double> timesBefore = noteOnMicroseconds(*before);
        const std::vector<double> timesAfter = noteOnMicroseconds(*after);
        ASSERT_EQ(timesBefore.size(), timesAfter.size());
        ASSERT_FALSE(timesBefore.empty());
        // A tempo event holds whole microseconds: a restated one is off by at
        // most half a microsecond a quarter, about a millionth of the time.
        for (std::size_t i = 0; i < timesBefore.size(); ++i)
            ASSERT_NEAR(timesAfter[i], timesBefore[i], 1.0 + timesBefore[i] * 1e-6) << "note " << i;
    }
}

TEST(NotatedMeterFile, LeavesBytesItCannotReadAlone) {
    const QByteArray cases[] = {QByteArray(), QByteArray("MThd"), QByteArray("garbage that is not a file"),
                                QByteArray::fromHex("4d546864000000060001000101e04d54726b000000ff")};
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(notatedMeterFile(bytes, QStringLiteral("7/8"), 7), bytes);
}

} // namespace
} // namespace quintavo
