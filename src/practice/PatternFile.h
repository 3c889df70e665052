#pragma once

#include "catalogue/Pattern.h"
#include "sound/ClickOptions.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace quintavo {

// What file is played for a pattern, in one place for the lesson screen, the
// fills player and the command line, so that they can never disagree.
namespace PatternFile {

// The lesson screen plays two groove slots per cycle and no fill.
inline constexpr qint64 lessonLoopCode = 2;

// The cycle lengths the fills player offers, in bars, by segment index.
inline constexpr std::array<int, 4> fillsCycleBars{1, 2, 4, 8};

// Beats of the count-in and of every bar as the generator counts them for
// the lesson screen: rudiments are played and counted in four, whatever
// their signature says; everything else by its time signature.
qint64 lessonBeats(const Pattern& pattern);

// A tempo kept within what the tempo buttons reach.
qint64 limitedTempo(qint64 tempo);

// The lesson screen's file: the groove repeated for about 30 minutes.
QByteArray lesson(const Pattern& pattern, bool countIn, qint64 tempo, const ClickOptions& click = {});

// One choice of the fills player's cycle. The cycle counts units of the
// stored groove (one pass of the lanes, `bars` bars); the fill takes the
// last unit.
struct FillsCycle {
    int segment = 0;      // index into fillsCycleBars
    qint64 loopCode = 0;  // what the generator is given
    int unitsPerCycle = 0; // grooves + fill per cycle, the bar marker's period
};

// The cycle of the given length in bars for this pattern, or nothing and a
// message: a length the player does not offer, or a cycle shorter than the
// pattern ("Two-Bar Rock Phrase is two bars long; a fills cycle lasts 2, 4 or
// 8 bars").
std::optional<FillsCycle> fillsCycle(const Pattern& pattern, int cycleBars, QString* error);

// The same by segment index; nothing for a segment that is not offered.
std::optional<FillsCycle> fillsCycleForSegment(const Pattern& pattern, int segment);

// Whether the fills player offers that segment for this pattern: a cycle of
// one bar is not offered for a two-bar pattern.
bool isFillsSegmentOffered(const Pattern& pattern, int segment);

// What the fills player selects first: 2 bars for a one-bar groove, 4 for a
// two-bar one.
int defaultFillsCycleBars(const Pattern& pattern);
int defaultFillsSegment(const Pattern& pattern);

// The fills player's file: groove units ending in the fill, always with a
// count-in, counted in the pattern's own beats (no special case for
// rudiments).
QByteArray fills(const Pattern& pattern, const MIDI& fill, const FillsCycle& cycle, qint64 tempo,
                 const ClickOptions& click = {});

} // namespace PatternFile

} // namespace quintavo
