/*
 * Reads kit notes into played strokes through the note map and the last pedal position. On the way
 * it gathers evidence that limits() turns into reasons a performance cannot be judged on dynamics,
 * hi-hat opening or some notes. Calls to note and pedalMoved must come in the order the kit sent
 * them, because each hi-hat stroke takes the pedal position seen last.
 */
#include "KitStrokes.h"

namespace quintavo {

namespace {

constexpr int openHiHatNote = 46;

} // namespace

void KitStrokes::pedalMoved(int value) {
    pedal = value;
}

std::optional<PlayedStroke> KitStrokes::note(int note, int velocity, qint64 nanoseconds) {
    const std::optional<KitPiece> piece = map.pieceFor(note);
    // Only notes with no override count as unmapped; they are counted per note for limits().
    if (!piece) {
        // An override that ignores the note is the drummer's choice, not a gap.
        if (!map.overrides().contains(note))
            ++unmapped[note];
        return std::nullopt;
    }
    // Only mapped strokes count here. The first stroke's velocity is the reference that every
    // later stroke is compared with.
    if (strokeCount++ == 0)
        firstVelocity = velocity;
    else if (velocity != firstVelocity)
        velocityVaries = true;
    PlayedStroke stroke{nanoseconds, *piece, velocity, HiHatOpening::unknown};
    if (*piece == KitPiece::hiHat) {
        hiHatPlayed = true;
        // Kits that tell open from closed by the note send 46; those with
        // one hi-hat note say it with the pedal.
        if (note == openHiHatNote)
            openNoteSeen = true;
        // The hi-hat is open on note 46, or when the pedal has been reported below 64: pedal 30
        // gives open and 64 gives closed. With no pedal report and another note, the stroke is
        // closed.
        const bool open = note == openHiHatNote || (pedal && *pedal < pedalClosedFrom);
        stroke.opening = open ? HiHatOpening::open : HiHatOpening::closed;
    }
    return stroke;
}

JudgementLimits KitStrokes::limits() const {
    JudgementLimits limits;
    if (strokeCount >= evenVelocityEvidence && !velocityVaries) {
        limits.dynamics = false;
        limits.reasons << QStringLiteral("Dynamics not judged: every stroke came at velocity %1, so the kit sends "
                                         "no dynamics.")
                              .arg(firstVelocity);
    }
    if (hiHatPlayed && !pedal && !openNoteSeen) {
        limits.hiHatOpening = false;
        limits.reasons << QStringLiteral("Hi-hat open or closed not judged: the kit sent neither the pedal's "
                                         "position (CC 4) nor an open hi-hat note (46).");
    }
    if (!unmapped.isEmpty()) {
        QStringList notes;
        int strokes = 0;
        // Notes come in ascending order: note 27 twice and note 33 once read "3 strokes not
        // judged: no kit piece for notes 27, 33".
        for (auto entry = unmapped.cbegin(); entry != unmapped.cend(); ++entry) {
            notes << QString::number(entry.key());
            strokes += entry.value();
        }
        limits.reasons << QStringLiteral("%1 %2 not judged: no kit piece for %3 %4 (set one in the Playing Input "
                                         "settings).")
                              .arg(strokes)
                              .arg(strokes == 1 ? QStringLiteral("stroke") : QStringLiteral("strokes"))
                              .arg(notes.size() == 1 ? QStringLiteral("note") : QStringLiteral("notes"))
                              .arg(notes.join(QStringLiteral(", ")));
    }
    return limits;
}

} // namespace quintavo
