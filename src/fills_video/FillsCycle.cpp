/*
 * Turns a bars-selector segment and a groove's stored bar count into a practice cycle, and maps
 * each display tick's playback position onto the groove and fill-page markers. The loop-length
 * table is indexed by segment minus bars plus one, so each valid pair gives 2^s / B units. tick
 * takes its cycle from loopLength, and its count-in comes from countInBeats.
 */
#include "FillsCycle.h"

#include "catalogue/IntegerText.h"
#include "platform/FatalError.h"

#include <algorithm>
#include <array>

namespace quintavo::FillsCycle {

namespace {

constexpr std::array<qint64, 4> loopLengths{1, 2, 4, 8};

// Position of the cycle in the loop-length table: segment s of a B-bar groove
// lasts 2^s / B units.
qint64 loopIndex(int segment, qint64 patternBars) {
    // Example: segment 2 with a 2-bar groove gives index 1, a length of 2 units (4 bars). Segment
    // 0 with 2 bars gives -1, which isSegmentEnabled keeps from being offered.
    return segment - patternBars + 1;
}

} // namespace

qint64 cycleBars(int segment) {
    return qint64{1} << segment;
}

bool isSegmentEnabled(int segment, qint64 patternBars) {
    return segment != 0 || patternBars < 2;
}

int initialSegment(qint64 patternBars) {
    return patternBars > 1 ? 2 : 1;
}

qint64 loopLength(int segment, qint64 patternBars) {
    const qint64 index = loopIndex(segment, patternBars);
    if (index < 0 || index >= static_cast<qint64>(loopLengths.size()))
        fatalStop("Incorrect Loop Length.", "FillViewController");
    return loopLengths[static_cast<std::size_t>(index)];
}

TickAction tick(const TickInput& input) {
    const qint64 position = input.positionMilliseconds;
    if (position >= input.lengthMilliseconds)
        return StopPlayback{};
    // The tempo is raised to at least 1, so the division can never be by zero.
    const qint64 beatMilliseconds = 60000 / std::max<qint64>(input.tempo, 1);
    const qint64 countInMilliseconds = beatMilliseconds * input.countInBeats;
    if (position < countInMilliseconds || !input.showPositionMarker)
        return HoldMarkers{};

    // One unit is the groove as stored, counted in the time signature's beats
    // even for rudiments, whose count-in alone is four beats.
    const qint64 unit = std::max<qint64>(beatMilliseconds * input.beatsPerBar * input.patternBars, 1);
    // Example: at 120 bpm a beat is 500 ms and 4 count-in beats take 2000 ms. A 4/4 one-bar unit
    // is 2000 ms, so position 9000 is unit 3 at fraction 0.5. With segment 2 (length 4), unit 3 is
    // the fill unit.
    const qint64 elapsed = position - countInMilliseconds;
    const qint64 unitNumber = elapsed / unit;
    const double fraction = static_cast<double>(elapsed - unitNumber * unit) / static_cast<double>(unit);

    const qint64 length = loopLength(input.segment, input.patternBars);
    // With a one-unit cycle every unit is the fill's, so only the page marker moves and the
    // groove's is left as it is.
    if (length == 1)
        return MoveMarkers{std::nullopt, fraction};
    const bool fillUnit = unitNumber % length == length - 1;
    if (fillUnit)
        return MoveMarkers{-1.0, fraction};
    return MoveMarkers{fraction, -1.0};
}

qint64 countInBeats(const Pattern& pattern) {
    return pattern.genreName == QLatin1StringView("Rudiments") ? 4 : pattern.beatsPerBar();
}

QString fillPictureBaseName(const QString& patternName) {
    const qsizetype space = patternName.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return patternName;
    const std::optional<qint64> number = parseIntegerText(QStringView(patternName).mid(space + 1));
    if (!number || *number < 1)
        return patternName;
    return patternName.left(space);
}

QString fillPictureName(const Pattern& pattern, int index) {
    return pattern.subGenreName() + QLatin1Char('-') + fillPictureBaseName(pattern.name()) +
           QStringLiteral(" f") + QString::number(index + 1);
}

} // namespace quintavo::FillsCycle
