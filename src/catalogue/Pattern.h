#pragma once

#include "Midi.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quintavo {

// One lesson: a notated part with its lanes, as read from the catalogue.
struct Pattern {
    QString identifier;         // key in the catalogue, with its two-character sort prefix
    QString genreName;          // genre key without its prefix
    QString subGenreIdentifier; // sub-genre key, with its prefix
    QString info;
    qint64 tempo = 0;
    QString timeSignature;
    qint64 difficulty = 0;
    MIDI midi;
    std::optional<QList<MIDI>> fills;
    qint64 bars = 1; // bars one pass of the lanes spans
    // Place in its sub-genre's list, easy to hard; 0 when the catalogue
    // gives none, and the identifiers decide.
    qint64 order = 0;
    // The metronome's level for the pattern's family (MIDI expression,
    // 127 = the sound font's click): softer under brushes.
    qint64 clickLevel = 127;

    // "05Shuffle=Slow": name "Shuffle", secondaryName "Slow".
    QString name() const;
    std::optional<QString> secondaryName() const;
    QString subGenreName() const;
    // subGenreName + "-" + name: the base name of the pattern's pictures and videos.
    QString fullName() const;
    qint64 beatsPerBar() const;

    // True when the text is this pattern's name or its identifier.
    bool isNamed(QStringView text) const;
};

// Beats in one bar for a time signature text; 4 for anything not in the table.
qint64 beatsPerBar(QStringView timeSignature);

// Text without its two-character sort prefix.
QString withoutSortPrefix(const QString& identifier);

} // namespace quintavo
