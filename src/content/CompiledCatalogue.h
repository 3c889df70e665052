#pragma once

#include "ContentModel.h"
#include "GridCompiler.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace quintavo {

// The lanes of one pass (a groove or a fill), in the catalogue's lane order:
// left hand, left foot, right foot, right hand.
struct CompiledLanes {
    std::array<QByteArray, 4> limbs;
    QList<StrokeEvent> events;

    bool operator==(const CompiledLanes& other) const { return limbs == other.limbs; }
};

struct CompiledBass {
    // Passes of the groove the line spans before it repeats: its bars, or
    // half of them for a two-bar groove. The catalogue's bassLoopBars.
    int passes = 0;
    QList<BassNote> notes;
    QByteArray bytes;
};

// A pattern as it goes into the catalogue.
struct CompiledPattern {
    QString identifier;
    QString file;
    int line = 0;
    QString description;
    int tempo = 0;
    QString timeSignature;
    int difficulty = 0;
    int bars = 1;
    int beatsPerBar = 4;
    std::optional<CompiledLanes> groove; // empty for technique lessons
    QList<CompiledLanes> fills;
    CrashAccent crash;
    std::optional<CompiledBass> bass;
    // Place in the sub-genre's list, from 1 (see progressionOrder).
    int order = 0;
    // The metronome's level for the pattern's family (clickLevelFor).
    int clickLevel = 127;

    QString name() const; // identifier without prefix and secondary name
    int passTicks() const;
    // The texts of the "midi" array: four lanes, a fifth for the bass line;
    // none for a technique lesson.
    QStringList midiTexts() const;
    QList<QStringList> fillTexts() const;
    // Lane text of the crash accent: note and velocity.
    QString crashText() const;
    bool hasDefaultCrash() const;
};

struct CompiledSubGenre {
    QString identifier;
    QString file;
    QList<CompiledPattern> patterns; // sorted by identifier
};

struct CompiledGenre {
    QString identifier;
    QList<CompiledSubGenre> subGenres; // sorted by identifier
};

struct CompiledCatalogue {
    QList<CompiledGenre> genres; // sorted by identifier

    // The first pattern whose identifier or name is the text, in catalogue
    // order, as the program's own look-up finds it.
    const CompiledPattern* patternNamed(QStringView text) const;
};

} // namespace quintavo
