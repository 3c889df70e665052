/*
 * Builds one PracticeSession per playback. begin clears the record and opens it, stamping the
 * wall-clock start in UTC and keeping the caller's clock reading for the duration. Between begin
 * and end, the update methods fold changes in only while running; once end has run they do
 * nothing. end closes the record and returns it, so a second end yields nothing.
 */
#include "PracticeSession.h"

#include <algorithm>

namespace quintavo {

void PracticeSessionTracker::begin(const Start& start, double now) {
    // Clearing the whole record first drops the score, best clean tempo and timer flag left over
    // from the previous playback.
    session = PracticeSession{};
    session.patternIdentifier = start.patternIdentifier;
    session.player = start.player;
    session.startedAt = QDateTime::currentDateTimeUtc();
    session.tempoAtStart = start.tempo;
    session.tempoAtStop = start.tempo;
    session.highestTempo = start.tempo;
    session.countIn = start.countIn;
    session.mutedChannels = start.muted;
    startedAt = now;
    running = true;
}

void PracticeSessionTracker::tempoChanged(qint64 tempo) {
    if (running)
        session.highestTempo = std::max(session.highestTempo, tempo);
}

void PracticeSessionTracker::channelMuted(int channel, bool muted) {
    // Marks only accumulate: an unmute never clears a flag, so the set means "muted at some
    // point". A channel outside 0 to instrumentChannelCount - 1 is ignored.
    if (running && muted && channel >= 0 && channel < instrumentChannelCount)
        session.mutedChannels[static_cast<std::size_t>(channel)] = true;
}

void PracticeSessionTracker::practiceTimerRanToEnd() {
    if (running)
        session.timerRanToEnd = true;
}

void PracticeSessionTracker::scored(const PracticeScore& score) {
    if (running)
        session.score = score;
}

std::optional<PracticeSession> PracticeSessionTracker::end(double now, qint64 tempoAtStop) {
    if (!running)
        return std::nullopt;
    running = false;
    // A clock that went backwards gives 0 rather than a negative length; begin at 10.0 and end at
    // 12.5 give 2.5 seconds.
    session.durationSeconds = std::max(0.0, now - startedAt);
    session.tempoAtStop = tempoAtStop;
    // The stop tempo also counts towards the highest, even if tempoChanged was never told of it.
    session.highestTempo = std::max(session.highestTempo, tempoAtStop);
    return session;
}

} // namespace quintavo

namespace quintavo {

void PracticeSessionTracker::cleanPassBest(std::optional<qint64> tempo) {
    if (running)
        session.bestCleanTempo = tempo;
}

} // namespace quintavo
