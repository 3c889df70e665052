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
    EXPECT_EQ(cycleForSegment(twoBars, 1).unitsPerCycle, 1);
    EXPECT_EXIT(cycleForSegment(twoBars, 0), testing::ExitedWithCode(1), "Incorrect Loop Length\\.");
}

// Every pattern with fills can be opened with any segment the selector
// enables, and its fill pictures are shipped under the name the screen asks for.
TEST(FillsDisplay, EveryShippedFillIsPlayableAndHasItsPicture) {
    int patternsWithFills = 0;
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns) {
                if (!pattern.fills)
                    continue;
                ++patternsWithFills;
                for (int segment = 0; segment < segmentCount; ++segment) {
                    if (PatternFile::isFillsSegmentOffered(pattern, segment)) {
                        EXPECT_GE(cycleForSegment(pattern, segment).unitsPerCycle, 1)
                            << pattern.identifier.toStdString();
                    }
                }
                for (int fill = 0; fill < pattern.fills->size(); ++fill)
                    EXPECT_TRUE(Bundle::pathForResource(fillPictureName(pattern, fill), QStringLiteral("png")))
                        << fillPictureName(pattern, fill).toStdString();
            }
    EXPECT_GT(patternsWithFills, 0);
}

TEST(FillsDisplay, FillPicturesDropATrailingPatternNumber) {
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
    EXPECT_EQ(fillPictureName(pattern, 0), QStringLiteral("Funk-Funk f1"));
    EXPECT_EQ(fillPictureName(pattern, 2), QStringLiteral("Funk-Funk f3"));
}

TEST(FillsDisplay, MarkersFollowTheUnitsOfTheCycle) {
    // 120 beats per minute: 500 ms per beat. A one-bar 4/4 groove is a unit of
    // 2000 ms after a 2000 ms count-in; a two-bar one a unit of 4000 ms.
    struct Case {
        const char* what;
        qint64 bars;
        qint64 unitsPerCycle;
        qint64 position;
        std::optional<double> groove;
        std::optional<double> page;
    };
    const std::optional<double> hidden = -1.0;
    const std::vector<Case> cases{
        {"fill alone: only the page moves", 1, 1, 2000, {}, 0.0},
        {"fill alone, later unit", 1, 1, 5000, {}, 0.5},
        {"two units: groove first", 1, 2, 2000, 0.0, hidden},
        {"two units: groove end", 1, 2, 3999, 1999.0 / 2000.0, hidden},
        {"two units: fill", 1, 2, 4000, hidden, 0.0},
        {"two units: next cycle", 1, 2, 6000, 0.0, hidden},
        {"four units: third groove unit", 1, 4, 6500, 0.25, hidden},
        {"four units: fill", 1, 4, 8000, hidden, 0.0},
        {"eight units: seventh groove unit", 1, 8, 14000, 0.0, hidden},
        {"eight units: fill", 1, 8, 16000, hidden, 0.0},
        {"eight units: fill's end", 1, 8, 17999, hidden, 1999.0 / 2000.0},
        {"eight units: repeats", 1, 8, 18000, 0.0, hidden},
        {"two-bar groove, two-bar cycle: fill alone", 2, 1, 3000, {}, 0.25},
        {"two-bar groove, four-bar cycle: groove", 2, 2, 2000, 0.0, hidden},
        {"two-bar groove, four-bar cycle: fill", 2, 2, 6000, hidden, 0.0},
        {"two-bar groove, eight-bar cycle: fill", 2, 4, 14000, hidden, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TickInput input;
        input.positionMilliseconds = c.position;
        input.lengthMilliseconds = 1'800'000;
        input.tempo = 120;
        input.beatsPerBar = 4;
        input.countInBeats = 4;
        input.patternBars = c.bars;
        input.unitsPerCycle = c.unitsPerCycle;
        const TickAction action = tick(input);
        ASSERT_TRUE(std::holds_alternative<MoveMarkers>(action));
        const MoveMarkers& markers = std::get<MoveMarkers>(action);
        EXPECT_EQ(markers.groove, c.groove);
        EXPECT_EQ(markers.page, c.page);
    }
}

TEST(FillsDisplay, CountInEndAndMarkerSettingHoldTheMarkers) {
    struct Case {
        const char* what;
        qint64 position;
        qint64 beatsPerBar;
        qint64 countInBeats;
        bool showPositionMarker;
        enum { stop, hold, move } expected;
    };
    // 120 beats per minute, a file of 60 s.
    const std::vector<Case> cases{
        {"start of the count-in", 0, 4, 4, true, Case::hold},
        {"last moment of the count-in", 1999, 4, 4, true, Case::hold},
        {"first beat after it", 2000, 4, 4, true, Case::move},
        {"3/4 counts three beats", 1500, 3, 3, true, Case::move},
        {"rudiments in 3/4 count four", 1999, 3, 4, true, Case::hold},
        {"rudiments in 3/4 after four", 2000, 3, 4, true, Case::move},
        {"marker setting off", 30000, 4, 4, false, Case::hold},
        {"end of the file", 60000, 4, 4, true, Case::stop},
        {"end of the file, marker off", 60001, 4, 4, false, Case::stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TickInput input;
        input.positionMilliseconds = c.position;
        input.lengthMilliseconds = 60000;
        input.tempo = 120;
        input.beatsPerBar = c.beatsPerBar;
        input.countInBeats = c.countInBeats;
        input.showPositionMarker = c.showPositionMarker;
        const TickAction action = tick(input);
        EXPECT_EQ(action.index(), static_cast<std::size_t>(c.expected));
    }
}

} // namespace
} // namespace quintavo
