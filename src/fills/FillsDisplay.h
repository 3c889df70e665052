#pragma once

#include "catalogue/Pattern.h"
#include "practice/PatternFile.h"

#include <QString>
#include <QtGlobal>

namespace quintavo {

// What the fills player shows apart from drawing: the cycle each bars
// segment stands for, and which pictures its fill pages show. What it plays
// and where its markers stand is the practice player's FillsForm.
namespace FillsDisplay {

inline constexpr int segmentCount = static_cast<int>(PatternFile::fillsCycleBars.size());

// The cycle of a bars-selector segment. A segment the selector cannot offer
// for this pattern means the catalogue is malformed, and the program stops
// with "Incorrect Loop Length.".
PatternFile::FillsCycle cycleForSegment(const Pattern& pattern, int segment);

// The name under which the pictures of a pattern's fills are shipped, without
// the fill number: a last word that is a whole number of at least 1 is
// dropped, so "Funk 1" … "Funk 5" share "Funk"'s fills.
QString fillPictureBaseName(const QString& patternName);

// Resource name (type "png") of fill `index` (0-based) of the pattern:
// "<sub-genre>-<base name> f<index + 1>".
QString fillPictureName(const Pattern& pattern, int index);

} // namespace FillsDisplay

} // namespace quintavo
