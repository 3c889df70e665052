/*
 * Collects snare velocities step by step and turns them into thresholds. played() fills the
 * current step's list and moves to the next step after strokesPerStep values, so steps fill in
 * order and stop at done. thresholds() only reads once done.
 */
#include "VelocityCalibration.h"

#include <algorithm>

namespace quintavo {

namespace {

// Sorting a by-value copy leaves the caller's list alone; an even count averages the two middle
// values rounded up, so 40 and 45 give 43.
int median(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle] + 1) / 2;
}

// Medians closer than this are one step played twice.
constexpr int smallestStepApart = 6;

} // namespace

void VelocityCalibration::played(int velocity) {
    if (current == Step::done)
        return;
    std::vector<int>& step = velocities[static_cast<int>(current)];
    // Clamping keeps any velocity inside 1–127 before it reaches a median.
    step.push_back(std::clamp(velocity, 1, 127));
    if (static_cast<int>(step.size()) == strokesPerStep)
        current = static_cast<Step>(static_cast<int>(current) + 1);
}

int VelocityCalibration::strokesInStep() const {
    return current == Step::done ? 0 : static_cast<int>(velocities[static_cast<int>(current)].size());
}

std::optional<VelocityThresholds> VelocityCalibration::thresholds(QString* problem) const {
    if (current != Step::done) {
        if (problem)
            *problem = QStringLiteral("The calibration is not finished.");
        return std::nullopt;
    }
    const int soft = median(velocities[0]);
    const int medium = median(velocities[1]);
    const int loud = median(velocities[2]);
    // Medians 30, 34 and 90 fail here, since 34 − 30 = 4 is under 6.
    if (medium - soft < smallestStepApart || loud - medium < smallestStepApart) {
        if (problem)
            *problem = QStringLiteral("Soft, medium and loud came out at velocities %1, %2 and %3: too close to tell "
                                      "apart. Play them further apart, or keep the defaults.")
                           .arg(soft)
                           .arg(medium)
                           .arg(loud);
        return std::nullopt;
    }
    // Halfway, rounded up: a stroke right between two steps counts as the louder.
    VelocityThresholds result{(soft + medium + 1) / 2, (medium + loud + 1) / 2};
    return result;
}

QString VelocityCalibration::instruction() const {
    static const char* const names[] = {"soft", "medium", "loud"};
    if (current == Step::done)
        return {};
    // The done check above keeps `names` from being indexed with done; a fresh step reads "1 of
    // 4".
    return QStringLiteral("Play %1 %2 strokes on the snare (%3 of %1).")
        .arg(strokesPerStep)
        .arg(QString::fromLatin1(names[static_cast<int>(current)]))
        .arg(strokesInStep() + 1);
}

} // namespace quintavo
