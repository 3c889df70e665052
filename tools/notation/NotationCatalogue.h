#pragma once

#include "content/Diagnostic.h"
#include "notation/NotationScore.h"

#include <QList>
#include <QString>

namespace quintavo {

// One picture the program looks up: the notation of a pattern under its
// full name ("Funk-Funk 1"), or of a fill under its sub-genre, base name and
// number ("Funk-Funk f1").
struct NotationPicture {
    QString resourceName; // without ".png"
    NotationSource source;
};

struct NotationCatalogue {
    QList<NotationPicture> pictures; // ordered by resource name
    Diagnostics diagnostics;         // the content's faults; no pictures then
};

// Every picture of the content in the folder: each pattern outside the
// technique genre, and each fill once for the patterns that share it, and
// the left-handed twin of each of those that shows a sticking row. The
// content must compile without a fault first.
NotationCatalogue notationCatalogue(const QString& contentDirectory);
NotationCatalogue notationCatalogue(const ContentSource& content);

} // namespace quintavo
