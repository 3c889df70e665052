#pragma once

#include "content/ContentModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quintavo {

// One step of a groove row: nothing, or a stroke as the grid writes it.
struct GrooveStep {
    std::optional<Stroke> stroke; // empty: a rest
    bool accent = false;

    bool isRest() const { return !stroke.has_value(); }
    bool operator==(const GrooveStep&) const = default;
};

// What a click on a step does: rest → ghost → normal → accent → rest. A
// flam, drag, buzz or open stroke a file brought in is treated as a normal
// stroke of its kind, so the cycle reaches its accent next.
GrooveStep nextStepInCycle(const GrooveStep& step);

// One instrument line of the grid, every step written out.
struct GrooveRow {
    QString code;             // instrument code of the lesson format ("bd", "sn", "hh" …)
    std::optional<Hand> hand; // the ".R"/".L" suffix, when the row is for one hand
    QList<GrooveStep> steps;

    bool operator==(const GrooveRow&) const = default;
};

// A groove the user writes: a lesson of one pass on one grid.
struct Groove {
    QString name;
    int tempo = 100;
    QString timeSignature = QStringLiteral("4/4");
    int difficulty = 1;
    int bars = 1;
    int stepsPerBeat = 4;
    QString description;
    QList<GrooveRow> rows;
    // Which hand plays at each step; empty when the groove has no sticking.
    QList<std::optional<Hand>> sticking;

    int beatsPerBar() const;
    int stepCount() const { return bars * beatsPerBar() * stepsPerBeat; }

    // The row of an instrument without a hand suffix, made (empty) when missing.
    GrooveRow& row(const QString& code);
    const GrooveRow* findRow(const QString& code) const;
    GrooveStep stepAt(const QString& code, int step) const;
    void setStep(const QString& code, int step, const GrooveStep& value);

    // Changes bars, beats or resolution keeping every stroke that has a
    // place on the new grid; returns how many strokes had none.
    int reshape(const QString& newTimeSignature, int newBars, int newStepsPerBeat);

    bool operator==(const Groove&) const = default;
};

// The instruments an editor offers as rows, in the order a drummer reads a
// kit from the top (cymbals) to the bottom (feet), with their names.
struct GrooveVoice {
    QString code;
    QString name;
};
const QList<GrooveVoice>& grooveVoices();

// Steps per beat the groove grid offers for a time signature: eighths,
// sixteenths, triplets and thirty-seconds, as the metre counts its beat.
QList<int> stepsPerBeatChoices(const QString& timeSignature);

// The fault of a groove name, or nothing: a name becomes a file name and a
// lesson identifier, so it has no '/', '=', control characters or leading
// dot, and fits in 80 characters.
std::optional<QString> grooveNameFault(const QString& name);

// An empty groove of the given shape with the usual rows (hi-hat, snare, bass drum).
Groove emptyGroove(const QString& name);

} // namespace quintavo
