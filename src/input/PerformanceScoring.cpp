/*
 * Scores a recorded MIDI performance offline. The recording is parsed, and it is refused if any
 * note, with the latency taken off, lands at or past the practice file's end plus one window. Its
 * notes and hi-hat pedal positions are then merged in play order through KitStrokes into played
 * strokes, which scoreStrokes matches against the practice file's expected strokes. Both sides are
 * timed by the practice file's own tempo map, so the recording's time zero must be the practice
 * file's start.
 */
#include "PerformanceScoring.h"

#include "input/KitStrokes.h"
#include "input/MidiFileNotes.h"
#include "input/StrokeScoring.h"

namespace quintavo {

std::optional<ScoreSummary> PerformanceScoring::score(const PracticeFileStrokes& practice, QByteArrayView performance,
                                                      QString* error) const {
    QString why;
    const std::optional<MidiFileNotes> recorded = MidiFileNotes::read(performance, &why);
    if (!recorded) {
        if (error)
            *error = QStringLiteral("it is not a readable MIDI file: %1").arg(why);
        return std::nullopt;
    }
    // Milliseconds to nanoseconds: the default 100 ms window becomes 100'000'000 ns.
    const qint64 window = windowMs * 1'000'000;
    const qint64 latency = latencyMs * 1'000'000;
    // The end allows one window past the practice file's last bar, so a late last stroke is still
    // inside the scored span.
    const qint64 end = practice.file.nanosecondsAt(practice.endTick()) + window;
    for (const MidiFileNotes::Note& note : recorded->notes) {
        // Only a note at or past the end is refused: for a file ending at 8 s with a 100 ms
        // window, a note at 8.09 s passes and one at 8.1 s does not.
        if (note.nanoseconds - latency < end)
            continue;
        if (error)
            *error = QStringLiteral("it runs past the end of the practice file: a note at %1 s, the file ends at "
                                    "%2 s")
                         .arg(static_cast<double>(note.nanoseconds) / 1e9, 0, 'f', 1)
                         .arg(static_cast<double>(end - window) / 1e9, 0, 'f', 1);
        return std::nullopt;
    }
    const std::vector<ExpectedStroke> expected =
        practice.expected([&practice](qint64 tick) { return practice.file.nanosecondsAt(tick); });
    // Notes and pedal positions in the order they were played: a stroke is
    // open or closed by where the pedal stood before it.
    KitStrokes kit(noteMap);
    std::vector<PlayedStroke> played;
    played.reserve(recorded->notes.size());
    const std::vector<MidiFileNotes::PedalPosition>& pedal = recorded->pedalPositions;
    std::size_t nextPedal = 0;
    for (const MidiFileNotes::Note& note : recorded->notes) {
        // Pedal positions on or before the note's tick are applied first, so a note on the same
        // tick as a pedal move is judged with the new position.
        while (nextPedal < pedal.size() && pedal[nextPedal].tick <= note.tick)
            kit.pedalMoved(pedal[nextPedal++].value);
        if (const std::optional<PlayedStroke> stroke = kit.note(note.key, note.velocity, note.nanoseconds - latency))
            played.push_back(*stroke);
    }
    const auto barStart = [&practice](int bar) { return practice.file.nanosecondsAt(practice.barStartTick(bar)); };
    return scoreStrokes(expected, played, barStart, window, end, JudgingOptions{thresholds, kit.limits()});
}

} // namespace quintavo
