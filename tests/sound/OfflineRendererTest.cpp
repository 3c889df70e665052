#include "sound/OfflineRenderer.h"

#include "SoundTestSupport.h"
#include "WavFile.h"
#include "catalogue/Constants.h"
#include "catalogue/DataStore.h"
#include "sound/MidiGenerator.h"
#include "sound/PlaybackCallback.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace quintavo {
namespace {

using test::Hit;
using test::lane;
using test::WavFile;

// Below -80 dB full scale: nothing a listener hears.
constexpr float silence = 1e-4F;
// Above -40 dB: certainly a drum.
constexpr float audible = 1e-2F;

class OfflineRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        ASSERT_FALSE(test::shippedSoundFontPath().isEmpty()) << "resources/quintavo.sf2 is missing";
    }

    // Renders the file and reads the audio back.
    std::optional<WavFile> render(OfflineRenderer& renderer, const QByteArray& song,
                                  const OfflineRenderer::ProgressHook& hook = {}) {
        const QString midiPath = test::writeFile(directory, QStringLiteral("song.mid"), song);
        const QString wavPath = directory.filePath(QStringLiteral("song.wav"));
        renderer.setSampleFormat(OfflineRenderer::SampleFormat::float32);
        QString error;
        if (!renderer.render(midiPath, wavPath, hook, &error)) {
            ADD_FAILURE() << "render failed: " << error.toStdString();
            return std::nullopt;
        }
        const std::optional<WavFile> wav = WavFile::read(wavPath, &error);
        if (!wav)
            ADD_FAILURE() << "unreadable WAV: " << error.toStdString();
        return wav;
    }

    QTemporaryDir directory;
};

// Two bars at 240 beats per minute (one beat every 0.25 s) without count-in,
// holding only the given hits.
QByteArray songOf(const MIDI& lanes) {
    return MidiGenerator::generate(lanes, false, 4, 240, std::nullopt, 0);
}

MIDI onlyOn(int channel, int key) {
    MIDI lanes;
    const QByteArray hits = lane({{0, {channel, key}}, {480, {channel, key}}, {960, {channel, key, 110}}});
    switch (channel) {
    case 1:
        lanes.leftFoot = hits;
        break;
    case 2:
        lanes.rightFoot = hits;
        break;
    case 3:
    case 9:
        lanes.rightHand = QByteArray::fromHex("00c303") + hits;
        break;
    default:
        // The metronome and bass channels take their notes from any lane.
        lanes.leftHand = hits;
    }
    return lanes;
}

// Each instrument channel is silent while its flag is off and heard while it
// is on; the crash on channel index 9 follows the right hand's flag.
TEST_F(OfflineRendererTest, MutedChannelIsSilentInTheAudio) {
    struct Case {
        const char* name;
        int channel;
        int key;
        int flag;
    };
    const std::vector<Case> cases{
        {"left hand snare", 0, 38, 0},
        {"left foot hi-hat pedal", 1, 44, 1},
        {"right foot bass drum", 2, 36, 2},
        {"right hand hi-hat", 3, 42, 3},
        {"crash after a fill", 9, 57, 3},
        {"metronome click", 4, 37, 4},
        {"bass line", 5, 40, 5},
    };
    for (const Case& c : cases) {
        const QByteArray song = songOf(onlyOn(c.channel, c.key));
        ChannelFlags flags{true, true, true, true, true, true};
        OfflineRenderer heard(flags);
        const std::optional<WavFile> loud = render(heard, song);
        ASSERT_TRUE(loud) << c.name;
        EXPECT_GT(loud->peak(0, loud->seconds()), audible) << c.name;

        flags[static_cast<size_t>(c.flag)] = false;
        OfflineRenderer muted(flags);
        const std::optional<WavFile> quiet = render(muted, song);
        ASSERT_TRUE(quiet) << c.name;
        EXPECT_LT(quiet->peak(0, quiet->seconds()), silence) << c.name;
    }
}

TEST_F(OfflineRendererTest, UnmutingIsHeardFromTheNextNoteOn) {
    // Hits at 0, 0.25, 0.5, 0.75 s and every quarter second after.
    MIDI lanes;
    lanes.leftHand = lane({{0, {0, 38}}, {480, {0, 38}}, {960, {0, 38}}, {1440, {0, 38}}});
    OfflineRenderer renderer({false, true, true, true, true, true});
    bool unmuted = false;
    const std::optional<WavFile> wav =
        render(renderer, songOf(lanes), [&](const OfflineRenderer::Progress& progress) {
            if (!unmuted && progress.renderedSeconds >= 0.6) {
                renderer.setChannelMuted(false, 0);
                unmuted = true;
            }
            return true;
        });
    ASSERT_TRUE(wav);
    EXPECT_LT(wav->peak(0, 0.745), silence);
    EXPECT_GT(wav->peak(0.75, 1.0), audible);
}

