/*
 * Runs CleanPassTrainer through parameterized cases, each a sequence of judged passes. The test
 * records the tempo after each pass and the best clean tempo, and compares both with the expected
 * values.
 */
#include "practice/CleanPassTrainer.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

using Pass = CleanPassTrainer::Pass;

struct TrainerCase {
    const char* name;
    std::vector<Pass> passes;
    std::vector<qint64> tempos; // after each pass
    // std::nullopt when no pass was clean.
    std::optional<qint64> best;
};

class CleanPassTrainerTest : public ::testing::TestWithParam<TrainerCase> {};

// Start 80, target 90, +4 after two clean passes, −4 after a miss.
TEST_P(CleanPassTrainerTest, StepsOnlyOnCleanPassesBetweenStartAndTarget) {
    const TrainerCase& test = GetParam();
    // The configuration values are as the comment above states.
    CleanPassTrainer trainer({4, 2, 80, 90});
    std::vector<qint64> tempos;
    for (Pass pass : test.passes) {
        const qint64 before = trainer.tempo();
        const std::optional<qint64> changed = trainer.passJudged(pass);
        // passJudged returns a value exactly when the tempo moved.
        EXPECT_EQ(changed.has_value(), trainer.tempo() != before);
        tempos.push_back(trainer.tempo());
    }
    EXPECT_EQ(tempos, test.tempos);
    EXPECT_EQ(trainer.bestCleanTempo(), test.best);
}

// The best is the tempo a clean pass was played at, not the tempo reached afterwards. In the first
// case, clean passes are played at 80, 80, 84 and 84, so the best is 84 though the tempo ends at
// 88. At 88, two more clean passes would give 92 but stop at the target of 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanPassTrainerTest,
    ::testing::Values(
        TrainerCase{"TwoCleanPassesStepUp", {Pass::clean, Pass::clean, Pass::clean, Pass::clean}, {80, 84, 84, 88}, 84},
        TrainerCase{"OffTimeStartsTheCountAgain", {Pass::clean, Pass::offTime, Pass::clean, Pass::clean},
                    {80, 80, 80, 84}, 80},
        TrainerCase{"AMissStepsDownNeverBelowTheStart", {Pass::missed, Pass::clean, Pass::clean, Pass::missed, Pass::missed},
                    {80, 80, 84, 80, 80}, 80},
        TrainerCase{"TheTargetIsTheCeiling",
                    {Pass::clean, Pass::clean, Pass::clean, Pass::clean, Pass::clean, Pass::clean, Pass::clean},
                    {80, 84, 84, 88, 88, 90, 90}, 90},
        TrainerCase{"NoCleanPassNoBest", {Pass::offTime, Pass::missed}, {80, 80}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quintavo
