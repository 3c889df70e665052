#include "FillsDisplay.h"

#include "catalogue/IntegerText.h"
#include "platform/FatalError.h"

#include <algorithm>

namespace quintavo::FillsDisplay {

PatternFile::FillsCycle cycleForSegment(const Pattern& pattern, int segment) {
    const std::optional<PatternFile::FillsCycle> cycle = PatternFile::fillsCycleForSegment(pattern, segment);
    if (!cycle)
        fatalStop("Incorrect Loop Length.", "FillViewController");
    return *cycle;
}

TickAction tick(const TickInput& input) {
    const qint64 position = input.positionMilliseconds;
    if (position >= input.lengthMilliseconds)
        return StopPlayback{};
    const qint64 beatMilliseconds = 60000 / std::max<qint64>(input.tempo, 1);
    const qint64 countInMilliseconds = beatMilliseconds * input.countInBeats;
    if (position < countInMilliseconds || !input.showPositionMarker)
        return HoldMarkers{};

    // One unit is the groove as stored, counted in the time signature's beats
    // even for rudiments, whose count-in alone is four beats.
    const qint64 unit = std::max<qint64>(beatMilliseconds * input.beatsPerBar * input.patternBars, 1);
    const qint64 elapsed = position - countInMilliseconds;
    const qint64 unitNumber = elapsed / unit;
    const double fraction = static_cast<double>(elapsed - unitNumber * unit) / static_cast<double>(unit);

    const qint64 length = std::max<qint64>(input.unitsPerCycle, 1);
    if (length == 1)
        return MoveMarkers{std::nullopt, fraction};
    if (unitNumber % length == length - 1)
        return MoveMarkers{-1.0, fraction};
    return MoveMarkers{fraction, -1.0};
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

} // namespace quintavo::FillsDisplay
