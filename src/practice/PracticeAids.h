#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quintavo {

// One second of the practice timer. With a practice length it counts down
// from that length and asks to stop at the step that shows 00:00; without
// one it counts the practice time up from 00:00. The length is read at every
// step, so changing it while playing switches direction at once.
class PracticeCountdown {
public:
    struct Step {
        QString label;                  // "mm:ss"
        std::optional<double> progress; // counting down: the part of the length played
        bool stopPlayback = false;
    };

    // The aids start: the length in minutes as set now (0: count up).
    void start(qint64 practiceMinutes) { remainingPracticeSeconds = practiceMinutes * 60; }
    Step step(qint64 practiceMinutes);
    qint64 remainingSeconds() const { return remainingPracticeSeconds; }

private:
    qint64 remainingPracticeSeconds = 0;
};

// The tempo trainer's clock: when it last stepped, and how far the next step
// is, as the progress bar shows it.
class TempoTrainer {
public:
    void start(double now) { lastPracticeTempoFiredDate = now; }
    // A step fires: the increment to add (read now) is the caller's business.
    void fired(double now) { lastPracticeTempoFiredDate = now; }
    // (now − last step) / interval; 0 for an interval that is not positive.
    double progress(double now, qint64 intervalSeconds) const;
    double lastFired() const { return lastPracticeTempoFiredDate; }

private:
    double lastPracticeTempoFiredDate = 0.0;
};

// The name of a practice setting's badge symbol: "07.circle.fill" for 7,
// "12.circle.fill" for 12; nothing for 0 and below (the badge hides).
std::optional<QString> practiceBadgeSymbol(qint64 value);

} // namespace quintavo
