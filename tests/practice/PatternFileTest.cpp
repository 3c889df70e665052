/*
 * Tests PatternFile's bar arithmetic for fills cycles and the defaults the fills player starts
 * with. It also checks that the lesson and fills files are byte-for-byte what
 * MidiGenerator::generate makes for the expected count-in beats and tempo. Patterns come from the
 * lessonPattern fixture, built with a genre, a signature and a bar count.
 */
#include "LessonFixtures.h"
#include "practice/PatternFile.h"
#include "sound/MidiGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

// A cycle must be 1, 2, 4 or 8 bars and no shorter than the pattern. unitsPerCycle is cycle ÷
// pattern bars, and loopCode is log2 of that plus one. For a two-bar pattern with an eight-bar
// cycle, 8 ÷ 2 = 4 units and loopCode log2(4) + 1 = 3. Lengths of 3, 16 and 0 are refused, and so
// is 1 for a two-bar pattern.
TEST(PatternFile, FillsCycleLengthGivesTheLoopCodeOrARefusal) {
    struct Case {
        qint64 patternBars;
        int cycleBars;
        std::optional<qint64> loopCode; // nothing: refused
        int unitsPerCycle;
    };
    const std::vector<Case> cases{
        {1, 1, 1, 1}, {1, 2, 2, 2}, {1, 4, 3, 4}, {1, 8, 4, 8}, {1, 3, std::nullopt, 0}, {1, 16, std::nullopt, 0},
        {2, 1, std::nullopt, 0}, {2, 2, 1, 1}, {2, 4, 2, 2}, {2, 8, 3, 4}, {2, 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const Pattern p = lessonPattern("Rock", "4/4", c.patternBars, 2);
        QString error;
        // The error text is filled only on refusal; on success it must stay empty.
        const auto cycle = PatternFile::fillsCycle(p, c.cycleBars, &error);
        const auto what = testing::Message() << "B=" << c.patternBars << " cycle " << c.cycleBars;
        ASSERT_EQ(cycle.has_value(), c.loopCode.has_value()) << what;
        if (cycle) {
            EXPECT_EQ(cycle->loopCode, *c.loopCode) << what;
            EXPECT_EQ(cycle->unitsPerCycle, c.unitsPerCycle) << what;
            EXPECT_TRUE(error.isEmpty()) << what;
        } else {
            EXPECT_FALSE(error.isEmpty()) << what;
        }
    }
}

// The message uses the pattern's name as "Two-Bar Rock Phrase", spells the bar count as a word,
// and lists only the cycle lengths the pattern allows: 2, 4 or 8 for two bars, against 1, 2, 4 or
// 8 in general.
TEST(PatternFile, RefusalOfACycleShorterThanThePatternNamesIt) {
    Pattern p = lessonPattern("Rock", "4/4", 2, 2, "07Two-Bar Rock Phrase");
    QString error;
    EXPECT_FALSE(PatternFile::fillsCycle(p, 1, &error));
    EXPECT_EQ(error, QStringLiteral("Two-Bar Rock Phrase is two bars long; a fills cycle lasts 2, 4 or 8 bars"));
    // The same error string is reused, so the second refusal must replace the first message.
    EXPECT_FALSE(PatternFile::fillsCycle(lessonPattern("Rock", "4/4", 1, 2), 3, &error));
    EXPECT_EQ(error, QStringLiteral("a fills cycle lasts 1, 2, 4 or 8 bars, not 3"));
}

// A one-bar groove starts with a two-bar cycle and a one-bar segment, and it alone offers segment
// 0. A two-bar groove starts with four bars and a two-bar segment.
TEST(PatternFile, FillsPlayerStartsWithTwoBarsOrFourForATwoBarGroove) {
    const std::vector<std::tuple<qint64, int, int, bool>> cases{
        // bars, default cycle, default segment, one-bar segment offered
        {1, 2, 1, true},
        {2, 4, 2, false},
    };
    for (const auto& [bars, cycleBars, segment, oneBarOffered] : cases) {
        const Pattern p = lessonPattern("Rock", "4/4", bars, 1);
        EXPECT_EQ(PatternFile::defaultFillsCycleBars(p), cycleBars) << bars;
        EXPECT_EQ(PatternFile::defaultFillsSegment(p), segment) << bars;
        EXPECT_EQ(PatternFile::isFillsSegmentOffered(p, 0), oneBarOffered) << bars;
        // What the player selects first is always offered.
        QString error;
        EXPECT_TRUE(PatternFile::fillsCycle(p, cycleBars, &error)) << bars;
    }
}

// Rudiments count in with four beats whatever their signature, while other genres use the
// signature's beats (3/4 gives 3). The tempo passed to the generator is held to 30–300, so 400
// becomes 300 and 10 becomes 30.
TEST(PatternFile, LessonFileCountsRudimentsInFourAndKeepsTheTempoInRange) {
    struct Case {
        const char* genre;
        const char* signature;
        qint64 tempo;
        qint64 beats;
        qint64 generatedTempo;
    };
    const std::vector<Case> cases{
        {"Rock", "3/4", 90, 3, 90},     {"Rudiments", "3/4", 90, 4, 90}, {"Rudiments", "6/8", 120, 4, 120},
        {"Jazz", "4/4", 400, 4, 300},   {"Jazz", "4/4", 10, 4, 30},
    };
    for (const Case& c : cases) {
        const Pattern p = lessonPattern(c.genre, c.signature);
        EXPECT_EQ(PatternFile::lessonBeats(p), c.beats) << c.genre << c.signature;
        EXPECT_EQ(PatternFile::lesson(p, true, c.tempo),
                  MidiGenerator::generate(p.midi, true, c.beats, c.generatedTempo, std::nullopt, 2))
            << c.genre << c.signature << c.tempo;
    }
}

// Unlike the lesson file, the fills file keeps the pattern's own three beats even for Rudiments.
TEST(PatternFile, FillsFileAlwaysCountsInWithThePatternsOwnBeats) {
    const Pattern p = lessonPattern("Rudiments", "3/4", 1, 2);
    QString error;
    const auto cycle = PatternFile::fillsCycle(p, 4, &error);
    ASSERT_TRUE(cycle);
    EXPECT_EQ(PatternFile::fills(p, p.fills->at(1), *cycle, 100),
              MidiGenerator::generate(p.midi, true, 3, 100, p.fills->at(1), 3));
}

} // namespace
} // namespace quintavo
