#pragma once

#include "ScoreSummary.h"
#include "sound/ClickOptions.h"

#include <QString>

namespace quintavo {

// How far the drummer drifted where the click was silent, against where it
// played: the mean offset of the hits in each kind of bar. Kept apart from
// the summary itself so that a take without silent bars reads as before.
struct SilentBarDrift {
    int silentBars = 0;  // bars with hits and no click at all
    int clickedBars = 0; // bars with hits and a click
    double silentMeanOffsetMs = 0;
    double clickedMeanOffsetMs = 0;

    bool hasSilentBars() const { return silentBars > 0; }
    // "In the silent bars +12.3 ms late, with the click on the beat"; empty
    // without silent bars.
    QString text() const;
};

// The summary's bars (numbered from 1 after the count-in) sorted by whether
// the take's click left them silent; bars with a muted beat or two count as
// clicked.
SilentBarDrift silentBarDrift(const ScoreSummary& summary, const ClickPlan& plan);

} // namespace quintavo
