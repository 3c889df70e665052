#pragma once

#include "catalogue/KitPiece.h"
#include "input/KitStrokes.h"
#include "practice/CleanPassTrainer.h"
#include "input/LiveScorer.h"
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
    std::unique_ptr<LiveScorer> scorer;
    QTimer missTimer;
};

} // namespace quintavo
