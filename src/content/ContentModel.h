#pragma once

#include "catalogue/Limb.h"

#include <QList>
#include <QString>
#include <optional>

namespace quintavo {

// What a lesson source says, before any MIDI is made of it. The compiler and
// the notation renderer both read lessons through this model, so it keeps
// what a drummer wrote (steps, symbols, stickings, source lines), not notes.

enum class Stroke { normal, ghost, flam, drag, buzz, open };

// One struck step of a grid line.
struct GridStroke {
    int step = 0; // index among the line's steps, from 0
    Stroke stroke = Stroke::normal;
    bool accent = false;

    bool operator==(const GridStroke&) const = default;
};

enum class Hand { left, right };

// One instrument's line of a grid, such as "sn.R ----X-------X---".
struct GridLine {
    QString code;              // instrument code as written, without the suffix
    std::optional<Hand> hand;  // the ".R"/".L" suffix
    int stepCount = 0;         // steps in the whole line (all bars)
    QList<GridStroke> strokes; // struck steps in order
    int line = 0;              // source line

    bool operator==(const GridLine&) const = default;
};

// The "stick" line: which hand plays at each step.
struct Sticking {
    int stepCount = 0;
    QList<std::optional<Hand>> hands; // one entry per step; empty where no hand is named
    int line = 0;

    bool operator==(const Sticking&) const = default;
};

// A groove or one fill: one pass of the pattern.
struct Grid {
    QList<GridLine> lines;
    std::optional<Sticking> sticking;
    int line = 0; // the "groove:" or "fill N:" line

    bool operator==(const Grid&) const = default;
};

struct BassNote {
    std::optional<int> pitch; // MIDI note number; empty for a rest
    int ticks = 0;            // length, 480 per quarter note

    bool operator==(const BassNote&) const = default;
};

struct BassLine {
    int bars = 0;
    QList<BassNote> notes;
    // Tick lengths of the stretches between "|" marks, when the line has any;
    // each must be one bar.
    QList<int> barTicks;
    int line = 0;

    bool operator==(const BassLine&) const = default;
};

// Value of a header keyword, with the line it came from.
template <typename T> struct Sourced {
    T value{};
    int line = 0;

    bool operator==(const Sourced&) const = default;
};

struct CrashAccent {
    int note = 57;
    int velocity = 64; // 0 when the accent is switched off

    bool operator==(const CrashAccent&) const = default;
};

struct PatternSource {
    QString identifier;
    int line = 0; // the "pattern:" line
    std::optional<Sourced<int>> tempo;
    std::optional<Sourced<QString>> timeSignature;
    std::optional<Sourced<int>> difficulty;
    std::optional<Sourced<int>> bars;
    std::optional<Sourced<CrashAccent>> crash;
    std::optional<Sourced<QString>> fillsFrom;
    QString description;
    std::optional<Grid> groove;
    QList<Grid> fills;
    std::optional<BassLine> bass;

    bool operator==(const PatternSource&) const = default;
};

// One .drums file: one sub-genre.
struct SubGenreSource {
    QString identifier;
    QString file; // path as it appears in messages
    int line = 0; // the "subgenre:" line
    QList<PatternSource> patterns;
};

struct GenreSource {
    QString identifier; // the folder name
    QString folder;     // path as it appears in messages
    QList<SubGenreSource> subGenres;
};

struct ContentSource {
    QString directory;
    QList<GenreSource> genres;
};

inline Limb limbOf(Hand hand) {
    return hand == Hand::left ? Limb::leftHand : Limb::rightHand;
}

} // namespace quintavo
