#pragma once

#include "catalogue/KitPiece.h"
#include "input/KitStrokes.h"
#include "practice/CleanPassTrainer.h"
#include "input/LiveScorer.h"
#include "input/PlaybackLeak.h"
#include "input/ScoreSummary.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace quintavo {

class KeyValueStore;
class MidiInput;

// Playing along on an electronic kit while the lesson plays: takes each
// note from the kit's MIDI input, judges it against the playing file and
// says how (strokeJudged), reports misses as their window closes, and gives
// the summary when playback stops. It scores only while an input is chosen;
// the lesson screen shows the judgements on the kit. The settings (latency,
// window, note overrides) are read at every start. Main thread only.
class PlayAlong : public QObject {
    Q_OBJECT

public:
    // `steadyNanoseconds`: the clock the input stamps with (tests pass their
    // own). Without an input, notes come only through notePlayed and every
    // playback is scored.
    PlayAlong(MidiInput* input, KeyValueStore& settings, std::function<qint64()> steadyNanoseconds,
              QObject* parent = nullptr);
    ~PlayAlong() override;

    // Playback of `file` started; its first tick is heard at `heardStart`.
    void start(const QByteArray& file, qint64 beatsPerBar, bool countIn, qint64 beatsPerMinute,
               qint64 heardStartNanoseconds);
    // The engine handed over a bar marker, as it is heard now.
    void barMarkerHeard();
    // The tempo changed; heard after the output latency.
    void tempoChanged(qint64 beatsPerMinute, qint64 outputLatencyNanoseconds);
    // Playback stopped: the summary, when the drummer played along.
    std::optional<ScoreSummary> stop();

    bool isScoring() const { return scorer != nullptr; }

    // Another source of strokes than the kit: a microphone. Read at every
    // start: when `chosen` says so, the playback is scored from its strokes
    // (strokeHeard) instead of the kit's, against the written strokes as it
    // can hear them, with its own latency; sounds of our own playback it
    // hears come back are left out.
    struct HeardInput {
        std::function<bool()> chosen;
        std::function<PracticeFileStrokes(PracticeFileStrokes)> hearable;
        std::function<qint64()> latencyNanoseconds;
        VelocityThresholds thresholds;
    };
    void listenTo(HeardInput heard);
    bool isListening() const { return leak.has_value(); }

    // A stroke heard, stamped when it was played (its latency not yet taken
    // off), and the level it was heard at.
    void strokeHeard(const PlayedStroke& stroke, float peak);

    // The notes from the kit, handed in as the input delivers them (public
    // for the benchmark, which drives the path from the queue to the kit).
    void notePlayed(int note, int velocity, qint64 stampNanoseconds);
    // The hi-hat pedal moved (controller 4).
    void pedalMoved(int value);

signals:
    void strokeJudged(KitPiece piece, StrokeMark mark, qint64 offsetNanoseconds);
    // The same judgement with the written place it was judged against, for
    // the marks on the notation.
    void strokePlaced(const quintavo::LiveScorer::Judgement& judgement);
    // A pass of the pattern is judged whole (once its last note's window has
    // closed): clean, with strokes off time or extra, or with a miss.
    // Passes before the drummer's first stroke are not reported.
    void passJudged(quintavo::CleanPassTrainer::Pass pass);
    // The microphone hears the playback's count-in come back: once per
    // playback, with what to do about it.
    void playbackHeard(const QString& advice);

private:
    void reportMisses();
    void tally(const LiveScorer::Judgement& judgement);
    void reportSettledPasses();

    struct PassTally {
        bool judged = false;
        bool offTime = false;
        bool missed = false;
    };
    std::vector<PassTally> passes;
    int nextPassToReport = 0;

    MidiInput* input;
    KeyValueStore& settings;
    std::function<qint64()> now;
    std::optional<KitStrokes> kit;
    HeardInput heardInput;
    std::optional<PlaybackLeak> leak; // while scoring from heard strokes
    bool leakReported = false;
    qint64 heardLatency = 0;
    std::unique_ptr<LiveScorer> scorer;
    QTimer missTimer;
};

} // namespace quintavo
