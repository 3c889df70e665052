// Playing along on an electronic kit: the lesson screen shows the player's
// judgements on the kit and its summary after the stop.
#include "LessonViewController.h"

#include "CleanPassStrip.h"
#include "NotationMarksLayer.h"
#include "ScoreSummaryPanel.h"
#include "drumkit/DrumSetView.h"
#include "practice/PatternFile.h"
#include "practice/PlayAlong.h"

#include <QBoxLayout>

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
    PlayAlong* scorer = practice->playAlong();
    if (scorer == nullptr)
        return;
    connect(scorer, &PlayAlong::strokeJudged, this,
            [this](KitPiece piece, StrokeMark mark, qint64) { showJudgedStroke(piece, mark); });
    notationMarks = new NotationMarksLayer(notationImage, scorer, this);
    showNotationMarksPicture();
    // The clean-pass trainer needs the kit's judgement: it sits in the header
    // only where the kit is scored.
    if (auto* header = lessonView->findChild<QBoxLayout*>(QStringLiteral("headerLayout"))) {
        cleanPasses = new CleanPassStrip(*practice, services.settings, services.bestCleanTempo, lessonView);
        header->addWidget(cleanPasses);
        const auto showPattern = [this] {
            cleanPasses->showPattern(pattern.fullName(), PatternFile::limitedTempo(pattern.tempo));
        };
        connect(this, &LessonViewController::patternShown, cleanPasses, showPattern);
        showPattern();
    }
}

void LessonViewController::showNotationMarksPicture() {
    if (notationMarks != nullptr)
        notationMarks->showPicture(pattern.fullName(), static_cast<int>(PatternFile::lessonBeats(pattern)) * 480);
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
