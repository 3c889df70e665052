/*
 * Tempo-stepping state for the clean-pass mode. The constructor clamps the settings, and
 * passJudged moves the current tempo after each judgement.
 */
#include "CleanPassTrainer.h"

#include <algorithm>

namespace quintavo {

CleanPassTrainer::CleanPassTrainer(Settings settings)
    : settings(settings), current(settings.startTempo) {
    // A step and run length of at least 1, and a target no lower than the start, keep the min/max
    // clamps in passJudged consistent.
    this->settings.step = std::max<qint64>(this->settings.step, 1);
    this->settings.cleanPasses = std::max(this->settings.cleanPasses, 1);
    this->settings.targetTempo = std::max(this->settings.targetTempo, this->settings.startTempo);
}

std::optional<qint64> CleanPassTrainer::passJudged(Pass pass) {
    const qint64 before = current;
    switch (pass) {
    case Pass::clean:
        // best records the tempo this pass was played at, before any rise it causes.
        best = std::max(best.value_or(current), current);
        if (++cleanRun >= settings.cleanPasses) {
            cleanRun = 0;
            // With start 80, target 90 and step 4, successive completed clean runs give 84, then
            // 88, then 90 (capped).
            current = std::min(current + settings.step, settings.targetTempo);
        }
        break;
    case Pass::offTime:
        cleanRun = 0;
        break;
    case Pass::missed:
        cleanRun = 0;
        // Holds at the start tempo; a miss never goes below it.
        current = std::max(current - settings.step, settings.startTempo);
        break;
    }
    if (current == before)
        return std::nullopt;
    return current;
}

} // namespace quintavo
