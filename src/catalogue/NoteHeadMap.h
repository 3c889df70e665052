#pragma once

#include "catalogue/KitPiece.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

#include <optional>

namespace quintavo {

// One written note of a notation picture: where it stands in the pattern's
// pass and where its head was drawn, in the shipped picture's own pixels.
struct NoteHead {
    int bar = 0;  // within the pass, from 0
    int tick = 0; // from the bar's start, 480 per quarter note
    KitPiece piece = KitPiece::snare;
    QRect box;

    bool operator==(const NoteHead&) const = default;
};

// The note heads of one picture, in time order, and the fingerprint of the
// LilyPond text whose run drew both the picture and this map.
struct NoteHeadMap {
    QString sourceFingerprint;
    QList<NoteHead> heads;

    bool operator==(const NoteHeadMap&) const = default;
};

// The maps of every picture, by resource name, as shipped in one file
// ("notation-heads.json"): a JSON object with one picture per line, so that
// a change to a few pictures is a change to a few lines.
QByteArray noteHeadMapsBytes(const QMap<QString, NoteHeadMap>& maps);
std::optional<QMap<QString, NoteHeadMap>> parseNoteHeadMaps(const QByteArray& bytes, QString* error = nullptr);

// The shipped maps, read once per object and only when first asked: the
// screens ask for one picture's map at a time.
class NoteHeadMaps {
public:
    // Reads the bundle's "notation-heads.json".
    NoteHeadMaps() = default;
    explicit NoteHeadMaps(QString path) : path(std::move(path)) {}

    // The picture's map; an empty one when none is shipped or the file is
    // unreadable (the screens then mark nothing, and say so once).
    NoteHeadMap mapFor(const QString& pictureName);

private:
    QString path;
    std::optional<QMap<QString, NoteHeadMap>> maps;
};

} // namespace quintavo
