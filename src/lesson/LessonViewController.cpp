#include "LessonViewController.h"

#include "IdleTimer.h"
#include "ImageView.h"
#include "practice/LessonEngine.h"
#include "NoAudioOutputNotice.h"
#include "practice/PatternFile.h"
#include "practice/PlayAlong.h"
#include "PlaybackProgressView.h"
#include "PlayerBarLook.h"
#include "PracticeTempoView.h"
#include "PracticeTimerView.h"
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "video/VideoPlayerView.h"
#include "platform/Bundle.h"
#include "platform/Console.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/KeyCommands.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/NotationImages.h"
#include "platform/widgets/ResponderChain.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"
#include "progress/ProgressStore.h"
#include "sound/PlaybackCallback.h"
#include "ui_LessonViewController.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quintavo {

std::function<void(const QString&, const QVariantMap&)> LessonViewController::analyticsSignal;

namespace {

constexpr double startDelaySeconds = 0.01;
constexpr double highlightDelaySeconds = 0.01;
constexpr double hiddenMarker = -1e-12;
// The hi-hat pedal is shown closed from the first beat.
constexpr int closedHiHatNote = 37;
constexpr qreal stopSymbolPointSize = 32;
constexpr qreal playSymbolPointSize = 40;
constexpr int timerPopupWidth = 160;
constexpr int timerPopupHeight = 200;
constexpr int tempoPopupWidth = 220;
constexpr int tempoPopupHeight = 260;
constexpr int badgeSide = 22;

const Pattern& firstPattern() {
    const DataStore& catalogue = DataStore::shared();
    for (const Genre& genre : catalogue.genres)
        for (const SubGenre& subGenre : genre.subGenres)
            if (!subGenre.patterns.isEmpty())
                return subGenre.patterns.first();
    static const Pattern none;
    return none;
}

} // namespace

LessonViewController::LessonViewController(QWidget* parent) : LessonViewController(Dependencies{}, parent) {}

LessonViewController::LessonViewController(const Dependencies& dependencies, QWidget* parent)
    : Screen(parent),
      ui(std::make_unique<Ui::LessonViewController>()),
      ownClock(dependencies.clock == nullptr ? std::make_unique<EventLoopClock>() : nullptr),
      engine(dependencies.engine != nullptr ? *dependencies.engine : sharedLessonEngine()),
      clock(dependencies.clock != nullptr ? *dependencies.clock : *ownClock),
      store(dependencies.store != nullptr ? *dependencies.store : ProgressStore::standard()),
      tempo({&clock,
             [this](TempoControl::Direction direction) {
                 const QToolButton* button =
                     direction == TempoControl::Direction::up ? incrementTempoButton : decrementTempoButton;
                 return button != nullptr && button->isDown();
             },
             [this](qint64 value) {
                 practiceSession.tempoChanged(value);
                 updateTempoLabel();
                 engine.setTempo(static_cast<int>(value));
                 scoreTempoChange(value);
             }}),
      idleTimer(std::make_unique<IdleTimer>()) {
    pattern = firstPattern();
    ui->setupUi(this);
    notationImage = ui->notationImage;
    descriptionTextView = ui->descriptionTextView;
    practiceTimerLabel = ui->practiceTimerLabel;
    tempoLabel = ui->tempoLabel;
    playButton = ui->playButton;
    leftHandButton = ui->leftHandButton;
    leftFootButton = ui->leftFootButton;
    rightFootButton = ui->rightFootButton;
    rightHandButton = ui->rightHandButton;
    metronomeButton = ui->metronomeButton;
    bassButton = ui->bassButton;
    countInButton = ui->countInButton;
    incrementTempoButton = ui->incrementTempoButton;
    decrementTempoButton = ui->decrementTempoButton;
    videoContainerView = ui->videoContainerView;
    drumSetView = ui->drumSetView;
    fullscreenVideoContainerView = ui->fullscreenVideoContainerView;
    fullscreenTransitionOverlayView = ui->fullscreenTransitionOverlayView;
    playbackProgressView = ui->playbackProgressView;
    titleLabel = ui->titleLabel;
    difficultyImage = ui->difficultyImage;
    playerToolbar = ui->playerToolbar;
    lessonView = ui->lessonView;
    practiceTimerBadge = ui->practiceTimerBadge;
    practiceTempoBadge = ui->practiceTempoBadge;
    practiceStackView = ui->practiceStackView;
    tempoStackView = ui->tempoStackView;
    practiceTempoProgressView = ui->practiceTempoProgressView;
    practiceTimerProgressView = ui->practiceTimerProgressView;
    showVideoButton = ui->showVideoButton;
    practiceTimerButton = ui->practiceTimerButton;
    practiceTempoButton = ui->practiceTempoButton;
    viewDidLoad();
    setUpPlayAlong();
}

