/*
 * Plays one groove in a loop by wrapping its compiled pattern in a practice form and giving that
 * form to a single PracticePlayer. When the player is stopped, setGroove installs the new form at
 * once. While it plays, the pattern waits in `pending` until the player's barStarted reaches
 * passBegan, which swaps in a form without count-in and starts again. The `restarting` flag hides
 * that swap's state changes from listeners, and `wasPlaying` holds the last state reported through
 * playingChanged. toggle and stop install any waiting pattern with count-in, so the next start
 * plays the latest edit from its beginning.
 */
#include "GrooveLoopPlayback.h"

#include "grooves/GroovePattern.h"
#include "practice/PracticeForm.h"

namespace quintavo {

namespace {

// The lesson screen's form with the count-in decided per file: the user's
// switch for the first, none for a file that takes over mid-loop.
class LoopedGrooveForm final : public PracticeForm {
public:
    // `countIn` is true for a form installed while stopped and false for one that takes over at a
    // pass boundary.
    LoopedGrooveForm(Pattern pattern, bool countIn) : lesson(std::move(pattern)), countIn(countIn) {}

    PracticeSession::Player player() const override { return lesson.player(); }
    const Pattern& pattern() const override { return lesson.pattern(); }
    QByteArray file(qint64 tempo, bool countInSetting, const ClickOptions& click) const override {
        return lesson.file(tempo, countsIn(countInSetting), click);
    }
    // Both must hold, so a takeover form never counts in, even when the user's count-in setting is
    // on.
    bool countsIn(bool countInSetting) const override { return countIn && countInSetting; }
    qint64 countInBeats() const override { return lesson.countInBeats(); }
    double passBeats() const override { return lesson.passBeats(); }
    MarkerPlaces markersAt(double beats) const override { return lesson.markersAt(beats); }
    bool hasPracticeAids() const override { return false; }
    bool offersChannel(int channel) const override { return lesson.offersChannel(channel); }

private:
    LessonForm lesson;
    bool countIn;
};

} // namespace

GrooveLoopPlayback::GrooveLoopPlayback(const PracticePlayer::Dependencies& dependencies, QObject* parent)
    : QObject(parent), player(dependencies) {
    connect(&player, &PracticePlayer::barStarted, this, &GrooveLoopPlayback::passBegan);
    // Changes made during passBegan's swap are ignored, and so are changes that leave isPlaying as
    // it was, so listeners get one playingChanged for each real start or stop.
    connect(&player, &PracticePlayer::stateChanged, this, [this](PracticePlayer::State) {
        if (restarting || player.isPlaying() == wasPlaying)
            return;
        wasPlaying = player.isPlaying();
        emit playingChanged(wasPlaying);
    });
    connect(&player, &PracticePlayer::noSound, this,
            [this](const QString& text, const std::optional<AudioOutputProblem>&) { emit problem(text); });
}

GrooveLoopPlayback::~GrooveLoopPlayback() = default;

std::unique_ptr<PracticeForm> GrooveLoopPlayback::formOf(const Pattern& pattern, bool countIn) const {
    return std::make_unique<LoopedGrooveForm>(pattern, countIn);
}

bool GrooveLoopPlayback::setGroove(const Groove& groove) {
    Result<Pattern> pattern = groovePattern(groove);
    if (!pattern) {
        emit problem(pattern.error().reason);
        return false;
    }
    // Setting the form now would cut the pass short, so the pattern waits for passBegan; a newer
    // edit replaces one that is still waiting.
    if (player.isPlaying()) {
        pending = std::move(*pattern);
        return true;
    }
    pending.reset();
    player.setForm(formOf(*pattern, true));
    return true;
}

void GrooveLoopPlayback::setTempo(int beatsPerMinute) {
    // While playing, the change goes through the live tempo control; when stopped, the tempo is
    // reset for the next start.
    if (player.isPlaying())
        player.tempo().set(beatsPerMinute);
    else
        player.resetTempo(beatsPerMinute);
}

void GrooveLoopPlayback::toggle() {
    if (player.isPlaying()) {
        stop();
        return;
    }
    if (pending) {
        player.setForm(formOf(*pending, true));
        pending.reset();
    }
    player.start();
}

void GrooveLoopPlayback::stop() {
    // Stopping first and then installing the waiting pattern with count-in means the next toggle
    // starts with the latest edit.
    player.stop();
    if (pending) {
        player.setForm(formOf(*pending, true));
        pending.reset();
    }
}

void GrooveLoopPlayback::passBegan() {
    if (!pending)
        return;
    // The engine plays a file it was given; the edited groove is a new file
    // that starts where the old one's pass begins.
    restarting = true;
    player.setForm(formOf(*pending, false));
    pending.reset();
    // The start can fail; the stateChanged handler is muted by `restarting`, so a failed start is
    // reported below instead.
    const bool started = player.start();
    restarting = false;
    // This counts every takeover, whether or not the start succeeded.
    ++takeoverCount;
    if (!started && wasPlaying) {
        wasPlaying = false;
        emit playingChanged(false);
    }
}

} // namespace quintavo