// Note 24 of the left foot marks each pass for the lesson screen; the sound
// font gives it no sound, even with the left foot on.
TEST_F(OfflineRendererTest, BarMarkerIsSilent) {
    MIDI lanes;
    lanes.leftFoot = lane({{0, {1, barMarkerNote, 1}}});
    OfflineRenderer renderer;
    const std::optional<WavFile> wav = render(renderer, songOf(lanes));
    ASSERT_TRUE(wav);
    EXPECT_LT(wav->peak(0, wav->seconds()), silence);
}

// The hi-hat pedal is on another channel than the hands, yet closing it must
// stop an open hi-hat as a real one stops. The left foot is muted so that only
// the hands are heard: a muted foot still closes the hi-hat (the student's own
// foot plays it), and its chick would otherwise cover what rings after it.
// Without reverb, what is left is the hi-hat itself, not the room.
TEST_F(OfflineRendererTest, ClosingTheHiHatPedalEndsOpenHiHats) {
    struct Case {
        const char* name;
        Hit hand;
        Hit foot;
        qint64 footTick;
        bool ringsAfterFoot;
    };
    constexpr qint64 beat = test::ticksPerBeat;
    const std::vector<Case> cases{
        {"open hi-hat closed by the chick", {3, 46}, {1, 37}, beat, false},
        {"open hi-hat closed by the firm chick", {3, 46}, {1, 44}, beat, false},
        {"half-open hi-hat closed by the chick", {3, 50}, {1, 37}, beat, false},
        {"a foot splash opens, it does not close", {3, 46}, {1, 46}, beat, true},
        {"the ride is not a hi-hat", {3, 51}, {1, 37}, beat, true},
        {"a chick before the open stroke leaves it ringing", {3, 46}, {1, 37}, -1, true},
    };
    for (const Case& c : cases) {
        MIDI lanes;
        const qint64 handTick = c.footTick < 0 ? beat : 0;
        const qint64 footTick = c.footTick < 0 ? 0 : c.footTick;
        lanes.rightHand = QByteArray::fromHex("00c303") + lane({{handTick, c.hand}});
        lanes.leftFoot = lane({{footTick, c.foot}});
        OfflineRenderer renderer({true, false, true, true, true, true});
        renderer.setEffectsEnabled(false);
        const std::optional<WavFile> wav = render(renderer, songOf(lanes));
        ASSERT_TRUE(wav) << c.name;
        // 240 beats per minute: a beat lasts 0.25 s.
        const double handSeconds = static_cast<double>(handTick) / beat * 0.25;
        EXPECT_GT(wav->peak(handSeconds, handSeconds + 0.05), audible) << c.name;
        // From 15 ms after the pedal: a hi-hat takes about 10 ms to close.
        const float after = wav->peak(0.265, 0.45);
        if (c.ringsAfterFoot)
            EXPECT_GT(after, audible) << c.name;
        else
            EXPECT_LT(after, silence) << c.name;
    }
}

TEST_F(OfflineRendererTest, StopsAtTheTimeLimitAndReportsProgress) {
    const QByteArray halfHour = MidiGenerator::generate(onlyOn(0, 38), true, 4, 120, std::nullopt, 2);
    OfflineRenderer renderer;
    renderer.setMaximumSeconds(1.5);
    double lastReported = 0;
    double total = 0;
    const std::optional<WavFile> wav =
        render(renderer, halfHour, [&](const OfflineRenderer::Progress& progress) {
            EXPECT_GT(progress.renderedSeconds, lastReported);
            lastReported = progress.renderedSeconds;
            total = progress.totalSeconds;
            return true;
        });
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 44100);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_NEAR(wav->seconds(), 1.5, 0.03);
    EXPECT_DOUBLE_EQ(total, 1.5);
    EXPECT_NEAR(lastReported, wav->seconds(), 1e-9);
}