LessonViewController::~LessonViewController() {
    clock.cancel(positionIndicatorTimer);
    clock.cancel(practiceTimer);
    clock.cancel(practiceTempoTimer);
    clock.cancel(pendingStart);
    finishPracticeSession();
    // The engine outlives the screen. Its handler holds the screen weakly,
    // and may by now be another screen's, so it is left in place.
    if (engine.isPlaying() || positionIndicatorTimer != LessonClock::noTimer)
        engine.stop();
}

void LessonViewController::viewDidLoad() {
    // Wiring of the interface file's controls to their actions.
    connect(playButton, &QToolButton::clicked, this, [this] { play(); });
    for (QPushButton* button :
         {leftHandButton, leftFootButton, rightFootButton, rightHandButton, metronomeButton, bassButton})
        connect(button, &QPushButton::clicked, this, [this, button] {
            // The switch shows the mute state, which the action sets after a beat.
            button->setChecked(!button->isChecked());
            muteUnmuteChannels(button);
        });
    connect(countInButton, &QPushButton::clicked, this, [this] {
        countInButton->setChecked(!countInButton->isChecked());
        countInButtonAction(countInButton);
    });
    // Tempo buttons act on touch-down and repeat while held.
    connect(incrementTempoButton, &QToolButton::pressed, this, [this] { incrementTempoButtonPressed(); });
    connect(decrementTempoButton, &QToolButton::pressed, this, [this] { decrementTempoButtonPressed(); });
    connect(practiceTimerButton, &QToolButton::clicked, this, [this] { showPracticeTimerPopup(practiceTimerButton); });
    connect(practiceTempoButton, &QToolButton::clicked, this, [this] { showPracticeTempoPopup(practiceTempoButton); });
    connect(showVideoButton, &QToolButton::clicked, this, [this] { showVideoPlayer(showVideoButton); });
    connect(notationImage, &ImageView::imageRectChanged, this, [this] { placeMarker(); });

    // Settings observations: each delivers the current value now, then every change.
    subscriptions << connect(&store, &ProgressStore::practiceTimerChanged, this, [this] { updatePracticeTimerBadge(); });
    subscriptions << connect(&store, &ProgressStore::practiceTempoIncrementChanged, this,
                             [this] { updatePracticeTempoBadge(); });
    updatePracticeTimerBadge();
    updatePracticeTempoBadge();
    subscriptions << connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        loadNotationImage();
        applyLayoutSpacing();
    });
    subscriptions << connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            applicationWillResignActive();
    });

    installNavigationBarButtons();

    // The player's keys work wherever the focus is inside the screen.
    screenKeyCommands = playerKeyCommands(this, this) + viewKeyCommands(this, this) + patternKeyCommands(this, this);
    for (QAction* action : std::as_const(screenKeyCommands)) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    refreshCommandsAfterTriggers();
    setFocusPolicy(Qt::StrongFocus);

    // Look: big, clear controls that a drummer reads from the kit.
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    PlayerBarLook::styleTempo(tempoLabel, decrementTempoButton, incrementTempoButton);
    playButton->setFixedSize(80, 80);
    QFont timerFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    timerFont.setPointSize(14);
    timerFont.setWeight(QFont::Medium);
    practiceTimerLabel->setFont(timerFont);
    practiceTimerLabel->hide();
    for (QLabel* badge : {practiceTimerBadge, practiceTempoBadge}) {
        badge->setFixedSize(badgeSide, badgeSide);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    for (QToolButton* button : {practiceTimerButton, practiceTempoButton}) {
        button->setMinimumSize(80, 40);
        button->installEventFilter(this);
    }
    for (QProgressBar* bar : {practiceTimerProgressView, practiceTempoProgressView}) {
        bar->setFixedHeight(4);
        bar->setValue(0);
        bar->hide();
    }
    SymbolImages::apply(showVideoButton, QStringLiteral("film.fill"), {24, SymbolWeight::regular});
    descriptionTextView->hide();
    fullscreenVideoContainerView->hide();
    fullscreenTransitionOverlayView->hide();
    fullscreenTransitionOverlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    playbackProgressView->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->kitArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->lessonLayout->setStretchFactor(ui->kitArea, 5);
    ui->lessonLayout->setStretchFactor(notationImage, 2);
    notationImage->setMinimumHeight(60);
    notationImage->setMaximumHeight(220);
    drumSetView->setMinimumHeight(150);
    playerToolbar->setFrameShape(QFrame::NoFrame);
    playerToolbar->setAutoFillBackground(true);
    for (QPushButton* button : {leftHandButton, leftFootButton, rightFootButton, rightHandButton, metronomeButton,
                                bassButton, countInButton})
        button->setMinimumHeight(36);
    installEventFilter(this);
    applyLayoutSpacing();
    setPlayButtonSymbol(QStringLiteral("play.fill"), playSymbolPointSize);
    setMarker(hiddenMarker);
}

