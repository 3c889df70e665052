#include "DrumSetHitAnimator.h"

#include <algorithm>
#include <utility>

namespace quintavo {

namespace {

// The hands ignore candidates at or below this: a roll's strokes would
// otherwise blink too briefly to be seen.
constexpr double handBlinkingFloor = 0.04;

// The bass drum's blink never drops below one frame. Quick kicks can reach us
// in one batch (the synthesizer hands over a whole audio period of about 23 ms
// at once), so Δ can be zero; an unbounded candidate would then leave the
// pedal dark until the next reset.
constexpr double footBlinkingFloor = 0.02;

double blinkCandidate(double secondsSinceLastHit) {
    return std::min(0.8 * secondsSinceLastHit, secondsSinceLastHit - 0.02);
}

} // namespace

DrumSetHitAnimator::DrumSetHitAnimator(Environment environment) : environment(std::move(environment)) {
    const double now = this->environment.wallClockSeconds();
    rightHand.lastHit = now;
    leftHand.lastHit = now;
    rightFoot.lastHit = now;
}

void DrumSetHitAnimator::showHit(Limb limb, int note, const QString& patternName) {
    switch (limb) {
    case Limb::leftHand:
        showLeftHand(note, patternName);
        break;
    case Limb::rightHand:
        showRightHand(note);
        break;
    case Limb::leftFoot:
        showLeftFoot(note);
        break;
    case Limb::rightFoot:
        showRightFoot(note);
        break;
    }
}

void DrumSetHitAnimator::resetDrumSet() {
    set(&DrumSetFlags::hiHatFoot, false);
    rightHand.blinkingTime = initialBlinkingTime;
    leftHand.blinkingTime = initialBlinkingTime;
    rightFoot.blinkingTime = initialBlinkingTime;
    snareNote.reset();
    bassDrumNote.reset();
}

void DrumSetHitAnimator::showLeftHand(int note, const QString& patternName) {
    // The left hand's highlight uses the blink time from before this hit; the
    // timing moves only when something was lit.
    Piece piece = nullptr;
    switch (note) {
    case 37:
        piece = &DrumSetFlags::snareClick;
        break;
    case 38:
    case 40:
    case 52:
    case 60:
        if (!snareRuleShows(note, patternName))
            return;
        piece = &DrumSetFlags::snareLeft;
        break;
    case 39:
    case 41:
    case 58:
        piece = &DrumSetFlags::snareLeftBrush;
        break;
    case 42:
    case 62:
        piece = &DrumSetFlags::hiHatLeft;
        break;
    case 43:
    case 47:
        piece = &DrumSetFlags::floorTomLeft;
        break;
    case 45:
        piece = &DrumSetFlags::tomLeft;
        break;
    case 24:
        return;
    default:
        environment.log(QStringLiteral("❌ Unhandled Left Hand event ") + QString::number(note));
        return;
    }
    light(piece, leftHand.blinkingTime);
    updateHandTiming(leftHand);
}

void DrumSetHitAnimator::showRightHand(int note) {
    // Every right-hand event moves the timing first, so this very highlight
    // already blinks for the shortened time.
    updateHandTiming(rightHand);
    const double blinkingTime = rightHand.blinkingTime;
    switch (note) {
    case 0:
        light(&DrumSetFlags::tomRight, blinkingTime);
        break;
    case 37:
        light(&DrumSetFlags::snareRightRim, blinkingTime);
        break;
    case 38:
    case 40:
    case 61:
        light(&DrumSetFlags::snareRight, blinkingTime);
        break;
    case 39:
    case 41:
    case 58:
        light(&DrumSetFlags::snareRightBrush, blinkingTime);
        break;
    case 42:
    case 62:
        light(&DrumSetFlags::hiHatRight, blinkingTime);
        break;
    case 46:
    case 50:
        // An open hi-hat lifts the pedal until the left foot closes it again.
        set(&DrumSetFlags::hiHatRight, true);
        set(&DrumSetFlags::hiHatFoot, false);
        scheduleClear(&DrumSetFlags::hiHatRight, blinkingTime);
        break;
    case 43:
    case 47:
        light(&DrumSetFlags::floorTomRight, blinkingTime);
        break;
    case 51:
    case 59:
        light(&DrumSetFlags::ride, blinkingTime);
        break;
    case 53:
        light(&DrumSetFlags::rideBell, blinkingTime);
        break;
    case 24:
        break;
    default:
        environment.log(QStringLiteral("❌ Unhandled Right Hand event ") + QString::number(note));
        break;
    }
}

void DrumSetHitAnimator::showLeftFoot(int note) {
    switch (note) {
    case 37:
    case 44:
        set(&DrumSetFlags::hiHatFoot, true);
        break;
    case 46:
        set(&DrumSetFlags::hiHatFoot, false);
        break;
    default:
        environment.log(QStringLiteral("❌ Unhandled Left Foot event ") + QString::number(note));
        break;
    }
}

void DrumSetHitAnimator::showRightFoot(int note) {
    switch (note) {
    case 35:
    case 36:
        if (!bassDrumRuleShows(note))
            return;
        light(&DrumSetFlags::isBassDrumDown, rightFoot.blinkingTime);
        break;
    case 37:
        // The count-in's pedal click: nothing to show, but it is a foot stroke.
        break;
    default:
        environment.log(QStringLiteral("❌ Unhandled Right Foot event ") + QString::number(note));
        break;
    }
    updateFootTiming(rightFoot);
}

bool DrumSetHitAnimator::snareRuleShows(int note, const QString& patternName) {
    // Patterns write ghost notes as 52 beside their main snare note; a ghost
    // note lights the kit only where the pattern has no other snare voice.
    if (!snareNote) {
        snareNote = note;
        return true;
    }
    if (snareExceptions.contains(patternName)) {
        snareNote = note;
        return true;
    }
    if (*snareNote == 38 && note == 52)
        return patternName == QStringLiteral("Funk 5");
    if (*snareNote == 40 && note == 52)
        return false;
    return true;
}

bool DrumSetHitAnimator::bassDrumRuleShows(int note) {
    // A pattern led by the soft 35 uses 36 only as an accent layered on it.
    if (!bassDrumNote) {
        bassDrumNote = note;
        return true;
    }
    return !(*bassDrumNote == 35 && note == 36);
}

void DrumSetHitAnimator::set(Piece piece, bool on) {
    pieces.*piece = on;
    environment.requestRedraw();
}

void DrumSetHitAnimator::light(Piece piece, double blinkingTime) {
    set(piece, true);
    scheduleClear(piece, blinkingTime);
}

void DrumSetHitAnimator::scheduleClear(Piece piece, double blinkingTime) {
    // One clear per hit, never cancelled: a quick second hit on the same piece
    // is put out by the first hit's task.
    environment.runAfter(blinkingTime, [this, piece] { set(piece, false); });
}

void DrumSetHitAnimator::updateHandTiming(LimbTiming& timing) {
    const double now = environment.wallClockSeconds();
    const double candidate = blinkCandidate(now - timing.lastHit);
    if (candidate > handBlinkingFloor && candidate < timing.blinkingTime)
        timing.blinkingTime = candidate;
    timing.lastHit = now;
}

void DrumSetHitAnimator::updateFootTiming(LimbTiming& timing) {
    const double now = environment.wallClockSeconds();
    const double candidate = std::max(blinkCandidate(now - timing.lastHit), footBlinkingFloor);
    if (candidate < timing.blinkingTime)
        timing.blinkingTime = candidate;
    timing.lastHit = now;
}

} // namespace quintavo
