// The sound font the program ships, played through a real FluidSynth the way
// the playback engine plays it: a program change per channel (none on the
// percussion channel) and note-ons, checked against the note table of
// content/INSTRUMENTS.md.
#include "InstrumentContract.h"
#include "SynthRenderer.h"
#include "platform/Bundle.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace quintavo {
namespace {

constexpr int percussionChannel = 9;

// Thresholds in dB below full scale.
constexpr double audibleFloor = -60.0;
constexpr double silenceCeiling = -120.0;

QString describe(const ContractNote& note) {
    return QStringLiteral("%1 note %2 (%3)").arg(note.limb).arg(note.note).arg(note.stroke);
}

class ShippedSoundFont : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<QString> path =
            Bundle::pathForResource(QStringLiteral("quintavo"), QStringLiteral("sf2"));
        ASSERT_TRUE(path.has_value()) << "the resource quintavo.sf2 is missing";
        ASSERT_GE(synth.load(*path), 0) << "FluidSynth cannot load " << qPrintable(*path);
        contract = readInstrumentContract(QStringLiteral(QUINTAVO_SOURCE_DIR "/content/INSTRUMENTS.md"));
        ASSERT_FALSE(contract.empty()) << "no note table found in content/INSTRUMENTS.md";
    }

    // One note on a freshly selected preset, rendered from its note-on.
    RenderedAudio play(int channel, int program, int key, int velocity, double seconds) {
        if (channel != percussionChannel)
            synth.programChange(channel, program);
        synth.noteOn(channel, key, velocity);
        RenderedAudio audio = synth.render(seconds);
        synth.silence();
        return audio;
    }

    RenderedAudio play(const ContractNote& note, int velocity, double seconds) {
        return play(note.channel, note.program, note.note, velocity, seconds);
    }

    // The channel and preset of every limb in the table.
    std::map<int, ContractNote> limbsByChannel() const {
        std::map<int, ContractNote> limbs;
        for (const ContractNote& note : contract)
            limbs.emplace(note.channel, note);
        return limbs;
    }

    SynthRenderer synth;
    std::vector<ContractNote> contract;
};

TEST_F(ShippedSoundFont, NoteTableCoversEveryChannelTheProgramPlays) {
    std::set<std::pair<int, int>> channelsAndPrograms;
    for (const auto& [channel, note] : limbsByChannel())
        channelsAndPrograms.insert({channel, note.bank * 1000 + note.program});
    const std::set<std::pair<int, int>> expected{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {9, 128000}};
    EXPECT_EQ(channelsAndPrograms, expected);
}

// Velocity 20 is the softest ghost note the lessons write.
TEST_F(ShippedSoundFont, EveryNoteOfTheTableSoundsAtGhostAndNormalVelocity) {
    for (const ContractNote& note : contract) {
        if (note.silent)
            continue;
        for (int velocity : {20, 100}) {
            const RenderedAudio audio = play(note, velocity, 0.3);
            EXPECT_GT(decibels(audio.peak()), audibleFloor)
                << qPrintable(describe(note)) << " at velocity " << velocity;
        }
    }
}

// Covers the bar marker (left foot 24), the count-in's note 37 on the right
// foot, and every key a stray zone could answer.
TEST_F(ShippedSoundFont, NotesOutsideTheTableAreSilent) {
    for (const auto& [channel, limb] : limbsByChannel()) {
        QSet<int> sounding;
        for (const ContractNote& note : contract) {
            if (note.channel == channel && !note.silent)
                sounding.insert(note.note);
        }
        for (int key = 0; key < 128; ++key) {
            if (sounding.contains(key))
                continue;
            const RenderedAudio audio = play(channel, limb.program, key, 100, 0.05);
            EXPECT_LT(decibels(audio.peak()), silenceCeiling) << qPrintable(limb.limb) << " note " << key;
        }
    }
}

TEST_F(ShippedSoundFont, BassPlaysEveryNoteInTune) {
    for (const ContractNote& note : contract) {
        if (note.channel != 5)
            continue;
        const RenderedAudio audio = play(note, 100, 0.45);
        const std::vector<float> mono = audio.mono();
        const std::vector<float> steady(mono.begin() + static_cast<std::ptrdiff_t>(0.1 * audio.sampleRate),
                                        mono.end());
        const double expected = 440.0 * std::pow(2.0, (note.note - 69) / 12.0);
        const double measured = estimatedFrequency(steady, audio.sampleRate, 30.0, 500.0);
        // 2 % is a third of a semitone: a wrong root key is off by at least 6 %.
        EXPECT_NEAR(measured / expected, 1.0, 0.02)
            << "bass note " << note.note << ": " << measured << " Hz, expected " << expected << " Hz";
    }
}

// The same stroke named for both hands is the same sound, whichever key each
// hand uses for it (the right hand's rack tom is note 0, the left's 45).
TEST_F(ShippedSoundFont, StrokesBothHandsShareSoundTheSame) {
    int compared = 0;
    for (const ContractNote& left : contract) {
        if (left.channel != 0)
            continue;
        for (const ContractNote& right : contract) {
            if (right.channel != 3 || right.stroke != left.stroke)
                continue;
            const RenderedAudio leftAudio = play(left, 100, 0.2);
            const RenderedAudio rightAudio = play(right, 100, 0.2);
            EXPECT_LT(rightAudio.minus(leftAudio).peak(), 1e-4 * leftAudio.peak())
                << qPrintable(left.stroke) << ": left hand " << left.note << ", right hand " << right.note;
            ++compared;
        }
    }
    EXPECT_GE(compared, 5) << "the note table no longer names shared strokes alike";
}

