#pragma once

#include "practice/CleanPassTrainer.h"

#include "HeardPosition.h"
#include "LessonClock.h"
#include "MuteSwitches.h"
#include "PracticeAids.h"
#include "PracticeForm.h"
#include "PracticeSession.h"
#include "TempoControl.h"
#include "catalogue/Limb.h"
#include "input/ScoreSummary.h"
#include "input/SilentBarDrift.h"
#include "sound/AudioOutputProblem.h"
#include "sound/PlaybackEngine.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace quintavo {

class KeyValueStore;
class PlayAlong;
class ProgressStore;

// Practising one pattern: which file to play (the form), writing it,
// starting and stopping its engine session, the tempo with its buttons'
// repeat, the six mutes, the count-in, the practice timer and the tempo
// trainer, where the markers stand as the music is heard, the session record
// for the journal, what to say when there is no sound, and scoring from an
// electronic kit. The lesson screen and the fills player are views over one
// of these; neither plays anything itself. Main thread only.
class PracticePlayer : public QObject {
    Q_OBJECT
public:
    using SongWriter = std::function<std::optional<QString>(const QByteArray& file)>;

    struct Dependencies {
        PlaybackEngine* engine = nullptr;
        LessonClock* clock = nullptr;
        ProgressStore* store = nullptr;
        // Writes the file and returns its path; default: the private song file.
        SongWriter writeSong;
        // Scores strokes from an electronic kit; none: nothing is scored.
        PlayAlong* playAlong = nullptr;
        // The drummer's click and trainer settings; none: the plain click
        // and a trainer that steps by seconds.
        KeyValueStore* settings = nullptr;
    };

    enum class State { idle, starting, countingIn, playing };

    // How long play waits before it starts, so that the press shows first.
    static constexpr double startDelaySeconds = 0.01;
    static constexpr double frameRate = 60.0;

    explicit PracticePlayer(const Dependencies& dependencies, QObject* parent = nullptr);
    ~PracticePlayer() override;

    // The tempo trainer's clean-pass mode for the next plays (its start is
    // the tempo at play, its target as given, at least the start); nothing:
    // the trainer steps by time. It needs the kit's scoring.
    void setCleanPassTrainer(std::optional<CleanPassTrainer::Settings> settings);
    bool isCleanPassTrainerRunning() const { return cleanTrainer.has_value(); }
    const std::optional<CleanPassTrainer::Settings>& cleanPassTrainerSettings() const { return cleanPassSettings; }
    // The best clean tempo of the playback under way or the last one.
    std::optional<qint64> bestCleanTempo() const { return cleanTrainer ? cleanTrainer->bestCleanTempo() : lastBestClean; }

    // What to play; stops what plays. Mutes and tempo stay as they are.
    void setForm(std::unique_ptr<PracticeForm> form);
    const PracticeForm* form() const { return currentForm.get(); }

    // Play or stop, as the play button does: a start follows after
    // startDelaySeconds; a second press meanwhile does nothing.
    void toggle();
    // Starts at once; false (after noSound) when nothing plays.
    bool start();
    void stop();
    State state() const { return currentState; }
    bool isPlaying() const { return currentState != State::idle; }

    // Tempo.
    TempoControl& tempo() { return tempoControl; }
    qint64 userTempo() const { return tempoControl.userTempo(); }
    void resetTempo(qint64 beatsPerMinute);

    // Mutes: the channel's flag flips; returns whether it is now muted.
    bool toggleMute(int channel);
    const ChannelFlags& muteArray() const { return mutes.muteArray(); }
    bool isMuted(int channel) const { return mutes.isMuted(channel); }
    void resetMutes(bool bassLineMuted);
    // How loud each limb's lane plays while heard (channel volume 0 to 127,
    // left hand, left foot, right foot, right hand), now and in later plays.
    void setLaneLevels(const std::array<int, 4>& levels);
    const std::array<int, 4>& laneLevels() const { return lanes; }
    static constexpr std::array<int, 4> fullLaneLevels{127, 127, 127, 127};

    // Count-in: the user's switch, stored.
    bool isCountInEnabled() const;
    void setCountInEnabled(bool enabled);

    // The practice aids while playing.
    qint64 remainingPracticeSeconds() const { return countdown.remainingSeconds(); }
    bool isPracticeTimerRunning() const { return practiceTimer != LessonClock::noTimer; }
    bool isTempoTrainerRunning() const { return trainerTimer != LessonClock::noTimer || trainerBars > 0; }

