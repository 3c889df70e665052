#pragma once

#include "catalogue/Pattern.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace quintavo {

// The practice cycle of the fills player. The bars selector's segment s
// (0 to 3) stands for a cycle of 2^s bars; the cycle is counted in units of
// the groove as stored (the pattern's `bars`, 1 or 2), and the fill takes the
// last unit of every cycle.
namespace FillsCycle {

inline constexpr int segmentCount = 4;

// Bars of one cycle for a segment: 1, 2, 4 or 8.
qint64 cycleBars(int segment);

// A one-bar cycle is only offered when the groove itself is one bar long.
bool isSegmentEnabled(int segment, qint64 patternBars);

// The segment selected when the screen is set up: 2 bars for a one-bar
// groove, 4 bars for a longer one.
int initialSegment(qint64 patternBars);

// Units per cycle: 1, 2, 4 or 8. A segment/length pair for which none is
// defined means the catalogue is malformed, and the program stops with
// "Incorrect Loop Length.".
qint64 loopLength(int segment, qint64 patternBars);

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
    qint64 positionMilliseconds = 0;
    qint64 lengthMilliseconds = 0;
    qint64 tempo = 0;       // beats per minute, at least 1
    qint64 beatsPerBar = 4; // of the time signature
    qint64 countInBeats = 4; // 4 for rudiments, else beatsPerBar
    qint64 patternBars = 1;
    int segment = 1;
    bool showPositionMarker = true;
};

// One tick of the display timer: stop at the end of the file, hold both
// markers during the count-in bar or while the marker setting is off,
// otherwise place the marker of the unit being played: the groove's during
// the groove units, the fill page's during the last unit of the cycle.
TickAction tick(const TickInput& input);

// Count-in beats of a pattern's file: rudiments always count four.
qint64 countInBeats(const Pattern& pattern);

// The name under which the pictures of a pattern's fills are shipped, without
// the fill number: a last word that is a whole number of at least 1 is
// dropped, so "Funk 1" … "Funk 5" share "Funk"'s fills.
QString fillPictureBaseName(const QString& patternName);

// Resource name (type "png") of fill `index` (0-based) of the pattern:
// "<sub-genre>-<base name> f<index + 1>".
QString fillPictureName(const Pattern& pattern, int index);

} // namespace FillsCycle

} // namespace quintavo
