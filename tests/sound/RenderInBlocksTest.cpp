#include "sound/RenderInBlocks.h"

#include "SoundTestSupport.h"
#include "sound/ChannelSwitches.h"
#include "sound/MidiGenerator.h"
#include "sound/PlaybackCallback.h"
#include "sound/ShippedSoundFont.h"

#include <QTemporaryDir>
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

using test::lane;

// Renders a file the way an audio driver does, period by period through
// renderInBlocks, with the real synthesizer, player and sound font, and
// collects what the playback callback posted.
TEST(RenderInBlocks, EveryHitIsStampedWithTheFrameWhereItSounds) {
    MIDI midi;
    midi.leftHand = lane({{480, {0, 38}}, {1440, {0, 38}}});
    midi.leftFoot = lane({{0, {1, 24, 1}}, {960, {1, 44}}});
    midi.rightFoot = lane({{0, {2, 36}}, {960, {2, 36}}});
    midi.rightHand = lane({{0, {3, 42}}, {240, {3, 42}}, {720, {3, 42}}});
    constexpr int tempo = 120;
    const QByteArray song = MidiGenerator::generate(midi, true, 4, tempo, std::nullopt, 2);
    QTemporaryDir directory;
    const QString path = test::writeFile(directory, QStringLiteral("song.mid"), song);
    const std::optional<QString> font = ShippedSoundFont::path();
    ASSERT_TRUE(font);

    fluid_settings_t* settings = new_fluid_settings();
    double rate = 0;
    fluid_settings_getnum(settings, "synth.sample-rate", &rate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    ASSERT_NE(ShippedSoundFont::loadInto(synth, ShippedSoundFont::fileNameBytes(*font)), FLUID_FAILED);
    fluid_player_t* player = new_fluid_player(synth);
    ChannelSwitches switches;
    LimbEventQueue events;
    PlaybackContext context;
    context.synth = synth;
    context.switches = &switches;
    context.events = &events;
    fluid_player_set_playback_callback(player, handlePlaybackEvent, &context);
    fluid_player_add(player, path.toUtf8().constData());
    fluid_player_play(player);

    std::vector<PlaybackEvent> posted;
    events.setSink([&](const PlaybackEvent& event) { posted.push_back(event); });
    constexpr int period = 1024;
    std::vector<float> left(period), right(period);
    float* outputs[] = {left.data(), right.data()};
    // Three seconds: the count-in bar and the first groove bar and a half.
    for (int done = 0; done < 3 * static_cast<int>(rate); done += period) {
        std::fill(left.begin(), left.end(), 0.0F);
        std::fill(right.begin(), right.end(), 0.0F);
        ASSERT_EQ(renderInBlocks(&context, period, 0, nullptr, 2, outputs), FLUID_OK);
        events.deliverPending();
    }
    EXPECT_EQ(context.streamFrame.load(), static_cast<quint64>((3 * static_cast<int>(rate) + period - 1) / period * period));

    // Every note the file schedules in the first three seconds, in order,
    // stamped within one 64-frame block (plus FluidSynth's millisecond
    // timing) of its written time.
    const double framesPerTick = rate * 60.0 / tempo / 480.0;
    std::vector<test::ScheduledNote> expected;
    for (const test::ScheduledNote& note : test::scheduledNotes(song))
        if (note.channel <= 3 && note.tick * framesPerTick < 3 * rate - 2 * period)
            expected.push_back(note);
    ASSERT_GE(posted.size(), expected.size());
    quint64 previous = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(posted[i].key, expected[i].key) << i;
        EXPECT_GE(posted[i].frame, previous) << i;
        previous = posted[i].frame;
        const double written = static_cast<double>(expected[i].tick) * framesPerTick;
        EXPECT_NEAR(static_cast<double>(posted[i].frame), written, 64 + rate / 1000.0) << i;
    }

    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

} // namespace
} // namespace quintavo
