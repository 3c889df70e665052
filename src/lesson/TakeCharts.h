#pragma once

#include "input/ScoreSummary.h"

class QChart;
class QColor;

namespace quintavo {

// The picture of a take beside its summary: every hit's offset over the
// take, one colour per piece, and per piece how the offsets spread (rushing
// shows left of zero, dragging right).
namespace TakeCharts {

// Offsets in milliseconds (late up) over seconds from the first bar.
QChart* offsetsOverTime(const ScoreSummary& summary, bool dark);
// Hits per 10 ms of offset, one bar set per piece.
QChart* offsetHistogram(const ScoreSummary& summary, bool dark);

// A piece's colour in both pictures.
QColor pieceColor(KitPiece piece, bool dark);

// The histogram's bins: −50 ms and earlier, …, +50 ms and later.
inline constexpr int binMilliseconds = 10;
inline constexpr int binCount = 11;
int binOf(double offsetMs);

} // namespace TakeCharts

} // namespace quintavo
