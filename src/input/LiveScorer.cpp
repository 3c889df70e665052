/*
 * Scores a drummer's strokes against a practice file while it plays. The constructor collects the
 * file's bar-marker ticks, so each marker the engine later reports can re-anchor the
 * PlaybackTimeline, and tempoChanged bends the same timeline; every expected time is asked of it,
 * so anchors and tempo changes have to be handed in as they are heard. played pairs a stroke with
 * the nearest unanswered expected stroke of the same strike family and keeps it for the summary,
 * while missesUntil moves a cursor past strokes whose window has closed. finish scores all kept
 * strokes afresh through scoreStrokes.
 */
#include "LiveScorer.h"

#include "input/StrokeScoring.h"
#include "platform/Console.h"
#include "sound/PlaybackCallback.h"

#include <algorithm>

namespace quintavo {

LiveScorer::LiveScorer(PracticeFileStrokes practiceFile, Settings settings, qint64 heardStartNanoseconds,
                       double microsecondsPerQuarter)
    : file(std::move(practiceFile)), settings(settings),
      clock(file.ticksPerQuarter, heardStartNanoseconds, microsecondsPerQuarter),
      answered(file.strokes.size(), false) {
    // Only notes on channel 1 with barMarkerNote count as markers; their ticks, in file order, are
    // matched to the heard markers one by one.
    for (const MidiFileNotes::Note& note : file.file.notes)
        if (note.channel == 1 && note.key == barMarkerNote)
            markerTicks.push_back(note.tick);
}

void LiveScorer::barMarkerHeard(qint64 nanoseconds) {
    // Markers beyond those in the file are still counted, but they leave the clock as it is.
    if (markersHeard < markerTicks.size())
        clock.anchor(markerTicks[markersHeard], nanoseconds);
    ++markersHeard;
}

void LiveScorer::tempoChanged(double microsecondsPerQuarter, qint64 nanoseconds) {
    clock.changeTempo(microsecondsPerQuarter, nanoseconds);
}

qint64 LiveScorer::expectedTime(std::size_t index) const {
    return clock.nanosecondsAt(file.strokes[index].tick);
}

std::optional<LiveScorer::Judgement> LiveScorer::played(PlayedStroke stroke) {
    // The stamp is when the stroke arrived; taking off the latency gives when it was played, and
    // every comparison below uses that time.
    const qint64 time = stroke.nanoseconds - settings.latencyNanoseconds;
    const KitPiece piece = stroke.piece;
    stroke.nanoseconds = time;
    const qint64 window = settings.windowNanoseconds;
    // Strokes more than a window before the first bar are the count-in: they are neither kept nor
    // judged.
    if (time < clock.nanosecondsAt(file.firstBarTick) - window)
        return std::nullopt;
    if (playedStrokes.size() < keptStrokeLimit) {
        playedStrokes.push_back(stroke);
    } else if (leftOut++ == 0) {
        consoleLine(QStringLiteral("❌ Scoring: more than %1 strokes in one playback; the summary leaves out the "
                                   "later ones")
                        .arg(keptStrokeLimit));
    }
    // Strokes before the miss cursor are settled; the nearest open stroke of
    // the piece within the window answers this one.
    std::optional<std::size_t> nearest;
    qint64 nearestDistance = 0;
    // The break relies on the strokes being in time order: once one is expected past the window,
    // no later one can fall inside it.
    for (std::size_t i = missCursor; i < file.strokes.size(); ++i) {
        const qint64 expected = expectedTime(i);
        if (expected > time + window)
            break;
        if (answered[i] || strikeFamily(file.strokes[i].piece) != strikeFamily(piece) || expected < time - window)
            continue;
        const qint64 distance = std::abs(time - expected);
        // Strict less-than keeps the earlier stroke when two are equally near.
        if (!nearest || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return extraJudgement(piece, time);
    answered[*nearest] = true;
    const qint64 offset = time - expectedTime(*nearest);
    return judgementOf(*nearest, markForOffset(offset), offset);
}

std::vector<LiveScorer::Judgement> LiveScorer::missesUntil(qint64 nowNanoseconds) {
    std::vector<Judgement> misses;
    // now is an arrival time, so the latency is added back: with a 100 ms window and 20 ms
    // latency, a stroke expected at 1.000 s is missed once now passes 1.120 s.
    while (missCursor < file.strokes.size() &&
           expectedTime(missCursor) + settings.windowNanoseconds + settings.latencyNanoseconds < nowNanoseconds) {
        // Answered strokes only move the cursor; unanswered ones become misses, each reported once
        // because the cursor never goes back.
        if (!answered[missCursor])
            misses.push_back(judgementOf(missCursor, StrokeMark::missed, 0));
        ++missCursor;
    }
    return misses;
}

LiveScorer::Judgement LiveScorer::judgementOf(std::size_t index, StrokeMark mark, qint64 offset) const {
    return {file.strokes[index].piece, mark, offset, file.expected(index, expectedTime(index)),
            file.placeOf(file.strokes[index].tick).pass};
}

LiveScorer::Judgement LiveScorer::extraJudgement(KitPiece piece, qint64 time) const {
    // The place in the pass the stroke fell on: where its small mark goes on
    // the notation.
    const PracticeFileStrokes::Place place = file.placeOf(clock.tickAt(time));
    // An extra has no written stroke, so one is built at its own time and piece, with a normal
    // dynamic and an unknown hi-hat opening.
    return {piece, StrokeMark::extra, 0,
            ExpectedStroke{time, piece, Dynamic::normal, HiHatOpening::unknown, place.passBar, place.tickInBar},
            place.pass};
}

int LiveScorer::settledPasses() const {
    // With every stroke settled, all passes up to and including the last stroke's are whole; an
    // empty file has none.
    if (missCursor >= file.strokes.size())
        return file.strokes.empty() ? 0 : file.placeOf(file.strokes.back().tick).pass + 1;
    // Otherwise the passes before the first unsettled stroke's pass are whole.
    return file.placeOf(file.strokes[missCursor].tick).pass;
}

ScoreSummary LiveScorer::finish(qint64 stopNanoseconds, const JudgementLimits& limits) const {
    // Expected times come from the live timeline, so the summary sees the same anchors and tempo
    // changes as live judgement did.
    const std::vector<ExpectedStroke> expected =
        file.expected([this](qint64 tick) { return clock.nanosecondsAt(tick); }, stopNanoseconds);
    const auto barStart = [this](int bar) { return clock.nanosecondsAt(file.barStartTick(bar)); };
    return scoreStrokes(expected, playedStrokes, barStart, settings.windowNanoseconds, stopNanoseconds,
                        JudgingOptions{settings.thresholds, limits});
}

} // namespace quintavo
