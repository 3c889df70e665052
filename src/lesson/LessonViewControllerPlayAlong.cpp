// Playing along on an electronic kit: the lesson screen shows the player's
// judgements on the kit and its summary after the stop.
#include "LessonViewController.h"

#include "ScoreSummaryPanel.h"
#include "drumkit/DrumSetView.h"
#include "practice/PlayAlong.h"

namespace quintavo {

namespace {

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
    if (PlayAlong* scorer = practice->playAlong())
        connect(scorer, &PlayAlong::strokeJudged, this,
                [this](KitPiece piece, StrokeMark mark, qint64) { showJudgedStroke(piece, mark); });
}

void LessonViewController::showJudgedStroke(KitPiece piece, StrokeMark mark) {
    drumSetView->showPlayedStroke(piece, lookOf(mark));
}

void LessonViewController::showScore(const ScoreSummary& summary) {
    if (summaryPanel == nullptr)
        summaryPanel = new ScoreSummaryPanel(drumSetView);
    summaryPanel->showSummary(summary);
    emit scoredPlaybackStopped(summary);
}

} // namespace quintavo
