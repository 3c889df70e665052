#pragma once

#include "grooves/Groove.h"
#include "practice/PracticePlayer.h"

#include <QObject>

#include <memory>
#include <optional>

namespace quintavo {

// Plays the groove being edited in a loop through the one practice player,
// and lets each edit be heard at the next pass: the engine plays a file, so
// an edited groove is a new file, and it takes over where a pass begins as
// heard (the player's barStarted), without a count-in. The old file is
// heard up to that boundary, the new one from its first step after it, a
// break of about one output buffer. No journal entries: writing a groove is
// not practising it.
class GrooveLoopPlayback : public QObject {
    Q_OBJECT

public:
    explicit GrooveLoopPlayback(const PracticePlayer::Dependencies& dependencies, QObject* parent = nullptr);
    ~GrooveLoopPlayback() override;

    // What plays from now on: at once when stopped, at the next pass when playing.
    // False (and `problem`) when the groove cannot be played as it stands.
    bool setGroove(const Groove& groove);
    void setTempo(int beatsPerMinute);

    void toggle();
    void stop();
    bool isPlaying() const { return player.isPlaying(); }
    // Whether an edit waits for the next pass.
    bool hasPendingEdit() const { return pending.has_value(); }
    // How many times an edit took over at a pass boundary.
    int takeovers() const { return takeoverCount; }

    PracticePlayer& practicePlayer() { return player; }

signals:
    void playingChanged(bool playing);
    // The groove as it stands cannot be played (the compiler's words), or
    // there is no sound.
    void problem(const QString& text);

private:
    void passBegan();
    std::unique_ptr<PracticeForm> formOf(const Pattern& pattern, bool countIn) const;

    PracticePlayer player;
    std::optional<Pattern> pending;
    bool restarting = false;
    bool wasPlaying = false;
    int takeoverCount = 0;
};

} // namespace quintavo
