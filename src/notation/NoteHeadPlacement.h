#pragma once

#include "LilyPondBatch.h"
#include "NotationPictureFinish.h"
#include "NotationScore.h"
#include "catalogue/NoteHeadMap.h"

#include <QImage>
#include <QString>
#include <optional>
#include <variant>

namespace quintavo {

// The middle line of the staff in a finished picture, in pixels from its
// top: the picture is cropped to its ink, so where the staff lands depends
// on what stands above it (accents, open hi-hat circles, a swing marking).
// Found as the third of the five rows of ink that run across the picture.
std::optional<double> staffMiddleLine(const QImage& picture);

// The map of the note heads LilyPond reported while it drew the picture:
// each head takes the time of the score's note it was engraved from (the
// score's own tick, so a swung eighth written straight keeps its swung
// place) and its box in the finished picture's pixels. Grace notes take
// their lead before the main note. Heads of what strikes no kit piece
// (brush sweeps) are left out. A text saying what did not match otherwise.
std::variant<NoteHeadMap, QString> placeNoteHeads(const NotationScore& score, const EngravedPage& page,
                                                   const FinishedPicture& picture);

} // namespace quintavo