// MARK: Set-up

bool LessonViewController::isTechnique() const {
    return pattern.genreName == QLatin1String("Technique");
}

bool LessonViewController::isRudiments() const {
    return pattern.genreName == QLatin1String("Rudiments");
}

void LessonViewController::setupUI() {
    isSetUp = true;
    lessonView->setAttribute(Qt::WA_PaintOnScreen, false);
    leftFootButton->show();
    rightFootButton->show();
    bassButton->setVisible(pattern.midi.bassLoopBars != 0);
    if (isRudiments()) {
        leftFootButton->hide();
        rightFootButton->hide();
        bassButton->hide();
    }
    mutes.reset(store.isBassLineMuted());
    for (QPushButton* button : {leftHandButton, leftFootButton, rightFootButton, rightHandButton})
        setHighlighted(button, false);
    setHighlighted(metronomeButton, true);
    setHighlighted(bassButton, store.isBassLineMuted());
    setHighlighted(countInButton, !store.isCountInEnabled());

    titleLabel->setText(pattern.name());
    setTitle(pattern.name());
    const std::optional<QString> difficulty =
        Bundle::pathForResource(QStringLiteral("difficulty%1").arg(pattern.difficulty), QStringLiteral("png"));
    if (difficulty) {
        const QPixmap picture(*difficulty);
        difficultyImage->setPixmap(picture.scaledToHeight(22, Qt::SmoothTransformation));
    } else {
        difficultyImage->clear();
    }
    difficultyImage->setToolTip(tr("Difficulty %1 of 5").arg(pattern.difficulty));
    loadNotationImage();
    position = PositionTracker::forLesson(pattern);
    tempo.reset(pattern.tempo);
    updateTempoLabel();

    if (!isTechnique()) {
        descriptionTextView->clear();
        descriptionTextView->hide();
        playerToolbar->show();
        notationImage->show();
        playbackProgressView->show();
    } else {
        playerToolbar->hide();
        descriptionTextView->setPlainText(QString(pattern.info).replace(QLatin1Char('='), QStringLiteral("\n\n")));
        descriptionTextView->show();
        QPointer<QTextBrowser> description(descriptionTextView);
        clock.runAfter(0.3, [description] {
            if (description)
                description->verticalScrollBar()->setValue(0);
        });
        notationImage->clear();
        notationImage->hide();
        playbackProgressView->hide();
    }
    updateNavigationBarButtons();
    setUpVideoPlayer();
    if (fillsButton != nullptr)
        fillsButton->setVisible(pattern.fills.has_value());
}

void LessonViewController::loadNotationImage() {
    const std::optional<QString> path = Bundle::pathForResource(pattern.fullName(), QStringLiteral("png"));
    if (!path)
        return;
    const QImage picture(*path);
    if (picture.isNull())
        return;
    const QImage masked = maskingNearWhite(picture);
    if (isDarkAppearance(this)) {
        const std::optional<QImage> inverted = invertedColors(masked);
        notationImage->setImage(inverted ? *inverted : QImage());
    } else {
        notationImage->setImage(masked);
    }
}

void LessonViewController::updateTempoLabel() {
    tempoLabel->setText(TempoControl::labelText(tempo.userTempo()));
}

// MARK: Playback

