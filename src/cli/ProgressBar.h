#pragma once

#include <QString>

namespace quintavo {

// The render command's progress line for a terminal, redrawn in place:
// "\r[##########----------]  50%  15:00 / 30:00".
QString progressBarLine(double doneSeconds, double totalSeconds, int barWidth = 30);

} // namespace quintavo
