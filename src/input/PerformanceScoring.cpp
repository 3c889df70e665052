#include "PerformanceScoring.h"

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
    const qint64 window = windowMs * 1'000'000;
    const qint64 latency = latencyMs * 1'000'000;
    const qint64 end = practice.file.nanosecondsAt(practice.endTick()) + window;
    for (const MidiFileNotes::Note& note : recorded->notes) {
        if (note.nanoseconds - latency < end)
            continue;
        if (error)
            *error = QStringLiteral("it runs past the end of the practice file: a note at %1 s, the file ends at "
                                    "%2 s")
                         .arg(static_cast<double>(note.nanoseconds) / 1e9, 0, 'f', 1)
                         .arg(static_cast<double>(end - window) / 1e9, 0, 'f', 1);
        return std::nullopt;
    }
    std::vector<ExpectedStroke> expected;
    expected.reserve(practice.strokes.size());
    for (const PracticeFileStrokes::Stroke& stroke : practice.strokes)
        expected.push_back({practice.file.nanosecondsAt(stroke.tick), stroke.piece});
    std::vector<PlayedStroke> played;
    played.reserve(recorded->notes.size());
    for (const MidiFileNotes::Note& note : recorded->notes)
        if (const std::optional<KitPiece> piece = noteMap.pieceFor(note.key))
            played.push_back({note.nanoseconds - latency, *piece});
    const auto barStart = [&practice](int bar) { return practice.file.nanosecondsAt(practice.barStartTick(bar)); };
    return scoreStrokes(expected, played, barStart, window, end);
}

} // namespace quintavo