    // How the click of the next file is shaped (the stored options).
    ClickOptions clickOptions() const;
    // The trainer's step in bars; 0: by seconds.
    qint64 trainerStepBars() const;

    // The scorer, if any; its judgements go straight to whoever shows them.
    PlayAlong* playAlong() const { return scorer; }
    // The engine session playing now (tests and the benchmarks look at it).
    PlaybackSession* session() const { return currentSession.get(); }

signals:
    void stateChanged(quintavo::PracticePlayer::State state);
    // A limb's note as it is heard (the bar marker is not one: see barStarted).
    void hitHeard(quintavo::Limb limb, int note, qint64 heardAtNanoseconds);
    // A pass of the pattern began, as heard.
    void barStarted();
    // Where the markers stand now; emitted every frame while playing.
    void positionChanged(const quintavo::MarkerPlaces& markers);
    void tempoChanged(qint64 beatsPerMinute);
    void muteChanged(int channel, bool muted);
    void countInChanged(bool enabled);
    // Nothing plays: the text to show, and the output problem when there was
    // one (with the driver that opens instead).
    void noSound(const QString& text, const std::optional<quintavo::AudioOutputProblem>& problem);
    // The practice aids: armed when play is pressed (the bars to show), a
    // timer step every second, the trainer's progress every frame.
    void practiceAidsArmed(bool timer, bool trainer);
    void practiceTimerStepped(const quintavo::PracticeCountdown::Step& step);
    void trainerProgressed(double progress);
    // A playback ended: its record, for the journal.
    void sessionFinished(const quintavo::PracticeSession& session);
    // A playback scored from the kit ended: its judgement.
    void scored(const quintavo::ScoreSummary& summary);
    // The clean-pass trainer judged a pass: the tempo it plays on, the
    // clean passes in a row, and the best clean tempo so far.
    void cleanPassJudged(qint64 tempo, int cleanInARow, std::optional<qint64> bestCleanTempo);
    // That playback had bars without a click: how far the drummer drifted in
    // them, against the clicked bars (right after scored).
    void silentBarDriftScored(const quintavo::SilentBarDrift& drift);

private:
    void setState(State state);
    void attach(const std::shared_ptr<PlaybackSession>& session);
    void onHit(Limb limb, int note, qint64 heardAt, qint64 stream);
    // Now, and any heard time, as a time in the output stream.
    qint64 streamNow() const;
    void onOutputLost(const AudioOutputProblem& problem);
    void onTempo(qint64 beatsPerMinute);
    void tick();
    void startPracticeAids();
    void stepPracticeTimer();
    void stepTrainer();
    void onPassJudged(CleanPassTrainer::Pass pass);
    void stepTrainerByBars(double beats);
    void cancelTimers();
    void finishScoring();
    void finishSession();
    void failToStart(const QString& text, const std::optional<AudioOutputProblem>& problem);

    PlaybackEngine& engine;
    LessonClock& clock;
    ProgressStore& store;
    SongWriter writeSong;
    PlayAlong* scorer;
    KeyValueStore* settings;
    // The click of the take being played: which of its bars were silent.
    ClickOptions takeClick;

    std::unique_ptr<PracticeForm> currentForm;
    std::shared_ptr<PlaybackSession> currentSession;
    State currentState = State::idle;
    MuteSwitches mutes;
    std::array<int, 4> lanes = fullLaneLevels;
    TempoControl tempoControl;
    HeardPosition position;
    PracticeCountdown countdown;
    TempoTrainer trainer;
    std::optional<CleanPassTrainer::Settings> cleanPassSettings;
    std::optional<CleanPassTrainer> cleanTrainer;
    std::optional<qint64> lastBestClean;
    PracticeSessionTracker record;
    // The tick's settings, kept current by the store's change signals.
    bool showsMarker = true;
    qint64 tempoInterval = 0;
    bool timerArmed = false;
    bool trainerArmed = false;
    // Stepping by bars: the step in bars, counted from the first bar heard.
    qint64 trainerBars = 0;
    LessonClock::TimerId pendingStart = LessonClock::noTimer;
    LessonClock::TimerId frameTimer = LessonClock::noTimer;
    LessonClock::TimerId practiceTimer = LessonClock::noTimer;
    LessonClock::TimerId trainerTimer = LessonClock::noTimer;
};

} // namespace quintavo
