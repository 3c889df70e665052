// Playing along on an electronic kit: the lesson screen shows the player's
// judgements on the kit and its summary after the stop.
#include "LessonViewController.h"

#include "CleanPassStrip.h"
#include "NotationMarksLayer.h"
#include "ScoreSummaryPanel.h"
#include "drumkit/DrumSetView.h"
#include "catalogue/NotationPictureNames.h"
#include "practice/PatternFile.h"
#include "platform/widgets/Hud.h"
#include "practice/PlayAlong.h"
#include "practice/WeakSpotPractice.h"

#include <QBoxLayout>

namespace quintavo {

namespace {

// Maps each judgement to the kit's look one to one; the return after the switch covers values
// outside the enumerators.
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
    // Without a scorer none of the play-along parts exist: no marks layer, no clean-pass strip, no
    // weak-spot hooks.
    if (scorer == nullptr)
        return;
    connect(scorer, &PlayAlong::strokeJudged, this,
            [this](KitPiece piece, StrokeMark mark, qint64) { showJudgedStroke(piece, mark); });
    // The microphone hears the count-in come back through the loudspeakers:
    // said while the drummer can still reach for headphones.
    connect(scorer, &PlayAlong::playbackHeard, this,
            [this](const QString& advice) { Hud::show(this, advice, QStringLiteral("headphones")); });
    // Created before showNotationMarksPicture, which does nothing while the layer is null.
    notationMarks = new NotationMarksLayer(notationImage, scorer, this);
    showNotationMarksPicture();
    // Two clean passes of "Practise this" bring back the full tempo; then
    // the lanes come back level too.
    connect(practice.get(), &PracticePlayer::cleanPassJudged, this, [this](qint64 tempo, int, std::optional<qint64>) {
        // Only during weak-spot practice: with a saved full tempo of 100, a clean pass at 100 or
        // more brings every lane back to full level.
        if (weakSpotReturn && tempo >= weakSpotReturn->fullTempo)
            practice->setLaneLevels(PracticePlayer::fullLaneLevels);
    });
    connect(practice.get(), &PracticePlayer::stateChanged, this, [this](PracticePlayer::State state) {
        // Any return to idle ends weak-spot practice and restores the saved tempo, trainer and
        // lanes.
        if (state == PracticePlayer::State::idle)
            endWeakSpotPractice();
    });
    // The clean-pass trainer needs the kit's judgement: it sits in the header
    // only where the kit is scored.
    if (auto* header = lessonView->findChild<QBoxLayout*>(QStringLiteral("headerLayout"))) {
        // Built only when the lesson view has a layout with that object name.
        cleanPasses = new CleanPassStrip(*practice, services.settings, services.bestCleanTempo, lessonView);
        header->addWidget(cleanPasses);
        const auto showPattern = [this] {
            cleanPasses->showPattern(pattern.fullName(), PatternFile::limitedTempo(pattern.tempo));
        };
        // The strip follows every later pattern through patternShown; the direct call sets it up
        // for the current one.
        connect(this, &LessonViewController::patternShown, cleanPasses, showPattern);
        showPattern();
    }
}

void LessonViewController::showNotationMarksPicture() {
    if (notationMarks != nullptr)
        notationMarks->showPicture(notationPictureName(pattern.fullName(), isLeftHanded()),
                                   static_cast<int>(PatternFile::lessonBeats(pattern)) * 480);
}

void LessonViewController::showJudgedStroke(KitPiece piece, StrokeMark mark) {
    drumSetView->showPlayedStroke(piece, lookOf(mark));
}

void LessonViewController::practiseWeakSpot(const ScoreSummary::Position& weakest) {
    // Inside a weak-spot run, the saved full tempo and trainer are kept rather than the reduced
    // ones now in use, so repeated requests always plan from the original settings.
    const qint64 fullTempo = weakSpotReturn ? weakSpotReturn->fullTempo : practice->userTempo();
    const std::optional<CleanPassTrainer::Settings> trainer =
        weakSpotReturn ? weakSpotReturn->trainer : practice->cleanPassTrainerSettings();
    // Playback stops before the tempo, trainer and lanes change.
    if (practice->isPlaying())
        practice->stop();
    const qint64 beats = PatternFile::lessonBeats(pattern);
    const WeakSpotPractice plan =
        WeakSpotPractice::plan(PatternFile::lesson(pattern, false, fullTempo), beats, fullTempo, weakest.piece);
    practice->resetTempo(plan.practiceTempo);
    practice->setCleanPassTrainer(plan.trainer);
    practice->setLaneLevels(plan.laneLevels);
    // Saved before play(), so that the idle handler and the clean-pass handler can find it.
    weakSpotReturn = WeakSpotReturn{fullTempo, trainer};
    play();
}

void LessonViewController::endWeakSpotPractice() {
    if (!weakSpotReturn)
        return;
    // Copied and cleared before the restores, so any re-entry into this method finds nothing to
    // restore.
    const WeakSpotReturn before = *weakSpotReturn;
    weakSpotReturn.reset();
    practice->setLaneLevels(PracticePlayer::fullLaneLevels);
    practice->setCleanPassTrainer(before.trainer);
    practice->resetTempo(before.fullTempo);
}

void LessonViewController::showScore(const ScoreSummary& summary) {
    // The panel and its two connections are made once, on the first summary; later summaries reuse
    // them.
    if (summaryPanel == nullptr) {
        summaryPanel = new ScoreSummaryPanel(drumSetView);
        connect(summaryPanel, &ScoreSummaryPanel::weakSpotsToggled, this, [this](bool shown) {
            if (notationMarks == nullptr)
                return;
            if (shown)
                notationMarks->showWeakSpots(summaryPanel->summary());
            else
                notationMarks->hideWeakSpots();
        });
        connect(summaryPanel, &ScoreSummaryPanel::practiseThisRequested, this,
                &LessonViewController::practiseWeakSpot);
    }
    summaryPanel->showSummary(summary);
    // Emitted only after the panel shows the summary.
    emit scoredPlaybackStopped(summary);
}

} // namespace quintavo
