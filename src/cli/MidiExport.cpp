/*
 * Turns a pattern and an export request into MIDI file bytes through PatternFile, as lesson
 * playback or as one chosen fill inside a fills cycle. Each refusal puts a message in error and
 * returns nothing. Tempo is settled before any fill check.
 */
#include "MidiExport.h"

#include "catalogue/Constants.h"
#include "practice/PatternFile.h"

namespace quintavo {

std::optional<QByteArray> exportMidi(const Pattern& pattern, const MidiExportRequest& request, QString* error) {
    if (pattern.midi.leftHand.isEmpty() && pattern.midi.rightHand.isEmpty() && pattern.midi.leftFoot.isEmpty()
        && pattern.midi.rightFoot.isEmpty()) {
        *error = QStringLiteral("%1 has no notes to play (a technique lesson?)").arg(pattern.name());
        return std::nullopt;
    }
    // The pattern's own tempo is kept within what the tempo buttons reach;
    // a tempo asked for explicitly must already be.
    qint64 tempo = PatternFile::limitedTempo(pattern.tempo);
    // Zero means the pattern's own tempo; any other value is checked against the range rather than
    // clamped.
    if (request.tempo != 0) {
        if (request.tempo < K::minimumTempo || request.tempo > K::maximumTempo) {
            *error = QStringLiteral("the tempo must be %1 to %2 beats per minute, not %3")
                         .arg(K::minimumTempo)
                         .arg(K::maximumTempo)
                         .arg(request.tempo);
            return std::nullopt;
        }
        tempo = request.tempo;
    }
    if (!request.fill)
        return PatternFile::lesson(pattern, request.countIn, tempo, request.click);
    const qsizetype fillCount = pattern.fills ? pattern.fills->size() : 0;
    // Fills are 1-based: with 3 fills, 1 to 3 pass and 0 or 4 are refused. A pattern without fills
    // counts as 0, so every number is refused.
    if (*request.fill < 1 || *request.fill > fillCount) {
        *error = QStringLiteral("%1 has %2 fills; there is no fill %3").arg(pattern.name()).arg(fillCount).arg(*request.fill);
        return std::nullopt;
    }
    const std::optional<PatternFile::FillsCycle> cycle =
        PatternFile::fillsCycle(pattern, request.loopBars.value_or(PatternFile::defaultFillsCycleBars(pattern)), error);
    if (!cycle)
        return std::nullopt;
    return PatternFile::fills(pattern, pattern.fills->at(*request.fill - 1), *cycle, tempo, request.click);
}

} // namespace quintavo
