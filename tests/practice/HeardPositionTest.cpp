/*
 * Checks HeardPosition, which turns clock times in nanoseconds into beats. Counting starts at the
 * first pass marker at the tempo given to reset. Later markers snap to pass boundaries, and a
 * tempo change keeps the current beat while changing the pace. Also checks where the lesson and
 * fills practice forms place their groove and page markers for a beat position.
 */
#include "LessonFixtures.h"
#include "practice/HeardPosition.h"
#include "practice/PracticeForm.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

// One second in nanoseconds, the unit of the positions below.
constexpr qint64 second = 1'000'000'000;

TEST(HeardPosition, RunsFromTheFirstMarkerAtTheTempo) {
    HeardPosition position;
    position.reset(120);
    // Before any marker, no beat position exists.
    EXPECT_FALSE(position.beatsAt(5 * second).has_value()) << "nothing before the first marker";
    position.passStarted(10 * second, 4);
    EXPECT_DOUBLE_EQ(*position.beatsAt(10 * second), 0.0);
    // At 120 bpm a beat lasts half a second, so a quarter second past the marker is beat 0.5.
    EXPECT_DOUBLE_EQ(*position.beatsAt(10 * second + second / 4), 0.5);
    // Times before the marker read as beat 0, not a negative beat.
    EXPECT_DOUBLE_EQ(*position.beatsAt(9 * second), 0.0) << "never negative";
}

TEST(HeardPosition, LaterMarkersSnapToThePassBoundary) {
    // A marker heard 30 ms late or early still starts pass 2 at beat 4.
    for (const qint64 off : {30'000'000LL, -30'000'000LL}) {
        HeardPosition position;
        position.reset(120);
        position.passStarted(0, 4);
        // At 120 bpm a 4-beat pass lasts 2 s, so a marker at 2.03 s or 1.97 s still pins beat 4,
        // and one second later is beat 6.
        position.passStarted(2 * second + off, 4);
        EXPECT_DOUBLE_EQ(*position.beatsAt(2 * second + off), 4.0) << off;
        EXPECT_DOUBLE_EQ(*position.beatsAt(3 * second + off), 6.0) << off;
        EXPECT_EQ(position.passesHeard(), 2);
    }
}

TEST(HeardPosition, ATempoChangeKeepsThePlaceAndChangesThePace) {
    HeardPosition position;
    position.reset(120);
    position.passStarted(0, 4);
    // One second at 120 bpm is two beats; from then on, at 60 bpm, the next second adds one beat,
    // giving 3 at 2 s.
    position.tempoChanged(60, second); // two beats in, from now on one a second
    EXPECT_DOUBLE_EQ(*position.beatsAt(second), 2.0);
    EXPECT_DOUBLE_EQ(*position.beatsAt(2 * second), 3.0);
}

TEST(PracticeForms, LessonMarkerRunsOncePerPass) {
    const LessonForm twoBars(lessonPattern("Rock", "4/4", 2));
    EXPECT_DOUBLE_EQ(twoBars.passBeats(), 8.0);
    // The groove marker is the fraction of the pass: 2 of 8 beats is 0.25, and beat 10 wraps into
    // the next pass at the same place.
    EXPECT_DOUBLE_EQ(*twoBars.markersAt(2.0).groove, 0.25);
    EXPECT_DOUBLE_EQ(*twoBars.markersAt(10.0).groove, 0.25);
    EXPECT_FALSE(twoBars.markersAt(2.0).page.has_value());
    // Just before the pass ends, the marker stays below 1 instead of reaching the end.
    EXPECT_LT(*twoBars.markersAt(7.9999999999).groove, 1.0);
    // Rudiments count in four but pass in their own signature's beats.
    const LessonForm rudiment(lessonPattern("Rudiments", "3/4"));
    EXPECT_EQ(rudiment.countInBeats(), 4);
    EXPECT_DOUBLE_EQ(rudiment.passBeats(), 3.0);
}

TEST(PracticeForms, FillsMarkersFollowTheUnitsOfTheCycle) {
    // A one-bar 4/4 groove is a unit of 4 beats; a two-bar one of 8.
    struct Case {
        const char* what;
        qint64 bars;
        int unitsPerCycle;
        double beats;
        std::optional<double> groove;
        std::optional<double> page;
    };
    // -1 marks the part that is not playing in this unit, unlike an empty value, which the
    // fill-alone cases expect when the form has no groove marker.
    const std::optional<double> hidden = -1.0;
    const std::vector<Case> cases{
        {"fill alone: only the page moves", 1, 1, 0, {}, 0.0},
        {"fill alone, later unit", 1, 1, 6, {}, 0.5},
        {"two units: groove first", 1, 2, 0, 0.0, hidden},
        {"two units: groove half", 1, 2, 2, 0.5, hidden},
        {"two units: fill", 1, 2, 4, hidden, 0.0},
        {"two units: next cycle", 1, 2, 8, 0.0, hidden},
        {"four units: third groove unit", 1, 4, 9, 0.25, hidden},
        {"four units: fill", 1, 4, 12, hidden, 0.0},
        {"eight units: seventh groove unit", 1, 8, 24, 0.0, hidden},
        {"eight units: fill", 1, 8, 28, hidden, 0.0},
        {"eight units: repeats", 1, 8, 32, 0.0, hidden},
        {"two-bar groove, two-bar cycle: fill alone", 2, 1, 2, {}, 0.25},
        {"two-bar groove, four-bar cycle: groove", 2, 2, 0, 0.0, hidden},
        {"two-bar groove, four-bar cycle: fill", 2, 2, 8, hidden, 0.0},
        {"two-bar groove, eight-bar cycle: fill", 2, 4, 24, hidden, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four units with a one-bar groove make a 16-beat cycle. Beat 9 is one beat into the third
        // unit (8 to 12), so the groove reads 0.25; beat 12 starts the fourth unit, the fill, so
        // the page reads 0.
        const FillsForm form(lessonPattern("Rock", "4/4", c.bars, 1), 0, {0, 0, c.unitsPerCycle});
        const MarkerPlaces markers = form.markersAt(c.beats);
        EXPECT_EQ(markers.groove, c.groove);
        EXPECT_EQ(markers.page, c.page);
    }
}

} // namespace
} // namespace quintavo