// Lessons release every drum note soon after striking it (a thirty-second
// note is 60 ticks); a drum rings on as struck whatever the note's length.
TEST_F(ShippedSoundFont, DrumsRingOnAfterTheLanesEarlyRelease) {
    for (const ContractNote& note : contract) {
        // The bass is a string, and the metronome holds each click until the
        // next one: neither is released early.
        if (note.silent || note.channel == 4 || note.channel == 5)
            continue;
        synth.programChange(note.channel, note.program);
        synth.noteOn(note.channel, note.note, 100);
        const RenderedAudio held = synth.render(0.5);
        synth.silence();
        synth.noteOn(note.channel, note.note, 100);
        RenderedAudio released = synth.render(0.05);
        synth.noteOff(note.channel, note.note);
        const RenderedAudio rest = synth.render(0.45);
        synth.silence();
        released.left.insert(released.left.end(), rest.left.begin(), rest.left.end());
        released.right.insert(released.right.end(), rest.right.begin(), rest.right.end());
        EXPECT_GT(released.rms(0.1, 0.5), 0.7 * held.rms(0.1, 0.5)) << qPrintable(describe(note));
    }
}

// Exclusive classes act within one channel, so each case's strokes share a
// channel. What the opening stroke leaves after the closing one is the
// difference between playing both and playing the closing one alone.
TEST_F(ShippedSoundFont, ClosingTheHiHatChokesItsOpenSound) {
    struct Case {
        int channel;
        int open;
        int closing;
        bool chokes;
    };
    const Case cases[] = {
        {3, 46, 42, true}, {3, 46, 62, true}, {3, 50, 42, true},  {3, 50, 62, true},
        {1, 46, 37, true}, {1, 46, 44, true}, {3, 46, 38, false}, {3, 46, 51, false},
    };
    constexpr double closeAfter = 0.15;
    for (const Case& c : cases) {
        const int program = c.channel;
        synth.programChange(c.channel, program);
        synth.noteOn(c.channel, c.open, 100);
        synth.render(closeAfter);
        synth.noteOn(c.channel, c.closing, 100);
        const RenderedAudio both = synth.render(0.5);
        synth.silence();

        synth.render(closeAfter);
        synth.noteOn(c.channel, c.closing, 100);
        const RenderedAudio closingAlone = synth.render(0.5);
        synth.silence();

        synth.noteOn(c.channel, c.open, 100);
        synth.render(closeAfter);
        const RenderedAudio openAlone = synth.render(0.5);
        synth.silence();

        const double left = both.minus(closingAlone).rms(0.3, 0.5);
        const double ringing = openAlone.rms(0.3, 0.5);
        ASSERT_GT(ringing, 0.0) << "open note " << c.open << " on channel " << c.channel << " is silent";
        if (c.chokes) {
            EXPECT_LT(left / ringing, 0.1)
                << "note " << c.closing << " does not choke " << c.open << " on channel " << c.channel;
        } else {
            EXPECT_GT(left / ringing, 0.7)
                << "note " << c.closing << " chokes " << c.open << " on channel " << c.channel;
        }
    }
}

// Peaks at velocity 100 against the median of the four limbs' normal strokes:
// nothing stands far out of the kit and soft variants may sit lower. At full
// velocity no single note clips.
TEST_F(ShippedSoundFont, LevelsStayWithinTheKit) {
    std::vector<std::pair<const ContractNote*, double>> kit;
    std::vector<double> normalPeaks;
    for (const ContractNote& note : contract) {
        if (note.channel > 3 || note.silent)
            continue;
        const double peak = decibels(play(note, 100, 0.5).peak());
        kit.push_back({&note, peak});
        if (!note.soft)
            normalPeaks.push_back(peak);
    }
    ASSERT_FALSE(normalPeaks.empty());
    std::nth_element(normalPeaks.begin(),
                     normalPeaks.begin() + static_cast<std::ptrdiff_t>(normalPeaks.size() / 2),
                     normalPeaks.end());
    const double median = normalPeaks[normalPeaks.size() / 2];
    for (const auto& [note, peak] : kit) {
        EXPECT_LT(peak, median + 6.0) << qPrintable(describe(*note));
        EXPECT_GT(peak, median - (note->soft ? 15.0 : 10.0)) << qPrintable(describe(*note));
    }

    // Against a normal snare stroke and an accented backbeat, as a student
    // hears them in a groove: the click guides from under the snare, the
    // crash after a fill stands at least level with a snare stroke even at
    // the default velocity 64, and a ghost note stays within earshot of the
    // backbeat before it.
    const double snare = decibels(play(0, 0, 38, 90, 0.5).peak());
    const double backbeat = decibels(play(0, 0, 40, 120, 0.5).peak());
    const double click = decibels(play(4, 4, 37, 70, 0.3).peak());
    EXPECT_LT(click, snare - 2.0);
    EXPECT_GT(click, snare - 12.0);
    const double defaultCrash = decibels(play(percussionChannel, 0, 57, 64, 0.5).peak());
    const double loudCrash = decibels(play(percussionChannel, 0, 57, 110, 0.5).peak());
    EXPECT_GT(defaultCrash, snare);
    EXPECT_GT(loudCrash, defaultCrash);
    EXPECT_LT(loudCrash, median + 12.0);
    const double ghost = decibels(play(0, 0, 52, 35, 0.5).peak());
    EXPECT_GT(ghost, backbeat - 23.0);
    EXPECT_LT(ghost, snare - 6.0);

    for (const ContractNote& note : contract) {
        if (note.silent)
            continue;
        EXPECT_LT(play(note, 127, 0.5).peak(), 1.0) << qPrintable(describe(note)) << " clips at velocity 127";
    }
}

} // namespace
} // namespace quintavo
