#include "PracticeFileStrokes.h"

#include "sound/PlaybackCallback.h"

#include <algorithm>

namespace quintavo {

namespace {

// Strokes are asked for on the four limb channels only; the crash channels
// the right hand also plays are not judged.
constexpr int lastLimbChannel = 3;

} // namespace

std::optional<PracticeFileStrokes> PracticeFileStrokes::read(QByteArrayView bytes, qint64 beatsPerBar, bool countIn,
                                                             QString* error) {
    std::optional<MidiFileNotes> notes = MidiFileNotes::read(bytes, error);
    if (!notes)
        return std::nullopt;
    PracticeFileStrokes result;
    result.ticksPerQuarter = notes->division;
    result.ticksPerBar = std::max<qint64>(beatsPerBar, 1) * notes->division;
    result.firstBarTick = countIn ? result.ticksPerBar : 0;
    result.strokes.reserve(notes->notes.size());
    for (const MidiFileNotes::Note& note : notes->notes) {
        if (note.tick < result.firstBarTick)
            continue;
        const std::optional<Limb> limb =
            note.channel <= lastLimbChannel ? limbForChannel(note.channel) : std::nullopt;
        if (!limb)
            continue;
        const std::optional<KitPiece> piece = pieceForLimbNote(*limb, note.key);
        if (!piece)
            continue;
        result.strokes.push_back({note.tick, *piece, *limb, note.key});
    }
    result.file = std::move(*notes);
    return result;
}

qint64 PracticeFileStrokes::endTick() const {
    qint64 last = firstBarTick;
    for (const MidiFileNotes::Note& note : file.notes)
        last = std::max(last, note.tick);
    const qint64 bars = ticksPerBar > 0 ? (last - firstBarTick) / ticksPerBar + 1 : 1;
    return barStartTick(static_cast<int>(bars));
}

} // namespace quintavo
