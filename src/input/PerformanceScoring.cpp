#include "PerformanceScoring.h"

#include "input/MidiFileNotes.h"
#include "input/StrokeScoring.h"

namespace quintavo {

std::optional<ScoreSummary> PerformanceScoring::score(const PracticeFileStrokes& practice, QByteArrayView performance,
                                                      QString* error) const {
    const std::optional<MidiFileNotes> recorded = MidiFileNotes::read(performance, error);
    if (!recorded)
        return std::nullopt;
    std::vector<ExpectedStroke> expected;
    expected.reserve(practice.strokes.size());
    for (const PracticeFileStrokes::Stroke& stroke : practice.strokes)
        expected.push_back({practice.file.nanosecondsAt(stroke.tick), stroke.piece});
    std::vector<PlayedStroke> played;
    played.reserve(recorded->notes.size());
    const qint64 latency = latencyMs * 1'000'000;
    for (const MidiFileNotes::Note& note : recorded->notes)
        if (const std::optional<KitPiece> piece = noteMap.pieceFor(note.key))
            played.push_back({note.nanoseconds - latency, *piece});
    const auto barStart = [&practice](int bar) { return practice.file.nanosecondsAt(practice.barStartTick(bar)); };
    return scoreStrokes(expected, played, barStart, windowMs * 1'000'000);
}

} // namespace quintavo