void LessonViewController::play() {
    if (isTechnique() || (fullscreenVideoContainerView != nullptr && fullscreenVideoContainerView->isVisible())) {
        if (videoPlayerView)
            videoPlayerView->togglePlayback();
        return;
    }
    if (engine.isPlaying() || positionIndicatorTimer != LessonClock::noTimer) {
        stopPlayback();
        return;
    }
    // A second press while the start is pending must not start twice.
    if (pendingStart != LessonClock::noTimer)
        return;
    if (videoPlayerView && videoPlayerView->isPlaying())
        videoPlayerView->stopVideo();
    shouldStartPracticeTimer = true;
    if (store.practiceTimer() > 0)
        practiceTimerProgressView->show();
    if (store.practiceTempoIncrement() > 0) {
        shouldStartPracticeTempoTimer = true;
        tempo.stashForTrainer();
        practiceTempoProgressView->show();
    }
    drumSetView->showHit(Limb::leftFoot, closedHiHatNote, pattern.name());
    QPointer<LessonViewController> self(this);
    engine.setMidiEventHandler([self](Limb limb, int note) {
        if (self)
            self->handleNoteEvent(limb, note);
    });
    engine.setOutputLostHandler([self](const AudioOutputProblem& problem) {
        if (self)
            self->reportLostOutput(problem);
    });
    pendingStart = clock.runAfter(startDelaySeconds, [this] {
        pendingStart = LessonClock::noTimer;
        startPlayback();
    });
}

void LessonViewController::startPlayback() {
    if (analyticsSignal)
        analyticsSignal(QStringLiteral("Pattern Played"), {{QStringLiteral("genre"), pattern.genreName},
                                                           {QStringLiteral("subGenre"), pattern.subGenreName()},
                                                           {QStringLiteral("name"), pattern.name()}});
    const QByteArray file = PatternFile::lesson(pattern, store.isCountInEnabled(), tempo.userTempo());
    const std::optional<QString> path = engine.writeSong(file);
    if (!path) {
        reportNoSound(localized("Couldn't write the music file"));
        return;
    }
    if (!engine.play(*path, mutes.enabledChannels())) {
        const std::optional<AudioOutputProblem> problem = engine.outputProblem();
        reportNoSound(noAudioOutputText(problem));
        if (problem)
            offerOtherOutput(*problem);
        return;
    }
    startScoring(file);
    practiceSession.begin({pattern.fullName(), PracticeSession::Player::lesson, tempo.userTempo(),
                           store.isCountInEnabled(), mutes.muteArray()},
                          clock.now());
    setPlayButtonSymbol(QStringLiteral("stop.fill"), stopSymbolPointSize);
    setMarker(hiddenMarker);
    position.reset();
    clock.cancel(positionIndicatorTimer);
    positionIndicatorTimer = clock.repeat(1.0 / PositionTracker::frameRate, [this] { timerUpdate(); });
    emit playbackStateChanged(true);
}

void LessonViewController::reportNoSound(const QString& text) {
    // Nothing plays: the screen stays idle, and the aids armed by play
    // must not show bars that will never move.
    shouldStartPracticeTimer = false;
    shouldStartPracticeTempoTimer = false;
    tempo.restoreStash();
    for (QProgressBar* bar : {practiceTimerProgressView, practiceTempoProgressView}) {
        bar->setValue(0);
        bar->hide();
    }
    drumSetView->resetDrumSet();
    Hud::show(this, text, HudAnimation::failure);
}

void LessonViewController::reportLostOutput(const AudioOutputProblem& problem) {
    stopPlayback();
    Hud::show(this, noAudioOutputText(problem), HudAnimation::failure);
    offerOtherOutput(problem);
}

void LessonViewController::offerOtherOutput(const AudioOutputProblem& problem) {
    QPointer<LessonViewController> self(this);
    clock.runAfter(audioOutputOfferDelaySeconds, [self, problem] {
        // Playback may have started some other way meanwhile.
        if (self && !self->engine.isPlaying())
            offerNextAudioOutput(self, problem, KeyValueStore::standard(), [self] {
                if (self)
                    self->play();
            });
    });
}

