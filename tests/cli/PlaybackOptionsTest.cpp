/*
 * Unit tests of PlaybackOptions::parse, which turns the words given to one command (MIDI export,
 * render or play) into a pattern name, a playback request, an output path and per-command extras,
 * or fails and fills an error string. Each test splits a space-separated line into words, parses
 * it for one command and checks the fields that come back. The failure test checks only that parse
 * yields nothing and that the error contains a given phrase. The last test hands parse a byte list
 * directly, to show that the output name survives as raw bytes while numbers are read exactly as
 * written.
 */
#include "PlaybackOptions.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace quintavo {
namespace {

using Command = PlaybackOptions::Command;

// Splits on single spaces and drops empty pieces, so doubled spaces never make an empty word. An
// empty text gives an empty list, which the first failure case relies on to mean that no pattern
// was given.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(PlaybackOptions, ReadsWhatEachCommandTakes) {
    QString error;
    // Export takes tempo, fill, bars and -o. Count-in stays on because export refuses
    // --no-count-in, and minutes stays unset because export rejects --minutes.
    const auto exported = PlaybackOptions::parse(
        Command::exportMidi, words("Rock-1 --tempo 96 --fill 2 --bars 4 -o rock.mid"), &error);
    ASSERT_TRUE(exported) << error.toStdString();
    EXPECT_EQ(exported->pattern, QStringLiteral("Rock-1"));
    EXPECT_EQ(exported->request.tempo, 96);
    EXPECT_EQ(exported->request.fill, 2);
    EXPECT_EQ(exported->request.loopBars, 4);
    EXPECT_TRUE(exported->request.countIn);
    EXPECT_EQ(exported->outputPath, QByteArray("rock.mid"));
    EXPECT_FALSE(exported->minutes);

    // Render without --tempo leaves tempo at 0, which stands for the pattern's own tempo;
    // --minutes is kept as a fraction.
    const auto rendered =
        PlaybackOptions::parse(Command::render, words("Rock --no-count-in --minutes 2.5 -o a.wav"), &error);
    ASSERT_TRUE(rendered) << error.toStdString();
    EXPECT_FALSE(rendered->request.countIn);
    EXPECT_EQ(rendered->request.tempo, 0); // the pattern's own
    EXPECT_DOUBLE_EQ(*rendered->minutes, 2.5);

    // --mute takes a comma list of channel names in any letter case ("Bass") and sets one flag per
    // name; the order of the slots is fixed by ChannelFlags. Play takes no -o, so the output path
    // stays empty, and with no --audio-driver the driver name is empty.
    const auto played =
        PlaybackOptions::parse(Command::play, words("Rock --mute lh,Bass,metronome --minutes 10"), &error);
    ASSERT_TRUE(played) << error.toStdString();
    EXPECT_EQ(played->muted, (ChannelFlags{true, false, false, false, true, true}));
    EXPECT_TRUE(played->outputPath.isEmpty());
    EXPECT_TRUE(played->audioDriver.isEmpty());

    // The driver and device names are taken as given; the device keeps its colon and underscore.
    const auto routed = PlaybackOptions::parse(
        Command::play, words("Rock --audio-driver jack --audio-device system:playback_3"), &error);
    ASSERT_TRUE(routed) << error.toStdString();
    EXPECT_EQ(routed->audioDriver, QStringLiteral("jack"));
    EXPECT_EQ(routed->audioDevice, QStringLiteral("system:playback_3"));
}

