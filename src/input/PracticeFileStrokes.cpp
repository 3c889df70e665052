/*
 * Turns a practice MIDI file into the strokes a drummer is judged on, and places each stroke in
 * its repeating pass. read parses the file and skips the count-in bar. It keeps only notes on
 * channels up to 3 that give a limb and a kit piece, then finds after how many bars the pattern
 * repeats. placeOf, expected and endTick all work from the ticksPerBar, firstBarTick and passBars
 * that read sets. Timing comes from the caller's tick-to-nanosecond function, so the same strokes
 * serve live and offline scoring.
 */
#include "PracticeFileStrokes.h"

#include "sound/PlaybackCallback.h"

#include <algorithm>

namespace quintavo {

namespace {

// Strokes are asked for on the four limb channels only; the crash channels
// the right hand also plays are not judged.
constexpr int lastLimbChannel = 3;

// Positions are counted at 480 ticks per quarter whatever the file's division.
constexpr qint64 positionTicksPerQuarter = 480;
// The longest pass looked for; the catalogue's patterns are one to eight bars.
constexpr int longestPass = 16;

// The shortest number of bars after which every bar's strokes come again.
int repeatingBars(const std::vector<PracticeFileStrokes::Stroke>& strokes, qint64 firstBarTick, qint64 ticksPerBar) {
    // No strokes, or no bar length, means a one-bar pass.
    if (strokes.empty() || ticksPerBar <= 0)
        return 1;
    const auto barOf = [&](const PracticeFileStrokes::Stroke& stroke) {
        return static_cast<int>((stroke.tick - firstBarTick) / ticksPerBar);
    };
    std::vector<std::size_t> barFirstStroke; // index of each bar's first stroke; one past the end last
    // The bar count comes from the last stroke's bar: with the last stroke in bar 3, there are 4
    // bars.
    const int bars = barOf(strokes.back()) + 1;
    barFirstStroke.reserve(static_cast<std::size_t>(bars) + 1);
    std::size_t index = 0;
    // Fills bars + 1 entries, so barFirstStroke[a + 1] exists for every bar a; an empty bar has
    // equal begin and end.
    for (int bar = 0; bar <= bars; ++bar) {
        while (index < strokes.size() && barOf(strokes[index]) < bar)
            ++index;
        barFirstStroke.push_back(index);
    }
    const auto sameBar = [&](int a, int b) {
        const std::size_t aBegin = barFirstStroke[a], aEnd = barFirstStroke[a + 1];
        const std::size_t bBegin = barFirstStroke[b], bEnd = barFirstStroke[b + 1];
        if (aEnd - aBegin != bEnd - bBegin)
            return false;
        for (std::size_t i = 0; i < aEnd - aBegin; ++i) {
            const auto& x = strokes[aBegin + i];
            const auto& y = strokes[bBegin + i];
            // Strokes are compared in order, by offset within their own bar, note, limb and
            // written dynamic. Velocities that write the same dynamic still match.
            if (x.tick - firstBarTick - a * ticksPerBar != y.tick - firstBarTick - b * ticksPerBar ||
                x.note != y.note || x.limb != y.limb || writtenDynamic(x.velocity) != writtenDynamic(y.velocity))
                return false;
        }
        return true;
    };
    // A pass must fit at least twice: with 5 bars, passes of 1 and 2 are tried.
    for (int pass = 1; pass <= std::min(longestPass, bars / 2); ++pass) {
        bool repeats = true;
        // The last bar may be cut short by the file's end: it is not evidence.
        for (int bar = 0; repeats && bar + pass < bars - 1; ++bar)
            repeats = sameBar(bar, bar + pass);
        if (repeats)
            return pass;
    }
    // With no repeat found, the whole file up to 16 bars is one pass: 5 bars with no repeat give
    // 5.
    return std::max(1, std::min(bars, longestPass));
}

} // namespace

std::optional<PracticeFileStrokes> PracticeFileStrokes::read(QByteArrayView bytes, qint64 beatsPerBar, bool countIn,
                                                             QString* error) {
    std::optional<MidiFileNotes> notes = MidiFileNotes::read(bytes, error);
    if (!notes)
        return std::nullopt;
    PracticeFileStrokes result;
    result.ticksPerQuarter = notes->division;
    // 4 beats at 480 ticks per quarter make 1920 ticks a bar; zero or negative beats count as one.
    result.ticksPerBar = std::max<qint64>(beatsPerBar, 1) * notes->division;
    // With a count-in, the file's first bar is the count-in, and its notes are skipped below.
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
        result.strokes.push_back({note.tick, *piece, *limb, note.key, note.velocity});
    }
    result.passBars = repeatingBars(result.strokes, result.firstBarTick, result.ticksPerBar);
    // The parsed file is moved in only after the strokes were copied out of it.
    result.file = std::move(*notes);
    return result;
}

qint64 PracticeFileStrokes::endTick() const {
    qint64 last = firstBarTick;
    for (const MidiFileNotes::Note& note : file.notes)
        last = std::max(last, note.tick);
    // Every note in the file extends the end, not only strokes. A last note 7080 ticks past the
    // first bar, at 1920 ticks per bar, gives 4 bars, and the end is where the fifth would start.
    const qint64 bars = ticksPerBar > 0 ? (last - firstBarTick) / ticksPerBar + 1 : 1;
    return barStartTick(static_cast<int>(bars));
}

} // namespace quintavo

namespace quintavo {

PracticeFileStrokes::Place PracticeFileStrokes::placeOf(qint64 tick) const {
    // Ticks before the first bar are placed at the first bar's start.
    const qint64 fromFirstBar = std::max<qint64>(0, tick - firstBarTick);
    const qint64 bar = ticksPerBar > 0 ? fromFirstBar / ticksPerBar : 0;
    const qint64 tickInBar = fromFirstBar - bar * ticksPerBar;
    const int barsInPass = std::max(passBars, 1);
    // With a 2-bar pass, 1920 ticks per bar and 960 per quarter, a stroke 4320 ticks past the
    // first bar is in bar 2 at tick 480. That gives pass bar 0, position 240 counted at 480 per
    // quarter, and pass 1.
    return {static_cast<int>(bar % barsInPass),
            static_cast<int>(tickInBar * positionTicksPerQuarter / std::max<qint64>(ticksPerQuarter, 1)),
            static_cast<int>(bar / barsInPass)};
}

ExpectedStroke PracticeFileStrokes::expected(std::size_t index, qint64 nanoseconds) const {
    const Stroke& stroke = strokes[index];
    const Place place = placeOf(stroke.tick);
    return ExpectedStroke{nanoseconds,
                          stroke.piece,
                          writtenDynamic(stroke.velocity),
                          writtenHiHatOpening(stroke.piece, stroke.note),
                          place.passBar,
                          place.tickInBar};
}

std::vector<ExpectedStroke> PracticeFileStrokes::expected(const std::function<qint64(qint64)>& timeOfTick,
                                                          std::optional<qint64> untilNanoseconds) const {
    std::vector<ExpectedStroke> result;
    result.reserve(strokes.size());
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const qint64 time = timeOfTick(strokes[i].tick);
        // Strokes are taken in stored order, and the first one at or past the limit ends the list.
        if (untilNanoseconds && time >= *untilNanoseconds)
            break;
        result.push_back(expected(i, time));
    }
    return result;
}

} // namespace quintavo
