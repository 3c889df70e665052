#include "PracticeFileStrokes.h"

#include <algorithm>

namespace quintavo {

namespace {

// The limb of each of the first four channels, in the generator's track order.
std::optional<Limb> limbOfChannel(int channel) {
    switch (channel) {
    case 0:
        return Limb::leftHand;
    case 1:
        return Limb::leftFoot;
    case 2:
        return Limb::rightFoot;
    case 3:
        return Limb::rightHand;
    default:
        return std::nullopt;
    }
}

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
        const std::optional<Limb> limb = limbOfChannel(note.channel);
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

} // namespace quintavo
