/*
 * Maps a bars segment to its fills cycle, stopping the program when the pattern offers none, and
 * builds the resource names of fill pictures, preferring pictures under the pattern's own name
 * over those shared under its base name.
 */
#include "FillsDisplay.h"

#include "catalogue/IntegerText.h"
#include "platform/Bundle.h"
#include "platform/FatalError.h"


namespace quintavo::FillsDisplay {

PatternFile::FillsCycle cycleForSegment(const Pattern& pattern, int segment) {
    const std::optional<PatternFile::FillsCycle> cycle = PatternFile::fillsCycleForSegment(pattern, segment);
    if (!cycle)
        fatalStop("Incorrect Loop Length.", "FillViewController");
    return *cycle;
}

QString fillPictureBaseName(const QString& patternName) {
    const qsizetype space = patternName.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return patternName;
    // For "Funk 3" the space is at 4 and "3" reads as 3, so the base is "Funk"; "Funk 0" or "Funk
    // x" keep the whole name.
    const std::optional<qint64> number = parseIntegerText(QStringView(patternName).mid(space + 1));
    if (!number || *number < 1)
        return patternName;
    return patternName.left(space);
}

QString fillPictureName(const Pattern& pattern, int index) {
    const QString number = QStringLiteral(" f") + QString::number(index + 1);
    // A pattern that keeps fills of its own among numbered siblings that
    // share theirs has pictures under its own name.
    const QString own = pattern.subGenreName() + QLatin1Char('-') + pattern.name() + number;
    if (Bundle::pathForResource(own, QStringLiteral("png")))
        return own;
    return pattern.subGenreName() + QLatin1Char('-') + fillPictureBaseName(pattern.name()) + number;
}

} // namespace quintavo::FillsDisplay
