#include "MidiExport.h"

#include "catalogue/Constants.h"
#include "sound/MidiGenerator.h"

#include <algorithm>
#include <array>

namespace quintavo {

namespace {

// The fills screen offers these cycle lengths; the generator's loop code is
// one more than the position in this list.
constexpr std::array<int, 4> fillLoopBars{1, 2, 4, 8};

// The lesson screen's loop code: two slots per cycle, one groove bar each.
constexpr qint64 lessonLoopCode = 2;

} // namespace

std::optional<QByteArray> exportMidi(const Pattern& pattern, const MidiExportRequest& request, QString* error) {
    if (pattern.midi.leftHand.isEmpty() && pattern.midi.rightHand.isEmpty() && pattern.midi.leftFoot.isEmpty()
        && pattern.midi.rightFoot.isEmpty()) {
        *error = QStringLiteral("%1 has no notes to play (a technique lesson?)").arg(pattern.name());
        return std::nullopt;
    }
    // The pattern's own tempo is kept within what the tempo buttons reach;
    // a tempo asked for explicitly must already be.
    qint64 tempo = std::clamp(pattern.tempo, K::minimumTempo, K::maximumTempo);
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
    if (!request.fill) {
        // Rudiments are played and counted in four, whatever their signature says.
        const qint64 beats = pattern.genreName == QLatin1String("Rudiments") ? 4 : pattern.beatsPerBar();
        return MidiGenerator::generate(pattern.midi, request.countIn, beats, tempo, std::nullopt, lessonLoopCode);
    }
    const qsizetype fillCount = pattern.fills ? pattern.fills->size() : 0;
    if (*request.fill < 1 || *request.fill > fillCount) {
        *error = QStringLiteral("%1 has %2 fills; there is no fill %3").arg(pattern.name()).arg(fillCount).arg(*request.fill);
        return std::nullopt;
    }
    const auto loop = std::find(fillLoopBars.begin(), fillLoopBars.end(), request.loopBars);
    if (loop == fillLoopBars.end()) {
        *error = QStringLiteral("a fills cycle lasts 1, 2, 4 or 8 bars, not %1").arg(request.loopBars);
        return std::nullopt;
    }
    const qint64 loopCode = 1 + (loop - fillLoopBars.begin());
    return MidiGenerator::generate(pattern.midi, true, pattern.beatsPerBar(), tempo,
                                   pattern.fills->at(*request.fill - 1), loopCode);
}

} // namespace quintavo
