#pragma once

#include "catalogue/Limb.h"
#include "drumkit/DrumSetFlags.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quintavo {

// Turns limb note events into lit kit pieces and puts them out again after a
// blink time that shrinks when a limb plays fast. It never draws and never
// reads a clock itself: the view (or a test) hands it the wall clock, a way to
// run a task later on the main queue, a redraw request and a console.
class DrumSetHitAnimator {
public:
    struct Environment {
        // Seconds on the wall clock; only differences between calls matter.
        std::function<double()> wallClockSeconds;
        // Runs the task once on the main queue after the delay (monotonic time).
        std::function<void(double delaySeconds, std::function<void()> task)> runAfter;
        std::function<void()> requestRedraw;
        std::function<void(const QString& line)> log;
    };

    static constexpr double initialBlinkingTime = 0.1;
    // Width to height of the kit drawing, 60:47.
    static constexpr double drumSetViewRatio = 1.2765957446808511;

    explicit DrumSetHitAnimator(Environment environment);

    void showHit(Limb limb, int note, const QString& patternName);
    void resetDrumSet();

    const DrumSetFlags& flags() const { return pieces; }
    double rightHandBlinkingTime() const { return rightHand.blinkingTime; }
    double leftHandBlinkingTime() const { return leftHand.blinkingTime; }
    double rightFootBlinkingTime() const { return rightFoot.blinkingTime; }
    std::optional<int> currentSnare() const { return snareNote; }
    std::optional<int> currentBassDrum() const { return bassDrumNote; }
    const QStringList& exceptions() const { return snareExceptions; }

private:
    using Piece = bool DrumSetFlags::*;

    struct LimbTiming {
        double blinkingTime = initialBlinkingTime;
        double lastHit = 0.0;
    };

    void showLeftHand(int note, const QString& patternName);
    void showRightHand(int note);
    void showLeftFoot(int note);
    void showRightFoot(int note);

    bool snareRuleShows(int note, const QString& patternName);
    bool bassDrumRuleShows(int note);

    void set(Piece piece, bool on);
    void light(Piece piece, double blinkingTime);
    void scheduleClear(Piece piece, double blinkingTime);
    void updateHandTiming(LimbTiming& timing);
    void updateFootTiming(LimbTiming& timing);

    Environment environment;
    DrumSetFlags pieces;
    LimbTiming rightHand;
    LimbTiming leftHand;
    LimbTiming rightFoot;
    std::optional<int> snareNote;
    std::optional<int> bassDrumNote;
    QStringList snareExceptions{"Rosanna", "Cold Sweat", "Two Princes", "Soul Vaccination"};
};

} // namespace quintavo