void LessonViewController::timerUpdate() {
    const qint64 milliseconds = engine.positionMilliseconds();
    const qint64 length = engine.lengthMilliseconds();
    const PositionTracker::Tick tick =
        position.tick(milliseconds, length, tempo.userTempo(), store.isCountInEnabled());
    if (tick.outcome == PositionTracker::Tick::Outcome::finished) {
        stopPlayback();
        return;
    }
    if (tick.outcome == PositionTracker::Tick::Outcome::countingIn)
        return;
    if (shouldStartPracticeTimer || shouldStartPracticeTempoTimer)
        startPracticeAids();
    if (store.practiceTempoIncrement() > 0)
        practiceTempoProgressView->setValue(static_cast<int>(
            std::lround(std::clamp(trainer.progress(clock.now(), store.practiceTempoInterval()), 0.0, 1.0) *
                        practiceTempoProgressView->maximum())));
    if (!store.showPositionMarker())
        return;
    setMarker(tick.barCycleCompletion);
}

void LessonViewController::startPracticeAids() {
    if (shouldStartPracticeTimer) {
        shouldStartPracticeTimer = false;
        practiceTimerLabel->show();
        countdown.start(store.practiceTimer());
        clock.cancel(practiceTimer);
        practiceTimer = clock.repeat(1.0, [this] { practiceTimerUpdate(); });
        practiceTimerUpdate();
    }
    if (shouldStartPracticeTempoTimer) {
        shouldStartPracticeTempoTimer = false;
        clock.cancel(practiceTempoTimer);
        trainer.start(clock.now());
        practiceTempoTimer = clock.repeat(static_cast<double>(std::max<qint64>(store.practiceTempoInterval(), 1)),
                                          [this] { practiceTempoNotification(); });
    }
}

void LessonViewController::practiceTimerUpdate() {
    const PracticeCountdown::Step step = countdown.step(store.practiceTimer());
    if (step.progress)
        practiceTimerProgressView->setValue(
            static_cast<int>(std::lround(std::clamp(*step.progress, 0.0, 1.0) * practiceTimerProgressView->maximum())));
    practiceTimerLabel->setText(step.label);
    if (step.stopPlayback) {
        practiceSession.practiceTimerRanToEnd();
        stopPlayback();
    }
}

void LessonViewController::practiceTempoNotification() {
    trainer.fired(clock.now());
    tempo.trainerStep(store.practiceTempoIncrement());
}

void LessonViewController::handleNoteEvent(Limb limb, int note) {
    if (limb == Limb::leftFoot && note == barMarkerNote) {
        consoleLine(QStringLiteral("🎉 New Measure %1").arg(playbackProgressView->barCycleCompletion()));
        position.barMarker();
        if (playAlong)
            playAlong->barMarkerHeard();
        return;
    }
    drumSetView->showHit(limb, note, pattern.name());
}

void LessonViewController::stopPlayback() {
    const bool wasRunning = positionIndicatorTimer != LessonClock::noTimer || pendingStart != LessonClock::noTimer;
    setPlayButtonSymbol(QStringLiteral("play.fill"), playSymbolPointSize);
    setMarker(hiddenMarker);
    clock.cancel(positionIndicatorTimer);
    positionIndicatorTimer = LessonClock::noTimer;
    clock.cancel(pendingStart);
    pendingStart = LessonClock::noTimer;
    engine.stop();
    clock.cancel(practiceTimer);
    practiceTimer = LessonClock::noTimer;
    clock.cancel(practiceTempoTimer);
    practiceTempoTimer = LessonClock::noTimer;
    shouldStartPracticeTimer = false;
    shouldStartPracticeTempoTimer = false;
    practiceTimerLabel->clear();
    practiceTimerLabel->hide();
    drumSetView->resetDrumSet();
    finishScoring();
    for (QProgressBar* bar : {practiceTempoProgressView, practiceTimerProgressView}) {
        bar->hide();
        bar->setValue(0);
    }
    finishPracticeSession();
    tempo.restoreStash();
    if (videoPlayerView && videoPlayerView->isPlaying())
        videoPlayerView->stopVideo();
    if (wasRunning)
        emit playbackStateChanged(false);
}

void LessonViewController::finishPracticeSession() {
    // Read before the trainer's stash puts the tempo back.
    if (const std::optional<PracticeSession> finished = practiceSession.end(clock.now(), tempo.userTempo()))
        reportPracticeSession(*finished);
}

// MARK: Mutes, tempo, count-in

QAbstractButton* LessonViewController::muteButton(int index) const {
    const std::array<QAbstractButton*, instrumentChannelCount> buttons{
        leftHandButton, leftFootButton, rightFootButton, rightHandButton, metronomeButton, bassButton};
    return index >= 0 && index < instrumentChannelCount ? buttons[static_cast<std::size_t>(index)] : nullptr;
}

