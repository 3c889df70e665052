#pragma once

#include <QtGlobal>

#include <optional>

namespace quintavo {

// The tempo trainer's clean-pass mode: the tempo rises by `step` after
// `cleanPasses` clean passes of the pattern in a row and falls by `step`
// after a pass with a miss, never below the tempo it started from nor above
// the target. A clean pass has no miss and every stroke on time (an extra
// stroke or one outside ±15 ms spoils it without lowering the tempo). Plain
// arithmetic: the practice player hands in each pass's judgement.
class CleanPassTrainer {
public:
    static constexpr qint64 defaultStep = 4;
    static constexpr int defaultCleanPasses = 2;

    struct Settings {
        qint64 step = defaultStep;
        int cleanPasses = defaultCleanPasses;
        qint64 startTempo = 0;
        qint64 targetTempo = 0;
    };

    enum class Pass { clean, offTime, missed };

    explicit CleanPassTrainer(Settings settings);

    qint64 tempo() const { return current; }
    // A pass was judged; the new tempo when it changes.
    std::optional<qint64> passJudged(Pass pass);
    // The highest tempo a clean pass was played at, if any.
    std::optional<qint64> bestCleanTempo() const { return best; }
    int cleanInARow() const { return cleanRun; }

private:
    Settings settings;
    qint64 current = 0;
    int cleanRun = 0;
    std::optional<qint64> best;
};

} // namespace quintavo
