#pragma once

#include "Groove.h"
#include "catalogue/UserGrooveIdentity.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace quintavo {

// A groove file is a lesson file of the content folder with one sub-genre
// (grooveSubGenreIdentifier) and one pattern, so a groove can be contributed
// to the catalogue as it is.

// Files larger than this are refused unread: a groove of two bars of
// 32nds on every instrument is under 4 KiB.
inline constexpr qsizetype maximumGrooveFileBytes = 64 * 1024;
// The finest grid a groove has: 32nd notes of the half-note beat of 2/2.
inline constexpr int maximumStepsPerBeat = 16;

// The .drums text of a groove: header, description, one grid line per row
// and its sticking.
QString grooveDrumsText(const Groove& groove);

struct GrooveReading {
    Groove groove;
    // What the groove grid could not keep exactly (a line of another
    // resolution, a second pattern, a bass line), one sentence each.
    QStringList adjustments;
};

// Reads a groove from .drums text. The first pattern with a groove grid is
// taken; lines of different resolutions are put on the finest grid that
// holds them all. A text fault fails with "file:line: message" lines.
Result<GrooveReading> readGrooveDrums(const QString& file, const QString& text);

} // namespace quintavo
