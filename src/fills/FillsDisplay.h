#pragma once

#include "catalogue/Pattern.h"
#include "practice/PatternFile.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace quintavo {

// What the fills player shows while it plays, apart from drawing: which
// marker moves where, and which pictures its fill pages show. What it plays
// is the lesson's PatternFile.
namespace FillsDisplay {

inline constexpr int segmentCount = static_cast<int>(PatternFile::fillsCycleBars.size());

// The cycle of a bars-selector segment. A segment the selector cannot offer
// for this pattern means the catalogue is malformed, and the program stops
// with "Incorrect Loop Length.".
PatternFile::FillsCycle cycleForSegment(const Pattern& pattern, int segment);

// What a display tick does with the playback position.
struct StopPlayback {};
struct HoldMarkers {};
// New fractions for the groove's marker and the fill page's marker; an empty
// value leaves that marker as it is.
struct MoveMarkers {
    std::optional<double> groove;
    std::optional<double> page;
};
using TickAction = std::variant<StopPlayback, HoldMarkers, MoveMarkers>;

struct TickInput {
    qint64 positionMilliseconds = 0; // as heard
    qint64 lengthMilliseconds = 0;
    qint64 tempo = 0;        // beats per minute, at least 1
    qint64 beatsPerBar = 4;  // of the time signature
    qint64 countInBeats = 4; // 4 for rudiments, else beatsPerBar
    qint64 patternBars = 1;  // bars of one unit, the groove as stored
    qint64 unitsPerCycle = 2;
    bool showPositionMarker = true;
};

// One tick of the display timer: stop at the end of the file, hold both
// markers during the count-in bar or while the marker setting is off,
// otherwise place the marker of the unit being played: the groove's during
// the groove units, the fill page's during the last unit of the cycle.
TickAction tick(const TickInput& input);

// The name under which the pictures of a pattern's fills are shipped, without
// the fill number: a last word that is a whole number of at least 1 is
// dropped, so "Funk 1" … "Funk 5" share "Funk"'s fills.
QString fillPictureBaseName(const QString& patternName);

// Resource name (type "png") of fill `index` (0-based) of the pattern:
// "<sub-genre>-<base name> f<index + 1>".
QString fillPictureName(const Pattern& pattern, int index);

} // namespace FillsDisplay

} // namespace quintavo
