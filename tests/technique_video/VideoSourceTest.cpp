/*
 * Tests the parsing of a text video description into a VideoSource, the file names of its
 * variants, the diagnostics for faulty sources, the swapping of hand words in mirrored texts, and
 * the stamp that ties a rendered file to its source and variant. Every test goes through the local
 * `parse` helper, so each parsed source gets its name from the same fixed path.
 */
#include "VideoFrameRenderer.h"
#include "VideoSource.h"
#include "VideoStamp.h"

#include <gtest/gtest.h>

namespace quintavo {
namespace {

// Four bars of eight steps each; the `stick` line gives the sticking rather than a second voice,
// and captions are set only at bars 1 and 3.
const char* const validSource = R"(# a comment
title: Stroke Types
scene: strokes
tempo: 60
time: 4/4
bars: 4
variants: left slow
caption 1: Full strokes.
caption 3: Down, tap, tap, up.
rhythm:
  sn     FFFFFFFF | DttuDttu | DttuDttu | DtutDtut
  stick  RLRLRLRL | RRRRRRRR | LLLLLLLL | RLRLRLRL
)";

// The test below expects the name "Technique-Stroke Types", so the name comes from this path's
// file name without its folder and ".video" extension, not from the `title` line.
std::optional<VideoSource> parse(const QByteArray& text, Diagnostics* diagnostics = nullptr) {
    return parseVideoSource(QStringLiteral("content/videos/Technique-Stroke Types.video"), text, diagnostics);
}

TEST(VideoSource, ReadsAWholeSource) {
    Diagnostics diagnostics;
    const std::optional<VideoSource> source = parse(validSource, &diagnostics);
    ASSERT_TRUE(source) << qPrintable(diagnostics.value(0).text());
    EXPECT_EQ(source->name, QStringLiteral("Technique-Stroke Types"));
    EXPECT_EQ(source->scene, VideoScene::strokes);
    EXPECT_EQ(source->tempo, 60);
    EXPECT_EQ(source->bars, 4);
    // Only `left slow` is listed, yet `normal` comes first, so the plain video is always among the
    // variants.
    EXPECT_EQ(source->variants(),
              (QList<VideoVariant>{VideoVariant::normal, VideoVariant::leftHanded, VideoVariant::halfSpeed}));
    ASSERT_EQ(source->voices.size(), 1);
    // 4 bars times 8 letters gives 32; the three `|` marks and the spaces around them do not
    // count.
    EXPECT_EQ(source->voices.at(0).steps.size(), 32) << "bar lines and spaces are not steps";
    EXPECT_EQ(source->sticking.size(), 32);
    // A caption holds until the next one.
    EXPECT_EQ(source->captionAtBar(0), QStringLiteral("Full strokes."));
    EXPECT_EQ(source->captionAtBar(1), QStringLiteral("Full strokes."));
    EXPECT_EQ(source->captionAtBar(3), QStringLiteral("Down, tap, tap, up."));
}

TEST(VideoSource, VariantsNameTheFilesThePlayerLooksFor) {
    const QString base = QStringLiteral("Technique-Moeller Whip");
    // `normal` keeps the base name, `leftHanded` adds "-left" and `halfSpeed` adds "s", so the
    // slow file here is "Technique-Moeller Whips".
    EXPECT_EQ(variantResourceName(base, VideoVariant::normal), base);
    EXPECT_EQ(variantResourceName(base, VideoVariant::leftHanded), base + QStringLiteral("-left"));
    EXPECT_EQ(variantResourceName(base, VideoVariant::halfSpeed), base + QStringLiteral("s"));
}

TEST(VideoSource, FaultsNameTheirLine) {
    struct Case {
        const char* what;
        QByteArray text;
        int line;
        const char* message;
    };
    const QByteArray head = "title: T\nscene: strokes\ntempo: 60\nbars: 4\n";
    const Case cases[] = {
        {"unknown keyword", head + "colour: red\nrhythm:\n  sn xxxx\n", 5, "unknown keyword \"colour\""},
        {"tempo out of range", "title: T\nscene: strokes\ntempo: 400\nrhythm:\n  sn xxxx\n", 3, "tempo must be"},
        {"unknown scene", "title: T\nscene: juggling\ntempo: 60\nrhythm:\n  sn xxxx\n", 2, "unknown scene"},
        {"uneven bars", head + "rhythm:\n  sn xxxx | xxxxxxxx | xxxx | xxxx\n", 6, "different numbers of steps"},
        {"unknown variant", head + "variants: fast\nrhythm:\n  sn xxxx\n", 5, "unknown variant \"fast\""},
        {"poses on a scene without them", head + "poses: a b c d\nrhythm:\n  sn xxxx\n", 5, "takes no poses"},
        {"a pose per bar", "title: T\nscene: bass-pedal\ntempo: 60\nbars: 4\nposes: heel-up\nrhythm:\n  bd xxxx\n",
         5, "one per bar"},
        {"caption past the loop", head + "caption 5: Too late\nrhythm:\n  sn xxxx\n", 5, "bar 5 of a 4-bar loop"},
        {"text outside the rhythm", head + "sn xxxx\n", 5, "expected \"keyword: value\""},
        {"no rhythm", head, 0, "no rhythm"},
    };
    for (const Case& c : cases) {
        Diagnostics diagnostics;
        // Each case must fail outright, and only the first diagnostic is checked, by substring, so
        // its message may say more than the case expects.
        EXPECT_FALSE(parse(c.text, &diagnostics)) << c.what;
        ASSERT_FALSE(diagnostics.isEmpty()) << c.what;
        EXPECT_EQ(diagnostics.first().line, c.line) << c.what;
        EXPECT_TRUE(diagnostics.first().message.contains(QLatin1String(c.message)))
            << c.what << ": " << qPrintable(diagnostics.first().text());
    }
}

TEST(VideoSource, MirroredTextsSwapTheHands) {
    const std::pair<const char*, const char*> cases[] = {
        {"Right hand: down, tap", "Left hand: down, tap"},
        {"the left stick lies flatter", "the right stick lies flatter"},
        {"LEFT and right", "RIGHT and left"},
        {"Leftover bright", "Leftover bright"}, // only whole words
        {"no hands here", "no hands here"},
    };
    // Case is kept per word ("LEFT" becomes "RIGHT"), and a word that merely contains a hand word,
    // such as "Leftover", is left as it is.
    for (const auto& [text, swapped] : cases)
        EXPECT_EQ(swappedHands(QString::fromUtf8(text)), QString::fromUtf8(swapped)) << text;
}

TEST(VideoStamp, ChangesWithTheSourceAndTheVariantAndIsFoundInTheFile) {
    const std::optional<VideoSource> source = parse(validSource);
    ASSERT_TRUE(source);
    VideoSource edited = *source;
    // Only the raw text changes while the parsed `tempo` field stays 60, so a different stamp
    // shows that the stamp is made from the text.
    edited.text.replace("tempo: 60", "tempo: 75");
    const QByteArray stamp = videoStamp(*source, VideoVariant::normal);
    EXPECT_NE(stamp, videoStamp(*source, VideoVariant::leftHanded));
    EXPECT_NE(stamp, videoStamp(edited, VideoVariant::normal));

    // The stamp sits behind a marker, with other bytes on both sides, and `stampInFile` has to
    // find it there.
    const QByteArray file = QByteArray("....moov....udta..\xA9" "cmt") + stamp + QByteArray("....mdat....");
    EXPECT_EQ(stampInFile(file), stamp);
    EXPECT_FALSE(stampInFile(QByteArray("....moov....mdat....")));
    EXPECT_FALSE(stampInFile(stamp.left(stamp.size() - 3))) << "a cut-off stamp is no stamp";
}

} // namespace
} // namespace quintavo