void LessonViewController::muteUnmuteChannels(QObject* sender) {
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (button == nullptr)
        return;
    const int index = button->property("tag").toInt();
    if (muteButton(index) != button)
        return;
    const bool muted = mutes.toggle(index);
    practiceSession.channelMuted(index, muted);
    store.setIsBassLineMuted(mutes.isBassLineMuted());
    engine.setChannelMuted(muted, index);
    QPointer<QAbstractButton> target(button);
    clock.runAfter(highlightDelaySeconds, [this, target, index] {
        if (target)
            setHighlighted(target, mutes.isMuted(index));
    });
}

void LessonViewController::toggleLeftHand(QObject*) {
    muteUnmuteChannels(leftHandButton);
}
void LessonViewController::toggleLeftFoot(QObject*) {
    muteUnmuteChannels(leftFootButton);
}
void LessonViewController::toggleRightFoot(QObject*) {
    muteUnmuteChannels(rightFootButton);
}
void LessonViewController::toggleRightHand(QObject*) {
    muteUnmuteChannels(rightHandButton);
}
void LessonViewController::toggleMetronome(QObject*) {
    muteUnmuteChannels(metronomeButton);
}
void LessonViewController::toggleBass(QObject*) {
    muteUnmuteChannels(bassButton);
}

void LessonViewController::incrementTempo(QObject* sender) {
    tempo.step(TempoControl::Direction::up, PlayerBarLook::tempoSender(sender));
}

void LessonViewController::decrementTempo(QObject* sender) {
    tempo.step(TempoControl::Direction::down, PlayerBarLook::tempoSender(sender));
}

void LessonViewController::incrementTempoButtonPressed() {
    tempo.buttonPressed(TempoControl::Direction::up);
}

void LessonViewController::decrementTempoButtonPressed() {
    tempo.buttonPressed(TempoControl::Direction::down);
}

void LessonViewController::countInButtonAction(QObject*) {
    store.setIsCountInEnabled(!store.isCountInEnabled());
    clock.runAfter(highlightDelaySeconds, [this] { showCountInState(); });
}

void LessonViewController::showCountInState() {
    const bool enabled = store.isCountInEnabled();
    setHighlighted(countInButton, !enabled);
    Hud::show(this, enabled ? localized("Count-in Enabled") : localized("Count-in Disabled"),
              enabled ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash.fill"));
}

// MARK: Practice aids

void LessonViewController::showPracticeTimerPopup(QObject* sender) {
    presentPracticePopup(sender, new PracticeTimerView(store), timerPopupWidth, timerPopupHeight);
}

void LessonViewController::showPracticeTempoPopup(QObject* sender) {
    presentPracticePopup(sender, new PracticeTempoView(store), tempoPopupWidth, tempoPopupHeight);
}

void LessonViewController::presentPracticePopup(QObject* sender, Screen* popup, int width, int height) {
    popup->setPreferredContentSize({width, height});
    auto* anchor = qobject_cast<QWidget*>(sender);
    presentPopover(popup, {anchor != nullptr ? anchor : this, std::nullopt});
}

void LessonViewController::updatePracticeTimerBadge() {
    showPracticeBadge(practiceTimerBadge, store.practiceTimer(), tr("%1 minutes"));
}

void LessonViewController::updatePracticeTempoBadge() {
    showPracticeBadge(practiceTempoBadge, store.practiceTempoIncrement(), tr("+%1 BPM"));
}

void LessonViewController::showPracticeBadge(QLabel* badge, qint64 value, const QString& toolTip) {
    badge->setVisible(value != 0);
    // Below 1 the picture stays as it was; the badge is hidden anyway.
    if (const std::optional<QString> symbol = practiceBadgeSymbol(value))
        badge->setPixmap(QPixmap::fromImage(
            SymbolImages::image(*symbol, {15, SymbolWeight::regular}, systemRed(), devicePixelRatioF())));
    badge->setToolTip(value > 0 ? toolTip.arg(value) : QString());
}

// MARK: Views

void LessonViewController::setPlayButtonSymbol(const QString& symbol, qreal pointSize) {
    playSymbol = symbol;
    SymbolImages::apply(playButton, symbol, {pointSize, SymbolWeight::bold});
}

void LessonViewController::setMarker(double barCycleCompletion) {
    playbackProgressView->setBarCycleCompletion(barCycleCompletion);
}

void LessonViewController::placeBadges() {
    // Each badge sits on the top right corner of its button, like a count on an app icon.
    for (const auto& [badge, button] : {std::pair{practiceTimerBadge, practiceTimerButton},
                                        std::pair{practiceTempoBadge, practiceTempoButton}}) {
        badge->setScaledContents(true);
        badge->move(button->width() - badgeSide - 1, 1);
        badge->raise();
    }
}

void LessonViewController::placeMarker() {
    playbackProgressView->setGeometry(notationImage->imageRect());
    playbackProgressView->raise();
}

void LessonViewController::setHighlighted(QAbstractButton* button, bool highlighted) {
    button->setChecked(highlighted);
}

void LessonViewController::applyLayoutSpacing() {
    const int w = width();
    if (auto* layout = practiceStackView->layout())
        layout->setSpacing(std::max(static_cast<int>(w * 0.05), 10));
    if (auto* layout = tempoStackView->layout())
        layout->setSpacing(std::max(static_cast<int>(w * 0.03), 8));
    const bool dark = isDarkAppearance(this);
    const QColor red = systemRed(dark);
    PlayerBarLook::apply(playerToolbar, tempoLabel,
                         {leftHandButton, leftFootButton, rightFootButton, rightHandButton, metronomeButton,
                          bassButton, countInButton},
                         dark);
    for (QProgressBar* bar : {practiceTimerProgressView, practiceTempoProgressView})
        bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; border-radius: 2px; }"
                                          "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                               .arg(secondaryLabelColor(dark).name(), red.name()));
}