TEST(PlaybackOptions, ExplainsEveryMistake) {
    struct Case {
        Command command;
        const char* arguments;
        const char* explanation;
    };
    // Each case pairs a command and its words with a phrase the error must contain. Together they
    // show the rules parse keeps: tempo 30 to 300, fill numbered from 1, bars one of 1, 2, 4 or 8
    // and only with --fill, minutes above 0 and no shorter than one frame, gap bars 1 to 16 each,
    // random mute 10 to 50 %, each option at most once, and every option only for the commands
    // that take it.
    const std::vector<Case> cases{
        {Command::exportMidi, "", "needs a pattern name"},
        {Command::exportMidi, "--tempo 90 -o a.mid", "needs a pattern name"},
        {Command::exportMidi, "Rock", "export needs -o FILE.mid"},
        {Command::render, "Rock", "render needs -o FILE.wav"},
        {Command::render, "Rock -o", "-o needs a value"},
        {Command::exportMidi, "Rock --tempo 29 -o a.mid", "30 to 300"},
        {Command::render, "Rock --tempo 301 -o a.wav", "30 to 300"},
        {Command::play, "Rock --tempo fast", "whole number"},
        {Command::play, "Rock --tempo 90 --tempo 100", "given twice"},
        {Command::exportMidi, "Rock --fill 0 -o a.mid", "numbered from 1"},
        {Command::exportMidi, "Rock --fill 1 --bars 3 -o a.mid", "1, 2, 4 or 8"},
        {Command::exportMidi, "Rock --bars 4 -o a.mid", "needs --fill"},
        {Command::exportMidi, "Rock --fill 1 --no-count-in -o a.mid", "always counts in"},
        {Command::exportMidi, "Rock --minutes 3 -o a.mid", "does not take \"--minutes\""},
        {Command::render, "Rock --mute lh -o a.wav", "does not take \"--mute\""},
        {Command::play, "Rock -o a.wav", "does not take \"-o\""},
        {Command::play, "Rock --volume 3", "does not take \"--volume\""},
        {Command::play, "Rock --minutes 0", "above 0"},
        {Command::play, "Rock --minutes -1", "above 0"},
        {Command::play, "Rock --minutes soon", "above 0"},
        {Command::render, "Rock --minutes 1e-300 -o a.wav", "--minutes 1e-300 is shorter than one frame"},
        {Command::render, "Rock --minutes 0.0000003 -o a.wav", "shorter than one frame"},
        {Command::play, "Rock --mute lh,snare", "not \"snare\""},
        {Command::play, "Rock --mute lh,,rf", "not \"\""},
        {Command::play, "Rock --gap 0,2", "--gap takes ON,OFF"},
        {Command::play, "Rock --gap 2", "--gap takes ON,OFF"},
        {Command::play, "Rock --gap 2,17", "1 to 16 each"},
        {Command::play, "Rock --random-mute 100", "10 to 50 %"},
        {Command::play, "Rock --random-mute 20:x", "PCT[:SEED]"},
        {Command::play, "Rock --random-mute 20:1:2", "PCT[:SEED]"},
        {Command::play, "Rock --click-sound gong", "click, woodblock, cowbell, hihat, count, not \"gong\""},
        {Command::play, "Rock --subdivision quintuplets", "quarter, eighths, triplets, sixteenths, groups"},
        {Command::play, "Rock --click-level 5", "10 to 100"},
        {Command::play, "Rock --silent-band", "needs --gap or --random-mute"},
        {Command::play, "Rock --accent --accent", "given twice"},
    };
    // A fresh error string for each case, so a phrase left over from an earlier case cannot pass
    // the check. The arguments are streamed so that a failing case names itself.
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(PlaybackOptions::parse(c.command, words(c.arguments), &error)) << c.arguments;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.explanation)))
            << c.arguments << ": " << error.toStdString();
    }
}

// The click's shape reaches the file's request as the "Practice" panel
// would store it.
TEST(PlaybackOptions, ReadsTheClicksShape) {
    QString error;
    // Every click option in one line: --gap 2,1 splits into two bars on and one bar off, and
    // --random-mute 25:77 splits at the colon into 25 percent and seed 77.
    const auto played = PlaybackOptions::parse(
        Command::play,
        words("Rock --accent --subdivision triplets --click-sound cowbell --click-level 40 --gap 2,1 "
              "--silent-band --random-mute 25:77"),
        &error);
    ASSERT_TRUE(played) << error.toStdString();
    // A default ClickOptions with only the given fields changed, so the equality also proves that
    // parse leaves every other field at its default.
    ClickOptions expected;
    expected.accent = true;
    expected.subdivision = ClickOptions::Subdivision::triplets;
    expected.sound = ClickOptions::Sound::cowbell;
    expected.levelPercent = 40;
    expected.gapOnBars = 2;
    expected.gapOffBars = 1;
    expected.bandSilentInGaps = true;
    expected.randomMutePercent = 25;
    expected.randomMuteSeed = 77;
    EXPECT_EQ(played->request.click, expected);
    // Export accepts --random-mute too; without a seed after a colon, the seed becomes 1.
    const auto exported = PlaybackOptions::parse(Command::exportMidi, words("Rock --random-mute 10 -o a.mid"), &error);
    ASSERT_TRUE(exported) << error.toStdString();
    EXPECT_EQ(exported->request.click.randomMutePercent, 10);
    EXPECT_EQ(exported->request.click.randomMuteSeed, 1U) << "no seed: the first";
}

// File names are taken as the bytes of the command line; only the other
// words are read as UTF-8.
TEST(PlaybackOptions, KeepsTheOutputNameAsBytes) {
    // The name ends in a byte that does not form valid UTF-8 here, so any decoding on the way
    // would alter it.
    const QByteArray notUtf8("caf\xe9.mid");
    QString error;
    const auto exported = PlaybackOptions::parse(
        Command::exportMidi, QByteArrayList{"Rock", "--fill", "9223372036854775807", "-o", notUtf8}, &error);
    ASSERT_TRUE(exported) << error.toStdString();
    EXPECT_EQ(exported->outputPath, notUtf8);
    EXPECT_EQ(exported->request.fill, std::numeric_limits<qint64>::max()) << "the number given, unclamped";
}

} // namespace
} // namespace quintavo
