/*
 * Builds the MIDI files that the lesson screen and the fills player play for a pattern, and works
 * out which fills cycle lengths a pattern allows. Both builders clamp the tempo and pass the
 * pattern's MIDI to MidiGenerator::generate with a loop code. The lesson passes the fixed lesson
 * code and no fill; the fills player passes the chosen cycle's code and the fill. fillsCycle turns
 * a length in bars into a segment index, and fillsCycleForSegment checks that index through
 * isFillsSegmentOffered.
 */
#include "PatternFile.h"

#include "catalogue/Constants.h"
#include "sound/MidiGenerator.h"

#include <algorithm>

namespace quintavo::PatternFile {

namespace {

// Unit counts per cycle, indexed by segment − bars + 1.
constexpr std::array<int, 4> unitsPerCycle{1, 2, 4, 8};

// One to four are spelled out, and any other count falls back to digits, so 5 gives "5 bars".
QString barsInWords(qint64 bars) {
    switch (bars) {
    case 1:
        return QStringLiteral("one bar");
    case 2:
        return QStringLiteral("two bars");
    case 3:
        return QStringLiteral("three bars");
    case 4:
        return QStringLiteral("four bars");
    default:
        return QStringLiteral("%1 bars").arg(bars);
    }
}

// Joins the offered lengths as "2, 4 or 8". For a two-bar pattern, segment 0 is refused and
// segments 1 to 3 are kept.
QString offeredBarsText(const Pattern& pattern) {
    QStringList offered;
    for (std::size_t s = 0; s < fillsCycleBars.size(); ++s)
        if (isFillsSegmentOffered(pattern, static_cast<int>(s)))
            offered << QString::number(fillsCycleBars[s]);
    // A single length comes back alone, with no "or", and no offered length gives an empty string.
    if (offered.size() < 2)
        return offered.join(QString());
    const QString last = offered.takeLast();
    return offered.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

// Only the genre name decides the rudiment case.
qint64 lessonBeats(const Pattern& pattern) {
    return pattern.genreName == QLatin1String("Rudiments") ? 4 : pattern.beatsPerBar();
}

qint64 limitedTempo(qint64 tempo) {
    return std::clamp(tempo, K::minimumTempo, K::maximumTempo);
}

QByteArray lesson(const Pattern& pattern, bool countIn, qint64 tempo, const ClickOptions& click) {
    return MidiGenerator::generate(pattern.midi, countIn, lessonBeats(pattern), limitedTempo(tempo), std::nullopt,
                                   lessonLoopCode, MidiFileStyle::of(pattern, click));
}

// Worked through for a two-bar pattern: segment 0 gives index −1 and is refused, and segment 3
// gives index 2. For a one-bar pattern, every segment from 0 to 3 gives an index from 0 to 3.
bool isFillsSegmentOffered(const Pattern& pattern, int segment) {
    // The cycle must hold at least one whole unit of the groove, and the unit
    // table must reach it.
    const qint64 index = segment - pattern.bars + 1;
    return segment >= 0 && segment < static_cast<int>(fillsCycleBars.size()) && index >= 0 &&
           index < static_cast<qint64>(unitsPerCycle.size());
}

std::optional<FillsCycle> fillsCycleForSegment(const Pattern& pattern, int segment) {
    if (!isFillsSegmentOffered(pattern, segment))
        return std::nullopt;
    // The offer check above keeps this index within 0..3. For a two-bar pattern and segment 2 (4
    // bars), the index is 1, so the loop code is 2 and the table gives 2 units.
    const auto index = static_cast<std::size_t>(segment - pattern.bars + 1);
    return FillsCycle{segment, segment + 2 - pattern.bars, unitsPerCycle[index]};
}

std::optional<FillsCycle> fillsCycle(const Pattern& pattern, int cycleBars, QString* error) {
    const auto found = std::find(fillsCycleBars.begin(), fillsCycleBars.end(), cycleBars);
    // An unknown length becomes segment −1, which fillsCycleForSegment refuses.
    const int segment = found == fillsCycleBars.end() ? -1 : static_cast<int>(found - fillsCycleBars.begin());
    if (const std::optional<FillsCycle> cycle = fillsCycleForSegment(pattern, segment))
        return cycle;
    // The error text is written without a null check, so a caller must pass `error` whenever the
    // length may be refused. Only a multi-bar pattern asked for a listed length gets its name and
    // length in the message; otherwise the message gives the allowed lengths and the number that
    // was asked for.
    if (pattern.bars > 1 && segment >= 0)
        *error = QStringLiteral("%1 is %2 long; a fills cycle lasts %3 bars")
                     .arg(pattern.name(), barsInWords(pattern.bars), offeredBarsText(pattern));
    else
        *error = QStringLiteral("a fills cycle lasts %1 bars, not %2").arg(offeredBarsText(pattern)).arg(cycleBars);
    return std::nullopt;
}

int defaultFillsSegment(const Pattern& pattern) {
    // This gives segment 2 (4 bars) for a multi-bar pattern and segment 1 (2 bars) otherwise.
    return pattern.bars > 1 ? 2 : 1;
}

int defaultFillsCycleBars(const Pattern& pattern) {
    return fillsCycleBars[static_cast<std::size_t>(defaultFillsSegment(pattern))];
}

QByteArray fills(const Pattern& pattern, const MIDI& fill, const FillsCycle& cycle, qint64 tempo,
                 const ClickOptions& click) {
    return MidiGenerator::generate(pattern.midi, true, pattern.beatsPerBar(), limitedTempo(tempo), fill,
                                   cycle.loopCode, MidiFileStyle::of(pattern, click));
}

} // namespace quintavo::PatternFile
