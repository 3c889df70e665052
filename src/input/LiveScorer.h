#pragma once

#include "input/PlaybackTimeline.h"
#include "input/PracticeFileStrokes.h"
#include "input/ScoreSummary.h"
#include "input/Strokes.h"

#include <optional>
#include <vector>

namespace quintavo {

// Judges strokes from the kit while a practice file plays. The expected
// strokes come from the playing file's bytes; a PlaybackTimeline says when
// each is heard (anchored on the bar markers the engine hands over as they
// are heard, bent by tempo changes), so a stroke is judged the moment it
// arrives, early ones included, and a muted limb is scored as well as a
// heard one. Live judgement pairs greedily (the nearest open note); the
// summary after stop judges everything again with the matcher the command
// line uses, so the two always agree. Times are steady-clock nanoseconds;
// the caller passes them in, so tests drive it without a clock.
class LiveScorer {
public:
    struct Settings {
        qint64 windowNanoseconds = 100'000'000;
        qint64 latencyNanoseconds = 0;
        VelocityThresholds thresholds;
    };

    struct Judgement {
        KitPiece piece = KitPiece::snare;
        StrokeMark mark = StrokeMark::onTime;
        qint64 offsetNanoseconds = 0; // played − expected, for hits
        // The written stroke judged (its place in the pass); for an extra,
        // the place it was played at.
        ExpectedStroke written;
        int pass = 0; // the pass of the pattern it belongs to, from 0
    };

    // `heardStartNanoseconds`: when the file's first tick is heard.
    LiveScorer(PracticeFileStrokes file, Settings settings, qint64 heardStartNanoseconds,
               double microsecondsPerQuarter);

    // The engine handed over the file's next bar marker, heard now.
    void barMarkerHeard(qint64 nanoseconds);
    // The tempo changed; the change is heard from `nanoseconds` on.
    void tempoChanged(double microsecondsPerQuarter, qint64 nanoseconds);

    // A stroke on the kit, stamped when it arrived. Nothing when it falls in
    // the count-in (more than a window before the first bar).
    // `stroke.nanoseconds` is its stamp; the latency is taken off here.
    std::optional<Judgement> played(PlayedStroke stroke);
    std::optional<Judgement> played(KitPiece piece, qint64 stampNanoseconds) {
        return played(PlayedStroke{stampNanoseconds, piece, 0, HiHatOpening::unknown});
    }

    // Expected strokes that can no longer be answered by `nowNanoseconds`:
    // the misses, each reported once.
    std::vector<Judgement> missesUntil(qint64 nowNanoseconds);

    // The judgement of everything up to the stop; empty (expected() == 0 and
    // nothing played) when the drummer did not play along.
    // `limits`: what the source of the strokes cannot tell (KitStrokes::limits).
    ScoreSummary finish(qint64 stopNanoseconds, const JudgementLimits& limits = {}) const;

    bool hasPlayedAlong() const { return !playedStrokes.empty(); }
    // Passes of the pattern whose every stroke is judged (hit or missed).
    int settledPasses() const;

    // The summary re-judges every kept stroke, so they are kept up to a
    // limit no drummer reaches (five hours at ten strokes a second) rather
    // than for as long as a flooding input sends: beyond it a stroke is
    // judged live but left out of the summary, which is said once.
    static constexpr std::size_t defaultKeptStrokeLimit = 200'000;
    void setKeptStrokeLimit(std::size_t limit) { keptStrokeLimit = limit; }
    std::size_t keptStrokes() const { return playedStrokes.size(); }
    std::size_t strokesLeftOut() const { return leftOut; }
    const PlaybackTimeline& timeline() const { return clock; }

private:
    qint64 expectedTime(std::size_t index) const;
    Judgement extraJudgement(KitPiece piece, qint64 time) const;
    Judgement judgementOf(std::size_t index, StrokeMark mark, qint64 offset) const;

    PracticeFileStrokes file;
    Settings settings;
    PlaybackTimeline clock;
    std::vector<qint64> markerTicks; // the file's bar markers, in order
    std::size_t markersHeard = 0;
    std::vector<bool> answered;      // per expected stroke, live
    std::size_t missCursor = 0;      // expected strokes before it are settled
    std::vector<PlayedStroke> playedStrokes;
    std::size_t keptStrokeLimit = defaultKeptStrokeLimit;
    std::size_t leftOut = 0;
};

} // namespace quintavo
