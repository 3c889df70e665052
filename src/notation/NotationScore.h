#pragma once

#include "content/ContentModel.h"
#include "content/Diagnostic.h"
#include "content/GridCompiler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace quintavo {

// What one notation picture shows, in drummer's terms: which drums each
// voice strikes when, with their marks. The LilyPond text is written from
// this, so every decision about the music is made here and can be tested
// without LilyPond.

enum class HiHatMark { none, open, halfOpen, closed };
enum class Ornament { none, flam, drag };

struct DrumNote {
    QString code; // grid instrument code
    bool accent = false;
    bool ghost = false;
    bool buzz = false;
    HiHatMark hiHat = HiHatMark::none;
    Ornament ornament = Ornament::none;

    bool operator==(const DrumNote&) const = default;
};

struct Onset {
    int tick = 0; // within the pass, 480 per beat
    QList<DrumNote> notes;
    // Lines of the sticking printed under the onset ("R", "lR"; two lines
    // when both hands strike together); empty when none is shown.
    QStringList sticking;

    bool operator==(const Onset&) const = default;
};

struct NotationScore {
    QString timeSignature;
    PassShape pass;
    QList<Onset> hands; // upper voice, stems up
    QList<Onset> feet;  // lower voice, stems down
    // Every off-beat falls on the last triplet eighth: written as straight
    // eighths under a swing marking, the way drummers read a shuffle.
    bool swing = false;
    // Every stroke falls on a swung sixteenth (the beat, the last third of
    // its first half, the half beat, the last third of its second half):
    // written as straight sixteenths under a swing marking, as drummers read
    // a go-go or a swung funk groove, not as sextuplets. At least one
    // stroke on a swung "a" is needed: a lone swung "e" is a triplet's
    // middle note.
    bool swingSixteenths = false;
    bool brushes = false;
    bool hasSticking = false;
    // How the beats of a bar are beamed together: one beat each, except in
    // 7/8, where the eighths group 2+2+3, 3+2+2 or 2+3+2 as the groove does.
    QList<int> beatGroups;
};

struct NotationSource {
    QString file;
    QString timeSignature;
    PassShape pass;
    Grid grid;
    // Rudiments and coordination exercises show the hand of every stroke;
    // other lessons only where their "stick" line names one.
    bool fullSticking = false;
    // For a left-handed drummer the sticking reads the other way round: the
    // snare hand of the written part is the right hand on a mirrored kit, so
    // every R is an L and every L an R.
    bool leftHanded = false;
};

std::variant<NotationScore, Diagnostics> notationScore(const NotationSource& source);

} // namespace quintavo
