#pragma once

#include "journal/JournalStatistics.h"

class QChart;

namespace quintavo {

// The journal screen's two plots, drawn in the program's colours for the
// light or the dark appearance.
namespace JournalCharts {

// Minutes per day as bars, the weeks labelled under them.
QChart* dailyMinutes(const QList<DayMinutes>& days, bool dark);

// A pattern's highest tempo per session over time and, when any session was
// scored, the part of the strokes hit on a second scale.
QChart* tempoOverTime(const QList<TempoPoint>& points, bool dark);

} // namespace JournalCharts

} // namespace quintavo