void LessonViewController::applicationWillResignActive() {
    if (videoPlayerView && videoPlayerView->isPlaying())
        videoPlayerView->stopVideo();
}

void LessonViewController::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    if (event->spontaneous())
        return;
    idleTimer->setDisabled(true);
    // Set up when added to a (new) parent; a list that changes the pattern
    // in place calls setupUI itself.
    if (!isSetUp || setUpForParent != parentWidget()) {
        setUpForParent = parentWidget();
        setupUI();
    }
    placeMarker();
    setFocus();
}

void LessonViewController::hideEvent(QHideEvent* event) {
    Screen::hideEvent(event);
    if (event->spontaneous())
        return;
    stopPresentedFillsPlayer();
    stopPlayback();
    idleTimer->setDisabled(false);
}

void LessonViewController::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    viewWillTransitionToSize();
    applyLayoutSpacing();
    placeMarker();
    placeBadges();
}

bool LessonViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::LayoutRequest)
        placeMarker();
    if ((watched == practiceTimerButton || watched == practiceTempoButton) && event->type() == QEvent::Resize)
        placeBadges();
    return Screen::eventFilter(watched, event);
}

// MARK: Key commands

QList<QAction*> LessonViewController::playerKeyCommands(QObject* parent, QWidget* from) {
    return makeKeyCommands("LessonViewController", {{QT_TR_NOOP("Play/Stop"), QKeySequence(Qt::Key_Space), "play"},
                         {QT_TR_NOOP("Increment Tempo"), QKeySequence(Qt::CTRL | Qt::Key_Equal), "incrementTempo:"},
                         {QT_TR_NOOP("Decrement Tempo"), QKeySequence(Qt::CTRL | Qt::Key_Minus), "decrementTempo:"},
                         {QT_TR_NOOP("Left Hand"), QKeySequence(Qt::CTRL | Qt::Key_1), "toggleLeftHand:"},
                         {QT_TR_NOOP("Left Foot"), QKeySequence(Qt::CTRL | Qt::Key_2), "toggleLeftFoot:"},
                         {QT_TR_NOOP("Right Foot"), QKeySequence(Qt::CTRL | Qt::Key_3), "toggleRightFoot:"},
                         {QT_TR_NOOP("Right Hand"), QKeySequence(Qt::CTRL | Qt::Key_4), "toggleRightHand:"},
                         {QT_TR_NOOP("Bass"), QKeySequence(Qt::CTRL | Qt::Key_5), "toggleBass:"},
                         {QT_TR_NOOP("Metronome"), QKeySequence(Qt::CTRL | Qt::Key_6), "toggleMetronome:"}},
                        parent, from);
}

} // namespace quintavo
