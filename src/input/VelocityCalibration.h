#pragma once

#include "input/StrokeQualities.h"

#include <QString>

#include <optional>
#include <vector>

namespace quintavo {

// Finds a kit's velocity thresholds from a few strokes on the snare: soft,
// then medium, then loud ones. Each step's median stands for it (one stroke
// off by a lot does not move it), and a threshold lies halfway between two
// neighbouring medians. Steps that do not come out apart give no thresholds:
// a kit with fixed velocity, or a drummer who played every step alike.
class VelocityCalibration {
public:
    enum class Step { soft, medium, loud, done };
    static constexpr int strokesPerStep = 4;

    Step step() const { return current; }
    // A snare stroke's velocity; strokes after the last step are ignored.
    void played(int velocity);
    int strokesInStep() const;

    // Once done: the thresholds, or nothing with the reason in `problem`.
    std::optional<VelocityThresholds> thresholds(QString* problem = nullptr) const;

    // What the drummer is asked for now: "Play 4 soft strokes on the snare (1 of 4)."
    QString instruction() const;

private:
    Step current = Step::soft;
    std::vector<int> velocities[3];
};

} // namespace quintavo
