#include "PracticePlayer.h"

#include "catalogue/Constants.h"

#include "ClickSettings.h"
#include "PlayAlong.h"
#include "progress/ProgressStore.h"
#include "sound/PlaybackCallback.h"
#include "sound/SongFile.h"

#include <QCoreApplication>

#include <algorithm>

namespace quintavo {

namespace {

constexpr double hiddenMarker = -1e-12;

} // namespace

PracticePlayer::PracticePlayer(const Dependencies& dependencies, QObject* parent)
    : QObject(parent),
      engine(*dependencies.engine),
      clock(*dependencies.clock),
      store(*dependencies.store),
      writeSong(dependencies.writeSong ? dependencies.writeSong
                                       : SongWriter([](const QByteArray& file) { return writeSongFileOrReport(file); })),
      scorer(dependencies.playAlong),
      settings(dependencies.settings),
      tempoControl({&clock, {}, [this](qint64 beatsPerMinute) { onTempo(beatsPerMinute); }}) {
    mutes.reset(store.isBassLineMuted());
    // The tick runs at the display's rate: it reads these copies, not the
    // store, and the store's change signals keep them current.
    showsMarker = store.showPositionMarker();
    tempoInterval = store.practiceTempoInterval();
    connect(&store, &ProgressStore::showPositionMarkerChanged, this, [this](bool show) { showsMarker = show; });
    connect(&store, &ProgressStore::practiceTempoIntervalChanged, this,
            [this](qint64 seconds) { tempoInterval = seconds; });
    if (scorer != nullptr)
        connect(scorer, &PlayAlong::passJudged, this, &PracticePlayer::onPassJudged);
}

void PracticePlayer::setCleanPassTrainer(std::optional<CleanPassTrainer::Settings> settings) {
    cleanPassSettings = settings;
}

void PracticePlayer::onPassJudged(CleanPassTrainer::Pass pass) {
    if (!cleanTrainer)
        return;
    const std::optional<qint64> tempo = cleanTrainer->passJudged(pass);
    // A trainer's step, not the drummer's choice: stop returns to the tempo
    // the play started at.
    if (tempo)
        tempoControl.trainerStep(*tempo - tempoControl.userTempo());
    record.cleanPassBest(cleanTrainer->bestCleanTempo());
    emit cleanPassJudged(cleanTrainer->tempo(), cleanTrainer->cleanInARow(), cleanTrainer->bestCleanTempo());
}

PracticePlayer::~PracticePlayer() {
    // A screen closing while it plays: the session ends with it and its
    // record still reaches the journal.
    cancelTimers();
    clock.cancel(pendingStart);
    finishSession();
    if (currentSession) {
        currentSession->disconnect(this);
        currentSession->stop();
    }
}

void PracticePlayer::setForm(std::unique_ptr<PracticeForm> form) {
    stop();
    currentForm = std::move(form);
}

void PracticePlayer::resetTempo(qint64 beatsPerMinute) {
    tempoControl.reset(beatsPerMinute);
    emit tempoChanged(beatsPerMinute);
}

void PracticePlayer::resetMutes(bool bassLineMuted) {
    mutes.reset(bassLineMuted);
    for (int channel = 0; channel < instrumentChannelCount; ++channel)
        emit muteChanged(channel, mutes.isMuted(channel));
}

bool PracticePlayer::isCountInEnabled() const {
    return store.isCountInEnabled();
}

void PracticePlayer::setCountInEnabled(bool enabled) {
    store.setIsCountInEnabled(enabled);
    emit countInChanged(enabled);
}

void PracticePlayer::setState(State state) {
    if (state == currentState)
        return;
    currentState = state;
    emit stateChanged(state);
}

// MARK: Playing and stopping

void PracticePlayer::toggle() {
    if (currentState == State::starting)
        return;
    if (isPlaying()) {
        stop();
        return;
    }
    if (!currentForm)
        return;
    setState(State::starting);
    if (currentForm->hasPracticeAids()) {
        timerArmed = true;
        trainerArmed = store.practiceTempoIncrement() > 0;
        if (cleanPassSettings && scorer != nullptr) {
            // Clean passes set the tempo, not the clock.
            trainerArmed = false;
            CleanPassTrainer::Settings settings = *cleanPassSettings;
            settings.startTempo = tempoControl.userTempo();
            // Started at or past the target: the ceiling is the tempo limit.
            if (settings.targetTempo <= settings.startTempo)
                settings.targetTempo = K::maximumTempo;
            cleanTrainer.emplace(settings);
            tempoControl.stashForTrainer();
        }
        if (trainerArmed)
            tempoControl.stashForTrainer();
        emit practiceAidsArmed(store.practiceTimer() > 0, trainerArmed);
    }
    pendingStart = clock.runAfter(startDelaySeconds, [this] {
        pendingStart = LessonClock::noTimer;
        start();
    });
}

bool PracticePlayer::start() {
    if (!currentForm)
        return false;
    if (currentSession && !currentSession->hasEnded())
        stop();
    const bool countIn = currentForm->countsIn(store.isCountInEnabled());
    takeClick = clickOptions();
    const QByteArray file = currentForm->file(tempoControl.userTempo(), store.isCountInEnabled(), takeClick);
    const std::optional<QString> path = writeSong(file);
    if (!path) {
        failToStart(QCoreApplication::translate("Localizable", "Couldn't write the music file"), std::nullopt);
        return false;
    }
    Result<std::shared_ptr<PlaybackSession>, PlayFailure> played = engine.play(*path, mutes.enabledChannels());
    if (!played) {
        failToStart(played.error().userText(), played.error().outputProblem);
        return false;
    }
    attach(*played);
    position.reset(tempoControl.userTempo());
    if (scorer != nullptr) {
        // The file's first tick reaches the loudspeaker one output latency from now.
        scorer->start(file, currentForm->countInBeats(), countIn, tempoControl.userTempo(),
                      clock.steadyNanoseconds() + currentSession->outputLatencyNanoseconds());
    }
    record.begin({currentForm->pattern().fullName(), currentForm->player(), tempoControl.userTempo(), countIn,
                  mutes.muteArray()},
                 clock.now());
    setState(State::countingIn);
    emit positionChanged({hiddenMarker, hiddenMarker});
    clock.cancel(frameTimer);
    frameTimer = clock.repeat(1.0 / frameRate, [this] { tick(); });
    return true;
}

void PracticePlayer::attach(const std::shared_ptr<PlaybackSession>& session) {
    currentSession = session;
    PlaybackSession* raw = session.get();
    connect(raw, &PlaybackSession::hitHeard, this, &PracticePlayer::onHit);
    connect(raw, &PlaybackSession::outputLost, this, &PracticePlayer::onOutputLost);
    // Another player took the engine, or the file ran out under us: this
    // playback is over at once, not at the next frame.
    connect(raw, &PlaybackSession::ended, this, [this] { stop(); });
    // The engine keeps levels between plays; every play states its own.
    for (int channel = 0; channel < static_cast<int>(lanes.size()); ++channel)
        raw->setChannelLevel(lanes[static_cast<std::size_t>(channel)], channel);
}

void PracticePlayer::setLaneLevels(const std::array<int, 4>& levels) {
    lanes = levels;
    if (currentSession)
        for (int channel = 0; channel < static_cast<int>(lanes.size()); ++channel)
            currentSession->setChannelLevel(lanes[static_cast<std::size_t>(channel)], channel);
}

void PracticePlayer::failToStart(const QString& text, const std::optional<AudioOutputProblem>& problem) {
    // Nothing plays: nothing is left armed that would never move.
    timerArmed = false;
    trainerArmed = false;
    cleanTrainer.reset();
    tempoControl.restoreStash();
    setState(State::idle);
    emit noSound(text, problem);
}

void PracticePlayer::stop() {
    const bool wasRunning = currentState != State::idle;
    clock.cancel(pendingStart);
    pendingStart = LessonClock::noTimer;
    cancelTimers();
    timerArmed = false;
    trainerArmed = false;
    if (currentSession) {
        std::shared_ptr<PlaybackSession> ending = std::move(currentSession);
        ending->disconnect(this);
        ending->stop();
        // We may be inside one of the session's own signals (it ended, or
        // lost its output): it is let go once that has returned, never
        // while it is still telling us.
        PlaybackSession* raw = ending.get();
        QMetaObject::invokeMethod(raw, [ending = std::move(ending)] {}, Qt::QueuedConnection);
    }
    finishScoring();
    finishSession();
    if (cleanTrainer) {
        lastBestClean = cleanTrainer->bestCleanTempo();
        cleanTrainer.reset();
    }
    tempoControl.restoreStash();
    if (wasRunning)
        emit positionChanged({hiddenMarker, hiddenMarker});
    setState(State::idle);
}

void PracticePlayer::cancelTimers() {
    for (LessonClock::TimerId* timer : {&frameTimer, &practiceTimer, &trainerTimer}) {
        clock.cancel(*timer);
        *timer = LessonClock::noTimer;
    }
    trainerBars = 0;
}

void PracticePlayer::finishScoring() {
    if (scorer == nullptr)
        return;
    const std::optional<ScoreSummary> summary = scorer->stop();
    if (!summary)
        return;
    // The record ends right after this and carries the judgement.
    record.scored({summary->expected(), summary->hit(), summary->missed(), summary->extra(), summary->meanOffsetMs(),
                   summary->meanAbsOffsetMs()});
    emit scored(*summary);
    if (currentForm) {
        const SilentBarDrift drift = silentBarDrift(
            *summary, ClickPlan(takeClick, currentForm->countInBeats(), currentForm->pattern().timeSignature));
        if (drift.hasSilentBars())
            emit silentBarDriftScored(drift);
    }
}

void PracticePlayer::finishSession() {
    // Read before the trainer's stash puts the tempo back.
    if (const std::optional<PracticeSession> finished = record.end(clock.now(), tempoControl.userTempo()))
        emit sessionFinished(*finished);
}

void PracticePlayer::onOutputLost(const AudioOutputProblem& problem) {
    stop();
    emit noSound(QCoreApplication::translate("Localizable", "No audio output") + QStringLiteral(": ") +
                     problem.detail(),
                 problem);
}

// MARK: What is heard

qint64 PracticePlayer::streamNow() const {
    // The marker runs on the stream's own time, read through the engine's
    // latest estimate of when the stream is heard: an estimate that improves
    // after a pass began moves the marker with it.
    const qint64 heardAtStreamStart = currentSession ? currentSession->streamHeardAtNanoseconds() : 0;
    return clock.steadyNanoseconds() - heardAtStreamStart;
}

void PracticePlayer::onHit(Limb limb, int note, qint64 heardAt, qint64 stream) {
    if (limb == Limb::leftFoot && note == barMarkerNote) {
        if (currentForm)
            position.passStarted(stream, currentForm->passBeats());
        if (scorer != nullptr)
            scorer->barMarkerHeard();
        emit barStarted();
        return;
    }
    emit hitHeard(limb, note, heardAt);
}

void PracticePlayer::tick() {
    if (!currentSession)
        return;
    if (currentSession->positionMilliseconds() >= currentSession->lengthMilliseconds()) {
        stop();
        return;
    }
    const std::optional<double> beats = position.beatsAt(streamNow());
    if (!beats)
        return;
    if (currentState == State::countingIn) {
        setState(State::playing);
        startPracticeAids();
    }
    if (trainerTimer != LessonClock::noTimer)
        emit trainerProgressed(std::clamp(trainer.progress(clock.now(), tempoInterval), 0.0, 1.0));
    if (trainerBars > 0 && currentForm)
        stepTrainerByBars(*beats);
    if (!showsMarker || !currentForm)
        return;
    emit positionChanged(currentForm->markersAt(*beats));
}

// MARK: Practice aids

void PracticePlayer::startPracticeAids() {
    if (timerArmed) {
        timerArmed = false;
        countdown.start(store.practiceTimer());
        clock.cancel(practiceTimer);
        practiceTimer = clock.repeat(1.0, [this] { stepPracticeTimer(); });
        stepPracticeTimer();
    }
    if (trainerArmed) {
        trainerArmed = false;
        clock.cancel(trainerTimer);
        const qint64 stepBars = trainerStepBars();
        if (stepBars > 0) {
            // Counted in the bars the drummer hears, from the first one; the
            // tick moves it on.
            trainerBars = stepBars;
            trainer.start(0.0);
        } else {
            trainer.start(clock.now());
            trainerTimer = clock.repeat(static_cast<double>(std::max<qint64>(store.practiceTempoInterval(), 1)),
                                        [this] { stepTrainer(); });
        }
    }
}

void PracticePlayer::stepTrainerByBars(double beats) {
    const double bars = beats / static_cast<double>(std::max<qint64>(currentForm->countInBeats(), 1));
    // A bar line is due at every step; several at once (a stalled tick) step once each.
    while (bars >= trainer.lastFired() + static_cast<double>(trainerBars)) {
        trainer.fired(trainer.lastFired() + static_cast<double>(trainerBars));
        tempoControl.trainerStep(store.practiceTempoIncrement());
        if (trainerBars == 0)
            return; // the step stopped playback
    }
    emit trainerProgressed(std::clamp(trainer.progress(bars, trainerBars), 0.0, 1.0));
}

ClickOptions PracticePlayer::clickOptions() const {
    return settings != nullptr ? ClickSettings(*settings).options() : ClickOptions{};
}

qint64 PracticePlayer::trainerStepBars() const {
    return settings != nullptr ? ClickSettings(*settings).trainerStepBars() : 0;
}

void PracticePlayer::stepPracticeTimer() {
    const PracticeCountdown::Step step = countdown.step(store.practiceTimer());
    emit practiceTimerStepped(step);
    if (step.stopPlayback) {
        record.practiceTimerRanToEnd();
        stop();
    }
}

void PracticePlayer::stepTrainer() {
    trainer.fired(clock.now());
    tempoControl.trainerStep(store.practiceTempoIncrement());
}

// MARK: Tempo and mutes

void PracticePlayer::onTempo(qint64 beatsPerMinute) {
    record.tempoChanged(beatsPerMinute);
    if (currentSession && !currentSession->hasEnded()) {
        currentSession->setTempo(static_cast<int>(beatsPerMinute));
        // The new tempo is heard once what is already rendered has played.
        position.tempoChanged(beatsPerMinute, streamNow() + currentSession->outputLatencyNanoseconds());
        if (scorer != nullptr)
            scorer->tempoChanged(beatsPerMinute, currentSession->outputLatencyNanoseconds());
    }
    emit tempoChanged(beatsPerMinute);
}

bool PracticePlayer::toggleMute(int channel) {
    if (channel < 0 || channel >= instrumentChannelCount || (currentForm && !currentForm->offersChannel(channel)))
        return false;
    const bool muted = mutes.toggle(channel);
    record.channelMuted(channel, muted);
    if (channel == MuteSwitches::bassLine)
        store.setIsBassLineMuted(muted);
    if (currentSession && !currentSession->hasEnded())
        currentSession->setChannelMuted(muted, channel);
    emit muteChanged(channel, muted);
    return muted;
}

} // namespace quintavo
