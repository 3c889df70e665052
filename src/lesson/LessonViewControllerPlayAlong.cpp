// Playing along on an electronic kit: the lesson screen's side of scoring.
#include "LessonViewController.h"

#include "practice/LessonEngine.h"
#include "practice/PatternFile.h"
#include "practice/PlayAlong.h"
#include "ScoreSummaryPanel.h"
#include "drumkit/DrumSetView.h"
#include "progress/ProgressStore.h"

#include <chrono>

namespace quintavo {

std::function<PlayAlong*(QObject*)> LessonViewController::playAlongFactory;

namespace {

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PlayedStrokeLook lookOf(StrokeMark mark) {
    switch (mark) {
    case StrokeMark::onTime:
        return PlayedStrokeLook::onTime;
    case StrokeMark::offTime:
        return PlayedStrokeLook::offTime;
    case StrokeMark::extra:
        return PlayedStrokeLook::extra;
    case StrokeMark::missed:
        return PlayedStrokeLook::missed;
    }
    return PlayedStrokeLook::extra;
}

} // namespace

void LessonViewController::setUpPlayAlong() {
    if (!playAlongFactory)
        return;
    playAlong = playAlongFactory(this);
    if (playAlong == nullptr)
        return;
    connect(playAlong, &PlayAlong::strokeJudged, this,
            [this](KitPiece piece, StrokeMark mark, qint64) { showJudgedStroke(piece, mark); });
}

void LessonViewController::startScoring(const QByteArray& file) {
    if (summaryPanel != nullptr)
        summaryPanel->hide();
    if (playAlong == nullptr)
        return;
    // The file's first tick reaches the loudspeaker one output latency from now.
    const qint64 heardStart = steadyNanoseconds() + engine.outputLatencyMilliseconds() * 1'000'000;
    playAlong->start(file, PatternFile::lessonBeats(pattern), store.isCountInEnabled(), tempo.userTempo(), heardStart);
}

void LessonViewController::scoreTempoChange(qint64 beatsPerMinute) {
    if (playAlong != nullptr && engine.isPlaying())
        playAlong->tempoChanged(beatsPerMinute, engine.outputLatencyMilliseconds() * 1'000'000);
}

void LessonViewController::finishScoring() {
    drumSetView->clearPlayedStrokes();
    if (playAlong == nullptr)
        return;
    const std::optional<ScoreSummary> summary = playAlong->stop();
    if (!summary)
        return;
    if (summaryPanel == nullptr)
        summaryPanel = new ScoreSummaryPanel(drumSetView);
    summaryPanel->showSummary(*summary);
    // The practice session ends right after this, and its journal entry
    // carries the judgement.
    practiceSession.scored({summary->expected(), summary->hit(), summary->missed(), summary->extra(),
                            summary->meanOffsetMs(), summary->meanAbsOffsetMs()});
    emit scoredPlaybackStopped(*summary);
}

void LessonViewController::showJudgedStroke(KitPiece piece, StrokeMark mark) {
    drumSetView->showPlayedStroke(piece, lookOf(mark));
}

} // namespace quintavo