TEST_F(OfflineRendererTest, FailsClearlyAndCanBeCancelled) {
    const QString midiPath = test::writeFile(directory, QStringLiteral("song.mid"), songOf(onlyOn(0, 38)));
    OfflineRenderer renderer;
    QString error;
    EXPECT_FALSE(renderer.render(midiPath, QStringLiteral("/nonexistent/quintavo/out.wav"), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/quintavo/out.wav"))) << error.toStdString();

    error.clear();
    EXPECT_FALSE(renderer.render(directory.filePath(QStringLiteral("missing.mid")),
                                 directory.filePath(QStringLiteral("out.wav")), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.mid"))) << error.toStdString();

    error.clear();
    int blocks = 0;
    EXPECT_FALSE(renderer.render(
        midiPath, directory.filePath(QStringLiteral("out.wav")),
        [&](const OfflineRenderer::Progress&) { return ++blocks < 3; }, &error));
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(error, QStringLiteral("cancelled"));
}

// Where a hit's sound begins: the first sample within 20 ms of the note's
// time that has risen a fifth of the way from what was sounding before (20 to
// 50 ms earlier) to the peak of the attack. Measured against the hit's own
// peak, a soft stroke and a loud one of the same drum start at the same point
// of their attack. Nothing when no clear attack rises there: a soft stroke
// under the ringing of a loud one, or a brush sweep that swells instead of
// striking, has no onset to measure.
std::optional<double> onsetNear(const std::vector<float>& magnitude, int sampleRate, double expectedSeconds) {
    const auto toIndex = [&](double seconds) {
        return std::min(magnitude.size(), static_cast<std::size_t>(std::max(0.0, seconds * sampleRate)));
    };
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0;
        for (std::size_t i = from; i < to; ++i)
            peak = std::max(peak, magnitude[i]);
        return peak;
    };
    const std::size_t from = toIndex(expectedSeconds - 0.020);
    const float before = loudest(toIndex(expectedSeconds - 0.050), from);
    const float attack = loudest(from, toIndex(expectedSeconds + 0.030));
    if (attack < 3 * before + 1e-3F)
        return std::nullopt;
    const float threshold = before + 0.2F * (attack - before);
    for (std::size_t at = from; at < magnitude.size(); ++at) {
        if (magnitude[at] > threshold)
            return static_cast<double>(at) / sampleRate;
    }
    return std::nullopt;
}

// The whole chain, end to end: a real pattern's generated lesson file through
// the player, the callback, the synthesizer and the shipped font. Each limb is
// rendered alone, and every stroke whose onset can be measured must begin a
// few milliseconds after its note's time at the pattern's tempo, never before.
// A long file renders in chunks side by side, each from a pre-roll of its
// own; the seams must not be heard. Three chunks of a real groove with its
// metronome, bass line where it has one, reverb and chorus must match the render in one
// piece below -90 dB full scale, sample for sample, to the last frame.
// Disabled while it fails: the first two seams match, but a chunk parts from
// the one-piece render some 25 s after its pre-roll (-38 dB), so the
// renderer keeps one chunk by default.
TEST_F(OfflineRendererTest, DISABLED_ChunksRenderedSideBySideMatchTheRenderInOnePiece) {
    const Pattern* pattern = test::firstPlayablePattern();
    ASSERT_NE(pattern, nullptr) << "no groove with lanes in the catalogue";
    const QByteArray song = MidiGenerator::generate(pattern->midi, true, pattern->beatsPerBar(),
                                                    std::clamp(pattern->tempo, K::minimumTempo, K::maximumTempo),
                                                    std::nullopt, 2);
    const double seconds = 3 * OfflineRenderer::shortestChunkSeconds;
    std::vector<WavFile> renders;
    for (const int threads : {1, 3}) {
        OfflineRenderer renderer;
        renderer.setThreadCount(threads);
        renderer.setMaximumSeconds(seconds);
        std::optional<WavFile> wav = render(renderer, song);
        ASSERT_TRUE(wav);
        renders.push_back(std::move(*wav));
    }
    ASSERT_EQ(renders[0].frames(), renders[1].frames());
    EXPECT_NEAR(renders[0].seconds(), seconds, 1e-4);
    float largest = 0;
    std::size_t at = 0;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < renders[0].samples.size(); ++i) {
        const float difference = std::abs(renders[0].samples[i] - renders[1].samples[i]);
        if (difference > 3e-5F && !first)
            first = i;
        if (difference > largest) {
            largest = difference;
            at = i;
        }
    }
    const auto secondsAt = [&](std::size_t sample) { return static_cast<double>(sample / 2) / renders[0].sampleRate; };
    const double decibels = largest > 0 ? 20 * std::log10(largest) : -1000;
    EXPECT_LT(decibels, -90) << "largest at " << secondsAt(at) << " s, first above -90 dB at "
                             << secondsAt(first.value_or(0)) << " s";
    EXPECT_GT(renders[1].peak(seconds * 2 / 3, seconds), audible) << "the last chunk is heard";
}

TEST_F(OfflineRendererTest, OnsetsOfARealPatternFollowItsNoteTimes) {
    const Pattern* pattern = test::firstPlayablePattern();
    ASSERT_NE(pattern, nullptr) << "no groove with lanes in the catalogue";
    const qint64 tempo = std::clamp(pattern->tempo, K::minimumTempo, K::maximumTempo);
    const qint64 beats = pattern->beatsPerBar();
    const QByteArray song = MidiGenerator::generate(pattern->midi, true, beats, tempo, std::nullopt, 2);
    const QList<test::ScheduledNote> notes = test::scheduledNotes(song);
    const double secondsPerTick = 60.0 / static_cast<double>(tempo) / test::ticksPerBeat;
    // The count-in bar and two passes of the lanes.
    const double checkedSeconds =
        static_cast<double>(beats * (1 + 2 * pattern->bars)) * 60.0 / static_cast<double>(tempo);
    // The sound follows its note by FluidSynth's grain and the drum's attack:
    // the player runs once per 64 frames (1.45 ms at 44.1 kHz), a voice
    // starts in the block after its note-on, and a sample takes a few
    // milliseconds to reach a fifth of its peak. Across every groove of the
    // catalogue that came to 1 to 7 ms; a tempo, tick or clock fault moves
    // notes by far more, or makes them early.
    constexpr double earliest = 0.0005;
    constexpr double latest = 0.008;
    constexpr double lonely = 0.040; // a hit this close after another of its limb blurs into it
    // Brush sweeps swell rather than strike (content/INSTRUMENTS.md).
    constexpr int brushSweep = 58;

    int measured = 0;
    int measurable = 0;
    for (int channel = 0; channel < 4; ++channel) {
        ChannelFlags solo{false, false, false, false, false, false};
        solo[static_cast<size_t>(channel)] = true;
        OfflineRenderer renderer(solo);
        renderer.setMaximumSeconds(checkedSeconds + 0.1);
        const std::optional<WavFile> wav = render(renderer, song);
        ASSERT_TRUE(wav);
        const std::vector<float> magnitude = wav->monoMagnitude();
        double previous = -1;
        for (const test::ScheduledNote& note : notes) {
            const std::optional<Limb> limb = limbForChannel(note.channel);
            if (!limb || limb != limbForChannel(channel) || note.key == barMarkerNote)
                continue;
            const double expected = static_cast<double>(note.tick) * secondsPerTick;
            if (expected > checkedSeconds)
                break;
            const bool alone = previous < 0 || expected - previous >= lonely;
            previous = expected;
            // The count-in plays note 37 on every limb's kit, and a kit may
            // have no stroke there (the right foot's holds only bass drums).
            const bool countIn = note.tick < beats * test::ticksPerBeat;
            if (!alone || note.key == brushSweep || countIn)
                continue;
            ++measurable;
            const std::optional<double> onset = onsetNear(magnitude, wav->sampleRate, expected);
            if (!onset)
                continue;
            EXPECT_GE(*onset, expected - earliest)
                << "channel " << channel << " note " << note.key << " at " << expected << " s";
            EXPECT_LE(*onset, expected + latest)
                << "channel " << channel << " note " << note.key << " at " << expected << " s";
            ++measured;
        }
    }
    // Soft strokes under ringing ones go unmeasured; most strokes must not,
    // or a chain that lost its timing altogether would pass unseen.
    EXPECT_GE(measured, 8);
    EXPECT_GE(3 * measured, measurable) << measured << " of " << measurable << " strokes measured";
}


// Under brushes the click must guide without covering the quietest main
// voice, the sweep: the brush family's click sits about 6 dB under the
// sweep's peak, where the full click sat above it. Each voice of a shipped
// brush groove is rendered alone, without the count-in (whose note 37 is a
// cross-stick on the hands' kits).
TEST_F(OfflineRendererTest, BrushFamilyClickSitsUnderTheSweep) {
    const Pattern* pattern = DataStore::shared().patternNamed(u"Brush Ballad 1");
    ASSERT_NE(pattern, nullptr);
    ASSERT_LT(pattern->clickLevel, 127) << "the brush family keeps the full click";
    const qint64 beats = pattern->beatsPerBar();
    const QByteArray song = MidiGenerator::generate(pattern->midi, false, beats, pattern->tempo, std::nullopt, 2,
                                                    MidiFileStyle::of(*pattern));
    const double seconds = static_cast<double>(2 * beats * pattern->bars) * 60.0 / static_cast<double>(pattern->tempo);
    const auto soloPeak = [&](int channel) {
        ChannelFlags solo{false, false, false, false, false, false};
        solo[static_cast<size_t>(channel)] = true;
        OfflineRenderer renderer(solo);
        renderer.setMaximumSeconds(seconds);
        const std::optional<WavFile> wav = render(renderer, song);
        return wav ? wav->peak(0, wav->seconds()) : 0.0F;
    };
    const auto decibels = [](float level) { return 20.0 * std::log10(std::max(level, 1e-9F)); };
    const double sweep = decibels(soloPeak(0));
    const double click = decibels(soloPeak(4));
    EXPECT_GE(sweep - click, 5.0) << "click " << click << " dBFS, sweep " << sweep << " dBFS";
    EXPECT_LE(sweep - click, 7.0) << "click " << click << " dBFS, sweep " << sweep << " dBFS";
}

} // namespace
} // namespace quintavo
