#pragma once

#include "sound/ChannelSwitches.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace quintavo {

// A summary of how a scored playback went (strokes expected, hit, missed,
// extra; mean and mean absolute offset in milliseconds, late positive).
struct PracticeScore {
    qint64 expected = 0;
    qint64 hit = 0;
    qint64 missed = 0;
    qint64 extra = 0;
    double meanOffsetMilliseconds = 0.0;
    double meanAbsoluteOffsetMilliseconds = 0.0;
};

// One finished playback of the lesson screen or the fills player, as the
// screens report it when playback stops.
struct PracticeSession {
    enum class Player { lesson, fills };

    QString patternIdentifier; // Pattern::fullName()
    Player player = Player::lesson;
    QDateTime startedAt; // UTC
    double durationSeconds = 0.0;
    qint64 tempoAtStart = 0;
    qint64 tempoAtStop = 0;
    qint64 highestTempo = 0;
    bool countIn = false;
    // Channels muted at any time during the playback (channel order).
    ChannelFlags mutedChannels{};
    bool timerRanToEnd = false;
    std::optional<PracticeScore> score;
    // The highest tempo of a clean pass under the clean-pass trainer.
    std::optional<qint64> bestCleanTempo;
};

// Follows one playback from start to stop and makes its PracticeSession:
// the screens tell it what changes, it keeps the figures.
class PracticeSessionTracker {
public:
    struct Start {
        QString patternIdentifier;
        PracticeSession::Player player = PracticeSession::Player::lesson;
        qint64 tempo = 0;
        bool countIn = false;
        ChannelFlags muted{};
    };

    // `now` is the screen's clock (seconds); the wall-clock start is taken here.
    void begin(const Start& start, double now);
    bool isRunning() const { return running; }
    void tempoChanged(qint64 tempo);
    void channelMuted(int channel, bool muted);
    void practiceTimerRanToEnd();
    // The kit was scored over this playback: the summary goes with it.
    void scored(const PracticeScore& score);
    // The clean-pass trainer's best clean tempo so far.
    void cleanPassBest(std::optional<qint64> tempo);
    // The playback stopped: its session, or nothing when none was running.
    std::optional<PracticeSession> end(double now, qint64 tempoAtStop);

private:
    PracticeSession session;
    double startedAt = 0.0;
    bool running = false;
};

} // namespace quintavo
