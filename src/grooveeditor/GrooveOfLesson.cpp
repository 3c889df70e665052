/*
 * Turns a catalogue lesson into an editable groove by rendering the lesson's own file, reading its
 * notes back and mapping each note on a limb's channel to a voice and stroke through the kit table
 * (voiceOfNote). Only notes within the first one or two bars are used. The grid is the coarsest
 * choice of stepsPerBeatChoices on which every stroke lands exactly, and each stroke is written
 * with setStep. Sticking is kept only when a hand plays an instrument that is not its usual one.
 * Anything that did not carry over is counted and reported in the result's notes.
 */
#include "GrooveOfLesson.h"

#include "content/ContentRules.h"
#include "content/Instrument.h"
#include "input/MidiFileNotes.h"
#include "practice/PatternFile.h"

#include <QMap>

namespace quintavo {

namespace {

// A note's place in the groove: the voice's row code and the step value written there.
struct Placed {
    QString code;
    GrooveStep step;
};

// The voice and stroke of a limb's note, or nothing (a grace note, the bar
// marker, a note of no voice). Accents and ghosts may share the normal
// stroke's note: the velocity tells them apart, as the compiler set it.
std::optional<Placed> voiceOfNote(Limb limb, int note, int noteVelocity) {
    // Voices are tried in kit order, so when two voices share a note for this limb, the earlier
    // one in grooveVoices wins.
    for (const GrooveVoice& voice : grooveVoices()) {
        const Instrument* instrument = instrumentForCode(voice.code);
        if (instrument == nullptr)
            continue;
        const std::optional<StrokeNotes>& notes = instrument->notesFor(limb);
        if (!notes)
            continue;
        const bool accented = noteVelocity >= velocity::accent;
        // Buzz and open notes are matched before the shared normal, accent, ghost and grace notes,
        // and take their accent from the velocity alone.
        if (notes->buzz && note == *notes->buzz)
            return Placed{voice.code, {Stroke::buzz, accented}};
        if (notes->open && note == *notes->open)
            return Placed{voice.code, {Stroke::open, accented}};
        if (note != notes->normal && note != notes->accent && note != notes->ghost && note != notes->grace)
            continue;
        // A grace note at grace velocity is no stroke; the caller counts it as unplaced when its
        // velocity is above 1.
        if (note == notes->grace && noteVelocity == velocity::grace)
            return std::nullopt;
        // Ghost velocity on the ghost or normal note gives an unaccented ghost; any other match,
        // including the accent note below accent velocity, becomes a normal stroke.
        if (noteVelocity <= velocity::ghost && (note == notes->ghost || note == notes->normal))
            return Placed{voice.code, {Stroke::ghost, false}};
        return Placed{voice.code, {Stroke::normal, accented}};
    }
    return std::nullopt;
}

std::optional<Limb> limbOfChannel(int channel) {
    // Only the four limbs are searched; a channel that none of them uses (click, bass) yields
    // nothing.
    for (int index = 0; index < 4; ++index) {
        if (limbChannel(limbAtIndex(index)) == channel)
            return limbAtIndex(index);
    }
    return std::nullopt;
}

bool isHand(Limb limb) {
    return limb == Limb::leftHand || limb == Limb::rightHand;
}

} // namespace

Result<ImportedGroove> grooveOfLesson(const Pattern& pattern, const QString& name) {
    if (!supportedBeatsPerBar(pattern.timeSignature))
        return Failure{QStringLiteral("\"%1\" is in %2, which a groove cannot be written in.")
                           .arg(pattern.name(), pattern.timeSignature)};
    const QByteArray file = PatternFile::lesson(pattern, false, pattern.tempo);
    QString error;
    const std::optional<MidiFileNotes> notes = MidiFileNotes::read(file, &error);
    // A non-positive division is refused because every tick below is divided or reduced by it.
    if (!notes || notes->division <= 0)
        return Failure{QStringLiteral("\"%1\" could not be read back: %2").arg(pattern.name(), error)};

    ImportedGroove copy;
    Groove& groove = copy.groove;
    groove.name = name;
    groove.tempo = static_cast<int>(pattern.tempo);
    groove.timeSignature = pattern.timeSignature;
    // Difficulty is clamped to 1..5 and bars to at most 2, the largest shape a groove holds.
    groove.difficulty = static_cast<int>(std::clamp<qint64>(pattern.difficulty, 1, 5));
    groove.bars = pattern.bars >= 2 ? 2 : 1;
    groove.description = pattern.info;
    // Example: division 480, 4/4, two bars gives 480 × 4 × 2 = 3840 ticks; the loop below stops at
    // the first note at or past that tick.
    const qint64 passTicks = notes->division * groove.beatsPerBar() * groove.bars;

    struct Struck {
        qint64 tick;
        Limb limb;
        Placed placed;
    };
    QList<Struck> strokes;
    int unplaced = 0;
    for (const MidiFileNotes::Note& note : notes->notes) {
        if (note.tick >= passTicks)
            break;
        const std::optional<Limb> limb = limbOfChannel(note.channel);
        if (!limb)
            continue; // the click, the bass line
        if (const std::optional<Placed> placed = voiceOfNote(*limb, note.key, note.velocity))
            strokes.append({note.tick, *limb, *placed});
        else if (note.velocity > 1) // velocity 1 is the bar marker
            ++unplaced;
    }

    if (strokes.isEmpty())
        return Failure{QStringLiteral("\"%1\" has no strokes to copy.").arg(pattern.name())};

    // The coarsest grid the metre offers on which every stroke has a step.
    const QList<int> choices = stepsPerBeatChoices(groove.timeSignature);
    // This is the finest choice, used when no grid fits every stroke; off-grid strokes are then
    // rounded below.
    groove.stepsPerBeat = choices.last();
    for (const int steps : choices) {
        const bool fits = std::all_of(strokes.cbegin(), strokes.cend(), [&](const Struck& stroke) {
            // Example, 4/4 choices {2,3,4,6,8}, division 480, strokes at ticks 0, 240, 360: at 2
            // steps, 360·2 = 720 leaves 240; at 3, 1080 leaves 120; at 4, every product is a
            // multiple of 480, so 4 is chosen.
            return (stroke.tick * steps) % notes->division == 0;
        });
        if (fits) {
            groove.stepsPerBeat = steps;
            break;
        }
    }
    int moved = 0;
    QList<std::optional<Hand>> sticking(groove.stepCount());
    bool handsDiffer = false;
    for (const Struck& stroke : strokes) {
        // Example, fallback grid 8, division 480, tick 100: 100 · 8 / 480 ≈ 1.667, which rounds to
        // step 2 and is counted as moved.
        const double exact = double(stroke.tick) * groove.stepsPerBeat / double(notes->division);
        const int step = static_cast<int>(std::lround(exact));
        if (std::abs(exact - step) > 1e-9)
            ++moved;
        // Rounding can land one step past the end of the pass; such a stroke is dropped.
        if (step >= groove.stepCount())
            continue;
        groove.setStep(stroke.placed.code, step, stroke.placed.step);
        if (isHand(stroke.limb)) {
            // When two strokes share a step, the later one's hand is the one kept.
            sticking[step] = stroke.limb == Limb::rightHand ? Hand::right : Hand::left;
            // The code came from voiceOfNote, which returns only codes whose instrument was found,
            // so the pointer is not null here.
            if (instrumentForCode(stroke.placed.code)->usualLimb != stroke.limb)
                handsDiffer = true;
        }
    }
    // The sticking is written only where the lesson's hands are not the
    // usual ones: otherwise the grid's own hands are the lesson's.
    if (handsDiffer)
        groove.sticking = sticking;
    if (moved > 0)
        copy.notes.append(QStringLiteral("%1 strokes moved to the nearest step of the grid").arg(moved));
    if (unplaced > 0)
        copy.notes.append(QStringLiteral("%1 grace notes and strokes of no voice left out").arg(unplaced));
    if (pattern.bars > 2)
        copy.notes.append(QStringLiteral("A groove has at most two bars: bars 3 to %1 are left out").arg(pattern.bars));
    if (pattern.fills && !pattern.fills->isEmpty())
        copy.notes.append(QStringLiteral("The lesson's fills are not part of the copy"));
    return copy;
}

} // namespace quintavo
