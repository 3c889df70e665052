/*
 * Scores the drummer's playing against the playing file while a lesson plays, taking strokes
 * either from the kit's MIDI notes or from a microphone. start builds a LiveScorer from the file's
 * strokes and the settings, then starts a precise timer that polls for misses. notePlayed and
 * strokeHeard feed strokes to the scorer; each judgement is tallied for its pass and emitted, and
 * stop hands over the summary. Passes are reported in order through nextPassToReport, which moves
 * forward only as the scorer settles passes. While `leak` is set, scoring runs from the
 * microphone: kit notes are ignored, and heard strokes that match the playback are dropped.
 */
#include "PlayAlong.h"

#include "input/InputSettings.h"
#include "input/MidiInput.h"
#include "input/PracticeFileStrokes.h"
#include "platform/Console.h"
#include "platform/KeyValueStore.h"

namespace quintavo {

namespace {

// Misses are outlined at most this long after their window closes.
constexpr int missCheckMilliseconds = 20;

} // namespace

PlayAlong::PlayAlong(MidiInput* input, KeyValueStore& settings, std::function<qint64()> steadyNanoseconds,
                     QObject* parent)
    : QObject(parent), input(input), settings(settings), now(std::move(steadyNanoseconds)) {
    // Signals are connected only when an input is given; the pedal's stamp is dropped.
    if (input != nullptr) {
        connect(input, &MidiInput::notePlayed, this, &PlayAlong::notePlayed);
        connect(input, &MidiInput::pedalMoved, this, [this](int value, qint64) { pedalMoved(value); });
    }
    missTimer.setTimerType(Qt::PreciseTimer);
    missTimer.setInterval(missCheckMilliseconds);
    connect(&missTimer, &QTimer::timeout, this, &PlayAlong::reportMisses);
}

PlayAlong::~PlayAlong() = default;

void PlayAlong::start(const QByteArray& file, qint64 beatsPerBar, bool countIn, qint64 beatsPerMinute,
                      qint64 heardStartNanoseconds) {
    // The previous take's state is cleared first, so each early return below leaves the object not
    // scoring instead of still judging the old file.
    scorer.reset();
    missTimer.stop();
    passes.clear();
    nextPassToReport = 0;
    leak.reset();
    leakReported = false;
    const bool heard = heardInput.chosen && heardInput.chosen();
    // Scoring needs either the microphone or a chosen MIDI input; with a null input, every
    // playback is scored.
    if (!heard && input != nullptr && input->chosen().isEmpty())
        return;
    QString error;
    std::optional<PracticeFileStrokes> strokes = PracticeFileStrokes::read(file, beatsPerBar, countIn, &error);
    if (!strokes) {
        consoleLine(QStringLiteral("❌ Can't score the playing file: %1").arg(error));
        return;
    }
    kit.emplace(InputSettings::noteMap(settings));
    // The window and latency settings come in milliseconds and are multiplied by 1,000,000, so 30
    // ms becomes 30,000,000.
    LiveScorer::Settings scoring{InputSettings::windowMs(settings) * 1'000'000,
                                 InputSettings::latencyMs(settings) * 1'000'000,
                                 InputSettings::velocityThresholds(settings)};
    if (heard) {
        // What the playback plays is read before the file is narrowed to
        // what the microphone can tell apart.
        leak.emplace(*strokes);
        // The microphone's own latency and thresholds replace those of the kit.
        strokes = heardInput.hearable(std::move(*strokes));
        heardLatency = heardInput.latencyNanoseconds();
        scoring.latencyNanoseconds = heardLatency;
        scoring.thresholds = heardInput.thresholds;
    }
    // The beat length is 60,000,000 divided by the tempo, which gives 500,000 at 120 bpm. A tempo
    // below 1 is taken as 1, so the division never fails.
    scorer = std::make_unique<LiveScorer>(std::move(*strokes), scoring, heardStartNanoseconds,
                                          60'000'000.0 / static_cast<double>(std::max<qint64>(beatsPerMinute, 1)));
    missTimer.start();
}

void PlayAlong::barMarkerHeard() {
    if (scorer)
        scorer->barMarkerHeard(now());
}

void PlayAlong::tempoChanged(qint64 beatsPerMinute, qint64 outputLatencyNanoseconds) {
    // The new tempo takes effect when it is heard, that is now plus the output latency. Tempos
    // below 1 are ignored.
    if (scorer && beatsPerMinute > 0)
        scorer->tempoChanged(60'000'000.0 / static_cast<double>(beatsPerMinute), now() + outputLatencyNanoseconds);
}

void PlayAlong::listenTo(HeardInput heard) {
    heardInput = std::move(heard);
}

void PlayAlong::notePlayed(int note, int velocity, qint64 stampNanoseconds) {
    if (!scorer || !kit || leak)
        return;
    // What fell due before this stroke is settled first, so passes end in
    // order even between two checks of the timer.
    reportMisses();
    // A note that the kit gives no stroke for is dropped.
    const std::optional<PlayedStroke> stroke = kit->note(note, velocity, stampNanoseconds);
    if (!stroke)
        return;
    if (const std::optional<LiveScorer::Judgement> judgement = scorer->played(*stroke)) {
        tally(*judgement);
        emit strokeJudged(judgement->piece, judgement->mark, judgement->offsetNanoseconds);
        emit strokePlaced(*judgement);
    }
}

void PlayAlong::strokeHeard(const PlayedStroke& stroke, float peak) {
    if (!scorer || !leak)
        return;
    reportMisses();
    // The playback check uses the time the sound was heard. The scorer still gets the stroke's own
    // stamp, because it was given the same latency at start.
    const qint64 heardAt = stroke.nanoseconds - heardLatency;
    const bool ours = leak->isPlayback(scorer->timeline(), heardAt, peak);
    // The leak test runs even for strokes that belong to the playback, and playbackHeard fires at
    // most once per take.
    if (!leakReported && leak->leaks()) {
        leakReported = true;
        emit playbackHeard(headphonesText());
    }
    if (ours)
        return;
    if (const std::optional<LiveScorer::Judgement> judgement = scorer->played(stroke)) {
        tally(*judgement);
        emit strokeJudged(judgement->piece, judgement->mark, judgement->offsetNanoseconds);
        emit strokePlaced(*judgement);
    }
}

void PlayAlong::pedalMoved(int value) {
    if (kit)
        kit->pedalMoved(value);
}

void PlayAlong::reportMisses() {
    if (!scorer)
        return;
    // Until the drummer plays a first stroke they are only listening, and a
    // kit full of outlines would say nothing.
    const std::vector<LiveScorer::Judgement> misses = scorer->missesUntil(now());
    // The misses are still taken from the scorer and dropped, and nextPassToReport skips the
    // passes settled so far, so they never raise passJudged.
    if (!scorer->hasPlayedAlong()) {
        nextPassToReport = scorer->settledPasses();
        return;
    }
    for (const LiveScorer::Judgement& miss : misses) {
        tally(miss);
        emit strokeJudged(miss.piece, miss.mark, 0);
        emit strokePlaced(miss);
    }
    reportSettledPasses();
}

void PlayAlong::tally(const LiveScorer::Judgement& judgement) {
    // Any pass below nextPassToReport has already been emitted, so a judgement for it cannot
    // change it.
    if (judgement.pass < nextPassToReport)
        return; // a late extra of a pass already reported
    if (passes.size() <= static_cast<std::size_t>(judgement.pass))
        passes.resize(static_cast<std::size_t>(judgement.pass) + 1);
    PassTally& pass = passes[static_cast<std::size_t>(judgement.pass)];
    pass.judged = true;
    // A miss outranks strokes off time, so a pass with both counts as missed.
    if (judgement.mark == StrokeMark::missed)
        pass.missed = true;
    else if (judgement.mark != StrokeMark::onTime)
        pass.offTime = true;
}

void PlayAlong::reportSettledPasses() {
    const int settled = scorer->settledPasses();
    for (; nextPassToReport < settled; ++nextPassToReport) {
        if (static_cast<std::size_t>(nextPassToReport) >= passes.size())
            continue;
        const PassTally& pass = passes[static_cast<std::size_t>(nextPassToReport)];
        // A settled pass with no judgement at all is skipped without a signal.
        if (!pass.judged)
            continue;
        emit passJudged(pass.missed    ? CleanPassTrainer::Pass::missed
                        : pass.offTime ? CleanPassTrainer::Pass::offTime
                                       : CleanPassTrainer::Pass::clean);
    }
}

std::optional<ScoreSummary> PlayAlong::stop() {
    missTimer.stop();
    if (!scorer)
        return std::nullopt;
    // Moving the scorer out leaves the object not scoring, so a second stop returns nothing.
    const std::unique_ptr<LiveScorer> finished = std::move(scorer);
    if (!finished->hasPlayedAlong())
        return std::nullopt;
    // Only kit scoring passes the kit's limits; microphone scoring passes default ones.
    ScoreSummary summary = finished->finish(now(), kit && !leak ? kit->limits() : JudgementLimits{});
    // A take with no written strokes and no extras gives no summary.
    if (summary.expected() == 0 && summary.extra() == 0)
        return std::nullopt;
    return summary;
}

} // namespace quintavo
