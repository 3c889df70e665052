/*
 * Tests FillsDisplay's free functions: choosing a fills cycle for a bars segment, and naming the
 * picture of each fill. One test walks the whole shipped catalogue so every pattern with fills is
 * checked against the segments it offers and the pictures shipped with it.
 */
#include "fills/FillsDisplay.h"

#include "catalogue/DataStore.h"
#include "platform/Bundle.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

using namespace FillsDisplay;

TEST(FillsDisplayDeathTest, SegmentNotOfferedStopsTheProgram) {
    Pattern twoBars;
    twoBars.identifier = QStringLiteral("01Two-Bar Phrase");
    twoBars.bars = 2;
    // Segment 1 on a two-bar groove gives one unit per cycle, while segment 0 is not offered for
    // two bars and ends the program.
    EXPECT_EQ(cycleForSegment(twoBars, 1).unitsPerCycle, 1);
    EXPECT_EXIT(cycleForSegment(twoBars, 0), testing::ExitedWithCode(1), "Incorrect Loop Length\\.");
}

// Every pattern with fills can be opened with any segment the selector
// enables, and its fill pictures are shipped under the name the screen asks for.
TEST(FillsDisplay, EveryShippedFillIsPlayableAndHasItsPicture) {
    // Counted so the test fails when the catalogue has no pattern with fills instead of passing on
    // an empty loop.
    int patternsWithFills = 0;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns) {
                if (!pattern.fills)
                    continue;
                ++patternsWithFills;
                for (int segment = 0; segment < segmentCount; ++segment) {
                    // Only offered segments are checked, since asking for one that is not offered
                    // exits, as the test above shows.
                    if (PatternFile::isFillsSegmentOffered(pattern, segment)) {
                        EXPECT_GE(cycleForSegment(pattern, segment).unitsPerCycle, 1)
                            << pattern.identifier.toStdString();
                    }
                }
                // Each fill must have a PNG under the name the screen asks for.
                for (int fill = 0; fill < pattern.fills->size(); ++fill)
                    EXPECT_TRUE(Bundle::pathForResource(fillPictureName(pattern, fill), QStringLiteral("png")))
                        << fillPictureName(pattern, fill).toStdString();
            }
    EXPECT_GT(patternsWithFills, 0);
}

TEST(FillsDisplay, FillPicturesDropATrailingPatternNumber) {
    // Only a trailing positive number after a space is dropped: "Funk 12" becomes "Funk", but
    // "Groove 0", "Groove -1", a bare "7", a number in the middle and a number followed by a space
    // are all kept.
    const std::vector<std::pair<QString, QString>> cases{
        {"Funk 5", "Funk"},         {"Funk 12", "Funk"},          {"Funk", "Funk"},
        {"Son Clave 2-3", "Son Clave 2-3"}, {"Groove 0", "Groove 0"}, {"Groove -1", "Groove -1"},
        {"Take 5 Beat", "Take 5 Beat"},     {"7", "7"},             {"Shuffle 2 ", "Shuffle 2 "},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(fillPictureBaseName(name), base) << name.toStdString();

    Pattern pattern;
    pattern.identifier = QStringLiteral("03Funk 5");
    pattern.subGenreIdentifier = QStringLiteral("01Funk");
    // Both identifiers lose their two leading characters, the pattern name loses its number, and
    // fill 0 is numbered f1: "Funk" + "-" + "Funk" + " f1".
    EXPECT_EQ(fillPictureName(pattern, 0), QStringLiteral("Funk-Funk f1"));
    EXPECT_EQ(fillPictureName(pattern, 2), QStringLiteral("Funk-Funk f3"));
}

} // namespace
} // namespace quintavo
