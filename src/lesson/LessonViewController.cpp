/*
 * Runs one lesson screen. It builds the practice player over the given clock or one of its own,
 * and wires the interface file's controls to it through a PlayerBar, a LessonVideoPane and a
 * PlayerCommands set; the player's signals redraw the screen. showEvent sets the screen up once
 * per parent through setupUI, which sets mutes, tempo, title, notation picture and video.
 * hideEvent stops playback and lets the display sleep again. Every command, whether from a key,
 * the menu or a button, goes through perform, which ignores disabled actions and offers each
 * command to the player bar first.
 */
#include "LessonViewController.h"

#include "IdleTimer.h"
#include "ImageView.h"
#include "NotationMarksLayer.h"
#include "PlayerCommands.h"
#include "practice/PlayAlong.h"
#include "practice/PracticeForm.h"
#include "PlaybackProgressView.h"
#include "PlayerBar.h"
#include "LessonVideoPane.h"
#include "PlayerBarLook.h"
#include "PracticeClickView.h"
#include "PracticeTempoView.h"
#include "PracticeTimerView.h"
#include "ScoreSummaryPanel.h"
#include "SwitchStrip.h"
#include "TempoField.h"
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "video/VideoPlayerView.h"
#include "platform/Bundle.h"
#include "platform/Console.h"
#include "platform/KeyValueStore.h"
#include "practice/ClickSettings.h"
#include "catalogue/NotationPictureNames.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/NotationImages.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"
#include "progress/ProgressStore.h"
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
#include <array>
#include <cmath>
#include <vector>

namespace quintavo {

namespace {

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

// The pattern shown before any lesson is chosen: the first pattern of the first sub-genre that has
// any, in catalogue order. An empty catalogue gives a default Pattern held in a static, so the
// returned reference stays valid.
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

// Without a clock in the services, the screen makes an EventLoopClock of its own, and clock refers
// to whichever one is used.
LessonViewController::LessonViewController(const PracticeServices& given, QWidget* parent)
    : Screen(parent),
      ui(std::make_unique<Ui::LessonViewController>()),
      ownClock(given.clock == nullptr ? std::make_unique<EventLoopClock>() : nullptr),
      services(given),
      clock(given.clock != nullptr ? *given.clock : *ownClock),
      store(*given.store),
      idleTimer(std::make_unique<IdleTimer>()) {
    // The play-along slot starts empty and is filled only when the services supply a maker, which
    // is handed this screen.
    PracticePlayer::Dependencies player{given.engine, &clock, &store, given.writeSong, nullptr, given.settings};
    if (given.makePlayAlong)
        player.playAlong = given.makePlayAlong(this);
    practice = std::make_unique<PracticePlayer>(player);
    // A pattern is in place before the first setupUI, for anything that reads it earlier.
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
    // viewDidLoad needs the player made above and the control pointers copied from the interface
    // file.
    viewDidLoad();
    setUpPlayAlong();
    connectPlayer();
}

LessonViewController::~LessonViewController() {
    // The player ends its session and hands its record over while the
    // views it reports to are still here.
    practice->stop();
    // The bar goes before the player it was given by reference.
    delete playerBar;
    // Disconnected before the reset, so nothing the player emits while it is destroyed reaches
    // this screen's slots.
    practice->disconnect(this);
    practice.reset();
}

void LessonViewController::viewDidLoad() {
    // Wiring of the interface file's controls to their actions.
    connect(playButton, &QToolButton::clicked, this, [this] { play(); });
    QPointer<LessonViewController> self(this);
    // The bar drives the play button, the tempo label and buttons, and the six mute buttons. Its
    // play callback checks the QPointer, so a late call after destruction does nothing.
    playerBar = new PlayerBar(*practice, clock,
                              {playButton, playSymbolPointSize, stopSymbolPointSize, true, tempoLabel,
                               incrementTempoButton, decrementTempoButton,
                               {leftHandButton, leftFootButton, rightFootButton, rightHandButton, metronomeButton,
                                bassButton}},
                              this, services.settings, [self] {
                                  if (self)
                                      self->play();
                              });
    connect(countInButton, &QPushButton::clicked, this, [this] {
        countInButton->setChecked(!countInButton->isChecked());
        countInButtonAction();
    });
    connect(practiceTimerButton, &QToolButton::clicked, this, [this] { showPracticeTimerPopup(practiceTimerButton); });
    connect(practiceTempoButton, &QToolButton::clicked, this, [this] { showPracticeTempoPopup(practiceTempoButton); });
    connect(ui->practiceClickButton, &QToolButton::clicked, this,
            [this] { showPracticeClickPopup(ui->practiceClickButton); });
    // Without a settings store (tests) there is nothing to shape.
    ui->practiceClickButton->setVisible(services.settings != nullptr);
    if (services.settings != nullptr)
        connect(services.settings, &KeyValueStore::valueChanged, this, [this](const QString& key) {
            // Of all the settings keys, only handedness changes this screen.
            if (key == ClickSettings::leftHandedKey()) {
                applyHandedness();
                // Stickings read the other way round too.
                loadNotationImage();
            }
        });
    videoPane = new LessonVideoPane(
        {videoContainerView, fullscreenVideoContainerView, fullscreenTransitionOverlayView, showVideoButton}, store,
        this);
    connect(videoPane, &LessonVideoPane::shownChanged, this, &LessonViewController::updateCommands);
    connect(videoPane, &LessonVideoPane::stopRequested, this, &LessonViewController::stopPlayback);
    connect(videoPane, &LessonVideoPane::fullScreenChanged, this, [this](bool fullScreen) {
        // The flag is kept before the commands are refreshed, so their enabled states see the new
        // mode.
        isVideoFullScreen = fullScreen;
        updateCommands();
        emit videoFullScreenChanged(fullScreen);
    });
    // The marker follows wherever the picture landed inside the notation view.
    connect(notationImage, &ImageView::imageRectChanged, this, [this] { placeMarker(); });

    // Settings observations: each delivers the current value now, then every change.
    connect(&store, &ProgressStore::practiceTimerChanged, this, [this] { updatePracticeTimerBadge(); });
    connect(&store, &ProgressStore::practiceTempoIncrementChanged, this, [this] { updatePracticeTempoBadge(); });
    updatePracticeTimerBadge();
    updatePracticeTempoBadge();
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        loadNotationImage();
        applyLayoutSpacing();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Any state other than active, such as losing focus or moving to the background, stops the
        // video.
        if (state != Qt::ApplicationActive)
            applicationWillResignActive();
    });

    installNavigationBarButtons();

    // The keys work wherever the focus is inside the screen, and the menu
    // bar holds the same actions.
    screenCommands = new PlayerCommands(
        {LessonCommand::playStop, LessonCommand::incrementTempo, LessonCommand::decrementTempo,
         LessonCommand::muteLeftHand, LessonCommand::muteLeftFoot, LessonCommand::muteRightFoot,
         LessonCommand::muteRightHand, LessonCommand::muteMetronome, LessonCommand::muteBass,
         LessonCommand::toggleVideoDrumSet, LessonCommand::next, LessonCommand::previous, LessonCommand::showInfo,
         LessonCommand::showFills, LessonCommand::toggleCompletion, LessonCommand::toggleFavorite},
        this);
    connect(screenCommands, &PlayerCommands::triggered, this, &LessonViewController::perform);
    // Strong focus lets showEvent's setFocus give the screen the keyboard.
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
    ui->practiceClickButton->setMinimumSize(80, 40);
    for (QToolButton* button : {practiceTimerButton, practiceTempoButton}) {
        // The badge sits in the top right corner: the centred text keeps
        // clear of it on both sides.
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        // A 60-pixel text gets max(80, 60 + 2 × 28) = 116 pixels.
        button->setMinimumSize(std::max(80, textWidth + 2 * (badgeSide + 6)), 40);
        // The filter lets the badges follow each resize of their buttons.
        button->installEventFilter(this);
    }
    for (QProgressBar* bar : {practiceTimerProgressView, practiceTempoProgressView}) {
        bar->setFixedHeight(4);
        bar->setValue(0);
        bar->hide();
    }
    SymbolImages::apply(showVideoButton, QStringLiteral("film.fill"), {24, SymbolWeight::regular});
    descriptionTextView->hide();
    playbackProgressView->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->kitArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->lessonLayout->setStretchFactor(ui->kitArea, 5);
    // The kit takes 5 parts of spare height and the notation 2, with the notation held between 60
    // and 220 pixels.
    ui->lessonLayout->setStretchFactor(notationImage, 2);
    notationImage->setMinimumHeight(60);
    notationImage->setMaximumHeight(220);
    // The kit gives way first in a small window: the player bar keeps the
    // height its wrapped lines need.
    drumSetView->setMinimumHeight(60);
    playerToolbar->setFrameShape(QFrame::NoFrame);
    playerToolbar->setAutoFillBackground(true);
    for (QPushButton* button : {leftHandButton, leftFootButton, rightFootButton, rightHandButton, metronomeButton,
                                bassButton, countInButton})
        button->setMinimumHeight(36);
    switchStrip = PlayerBarLook::arrange(ui->controlsArea, {tempoStackView, practiceStackView},
                                         {{leftHandButton, tr("LH")},
                                          {leftFootButton, tr("LF")},
                                          {rightFootButton, tr("RF")},
                                          {rightHandButton, tr("RH")},
                                          {bassButton, tr("Bass")},
                                          {metronomeButton, tr("Click")},
                                          {countInButton, tr("Count")}});
    // The screen watches its own layout requests so the marker follows the picture.
    installEventFilter(this);
    applyLayoutSpacing();
    // The marker is hidden until playback moves it.
    setMarker(hiddenMarker);
    applyHandedness();
}

// MARK: Set-up

bool LessonViewController::isTechnique() const {
    return pattern.genreName == QLatin1String("Technique");
}

bool LessonViewController::isRudiments() const {
    return pattern.genreName == QLatin1String("Rudiments");
}

void LessonViewController::setupUI() {
    // True only on the first call, which resets all mutes; later calls keep the drummer's mutes.
    const bool firstPattern = !isSetUp;
    isSetUp = true;
    lessonView->setAttribute(Qt::WA_PaintOnScreen, false);
    leftFootButton->show();
    rightFootButton->show();
    // The bass mute is offered only when the pattern has a bass loop.
    bassButton->setVisible(pattern.midi.bassLoopBars != 0);
    // Rudiments are hands only: both foot mutes and the bass mute are hidden.
    if (isRudiments()) {
        leftFootButton->hide();
        rightFootButton->hide();
        bassButton->hide();
    }
    practice->setForm(std::make_unique<LessonForm>(pattern));
    // The drummer's mutes carry over to the next lesson; the bass line's
    // is a stored choice and follows the store.
    if (firstPattern)
        practice->resetMutes(store.isBassLineMuted());
    else if (practice->isMuted(MuteSwitches::bassLine) != store.isBassLineMuted())
        practice->toggleMute(MuteSwitches::bassLine);
    playerBar->showMutes();
    countInButton->setChecked(store.isCountInEnabled());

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
    // Each new pattern starts at its own tempo.
    practice->resetTempo(pattern.tempo);

    if (!isTechnique()) {
        descriptionTextView->clear();
        descriptionTextView->hide();
        playerToolbar->show();
        notationImage->show();
        playbackProgressView->show();
    } else {
        playerToolbar->hide();
        // Each "=" becomes a blank line here, where the info panel uses a single line break.
        descriptionTextView->setPlainText(QString(pattern.info).replace(QLatin1Char('='), QStringLiteral("\n\n")));
        descriptionTextView->show();
        QPointer<QTextBrowser> description(descriptionTextView);
        // Scrolled to the top 0.3 s later; the QPointer covers a description view that is gone by
        // then.
        clock.runAfter(0.3, [description] {
            if (description)
                description->verticalScrollBar()->setValue(0);
        });
        notationImage->clear();
        notationImage->hide();
        playbackProgressView->hide();
    }
    updateNavigationBarButtons();
    // The pane is told the handedness so a left-handed drummer opens on the "-left" video.
    videoPane->setUp(pattern, isLeftHanded());
    if (fillsButton != nullptr)
        fillsButton->setVisible(pattern.fills.has_value());
    // Emitted last, once everything shows the new pattern.
    emit patternShown(pattern.identifier);
}

void LessonViewController::setNotationPicture(const QString& patternIdentifier, const QImage& picture) {
    // Kept with its pattern's identifier, and used only while that pattern shows and has no
    // bundled picture.
    givenPicture = {patternIdentifier, picture};
    loadNotationImage();
}

void LessonViewController::loadNotationImage() {
    const std::optional<QString> path =
        Bundle::pathForResource(notationPictureName(pattern.fullName(), isLeftHanded()), QStringLiteral("png"));
    QImage picture = path ? QImage(*path) : QImage();
    // A bundled picture wins over a given one.
    if (!path && givenPicture.first == pattern.identifier)
        picture = givenPicture.second;
    // A lesson without a picture of its own shows none rather than the last one's.
    if (!path && picture.isNull())
        notationImage->setImage(QImage());
    if (picture.isNull())
        return;
    // Near-white is masked so the backdrop shows through. In the dark appearance the colours are
    // inverted as well, and a failed inversion leaves the view empty.
    const QImage masked = maskingNearWhite(picture);
    if (isDarkAppearance(this)) {
        const std::optional<QImage> inverted = invertedColors(masked);
        notationImage->setImage(inverted ? *inverted : QImage());
    } else {
        notationImage->setImage(masked);
    }
    // The marks layer gets the new picture after the view has it.
    showNotationMarksPicture();
}

VideoPlayerView* LessonViewController::videoPlayer() const {
    return videoPane->player();
}

QString LessonViewController::playButtonSymbol() const {
    return playerBar->playSymbol();
}

QAction* LessonViewController::command(LessonCommand which) const {
    return screenCommands->action(which);
}

QList<QAction*> LessonViewController::keyCommands() const {
    return screenCommands->all();
}

// MARK: The player

void LessonViewController::connectPlayer() {
    PracticePlayer* p = practice.get();
    connect(p, &PracticePlayer::stateChanged, this, &LessonViewController::showState);
    connect(p, &PracticePlayer::hitHeard, this,
            [this](Limb limb, int note, qint64) { drumSetView->showHit(limb, note, pattern.name()); });
    connect(p, &PracticePlayer::barStarted, this, [this] {
        consoleDetail(QStringLiteral("🎉 New Measure %1").arg(playbackProgressView->barCycleCompletion()));
    });
    connect(p, &PracticePlayer::positionChanged, this, [this](const MarkerPlaces& markers) {
        // A position without a groove place leaves the marker where it was.
        if (markers.groove)
            setMarker(*markers.groove);
    });
    connect(p, &PracticePlayer::muteChanged, this, [this] { updateCommands(); });
    connect(p, &PracticePlayer::noSound, this, [this] {
        hidePracticeBars();
        drumSetView->resetDrumSet();
    });
    connect(p, &PracticePlayer::practiceAidsArmed, this, [this](bool timer, bool trainer) {
        // Only the aids that are armed show their bars.
        practiceTimerProgressView->setVisible(timer);
        practiceTempoProgressView->setVisible(trainer);
    });
    connect(p, &PracticePlayer::practiceTimerStepped, this, &LessonViewController::showPracticeTimerStep);
    connect(p, &PracticePlayer::trainerProgressed, this, [this](double progress) {
        // Progress is scaled to the bar's maximum, so 0.25 of 100 gives 25.
        practiceTempoProgressView->setValue(
            static_cast<int>(std::lround(progress * practiceTempoProgressView->maximum())));
    });
    connect(p, &PracticePlayer::sessionFinished, this, [this](const PracticeSession& session) {
        // Sessions are handed on only when the services take them.
        if (services.recordSession)
            services.recordSession(session);
    });
    connect(p, &PracticePlayer::scored, this, &LessonViewController::showScore);
    connect(p, &PracticePlayer::silentBarDriftScored, this, [this](const SilentBarDrift& drift) {
        if (summaryPanel != nullptr)
            summaryPanel->addTimingNote(drift.text());
    });
}

void LessonViewController::perform(LessonCommand which) {
    // A disabled command does nothing, whoever triggers it.
    if (QAction* action = screenCommands->action(which); action == nullptr || !action->isEnabled())
        return;
    // Commands the bar takes end here, after the enabled states are refreshed.
    if (playerBar->perform(which)) {
        updateCommands();
        return;
    }
    switch (which) {
    case LessonCommand::playStop:
        play();
        break;
    case LessonCommand::toggleVideoDrumSet:
        toggleVideoDrumSetView();
        break;
    case LessonCommand::next:
        goToNext();
        break;
    case LessonCommand::previous:
        goToPrevious();
        break;
    case LessonCommand::showInfo:
        showInfoPanel();
        break;
    case LessonCommand::showFills:
        openFills();
        break;
    case LessonCommand::toggleCompletion:
        toggleCompletion();
        break;
    case LessonCommand::toggleFavorite:
        toggleFavorite();
        break;
    default:
        break;
    }
    updateCommands();
}

// MARK: Playback

void LessonViewController::play() {
    // For technique lessons, or while the video fills the screen, the play button drives the video
    // instead of the player.
    if (isTechnique() || (fullscreenVideoContainerView != nullptr && fullscreenVideoContainerView->isVisible())) {
        if (VideoPlayerView* video = videoPane->player())
            video->togglePlayback();
        return;
    }
    if (practice->isPlaying()) {
        // While the player is starting, a press does nothing.
        if (practice->state() != PracticePlayer::State::starting)
            stopPlayback();
        return;
    }
    videoPane->stopVideo();
    drumSetView->showHit(Limb::leftFoot, closedHiHatNote, pattern.name());
    if (services.analytics)
        services.analytics(QStringLiteral("Pattern Played"), {{QStringLiteral("genre"), pattern.genreName},
                                                             {QStringLiteral("subGenre"), pattern.subGenreName()},
                                                             {QStringLiteral("name"), pattern.name()}});
    // The player is idle here, so toggle starts it.
    practice->toggle();
}

void LessonViewController::stopPlayback() {
    practice->stop();
    videoPane->stopVideo();
}

void LessonViewController::showState(PracticePlayer::State state) {
    switch (state) {
    case PracticePlayer::State::starting:
        // Nothing changes on screen yet, so the commands are not refreshed either.
        return;
    case PracticePlayer::State::countingIn:
        if (summaryPanel != nullptr)
            summaryPanel->hide();
        if (notationMarks != nullptr)
            notationMarks->takeStarted();
        setMarker(hiddenMarker);
        emit playbackStateChanged(true);
        break;
    case PracticePlayer::State::playing:
        practiceTimerLabel->show();
        break;
    case PracticePlayer::State::idle:
        // Going idle clears the marker, the timer text, the kit's lit pads and played strokes, and
        // the aid bars.
        setMarker(hiddenMarker);
        practiceTimerLabel->clear();
        practiceTimerLabel->hide();
        drumSetView->resetDrumSet();
        drumSetView->clearPlayedStrokes();
        hidePracticeBars();
        emit playbackStateChanged(false);
        break;
    }
    updateCommands();
}

void LessonViewController::hidePracticeBars() {
    for (QProgressBar* bar : {practiceTempoProgressView, practiceTimerProgressView}) {
        bar->hide();
        bar->setValue(0);
    }
}

void LessonViewController::showPracticeTimerStep(const PracticeCountdown::Step& step) {
    if (step.progress)
        practiceTimerProgressView->setValue(
            static_cast<int>(std::lround(std::clamp(*step.progress, 0.0, 1.0) * practiceTimerProgressView->maximum())));
    practiceTimerLabel->setText(step.label);
}

// MARK: Mutes, tempo, count-in

void LessonViewController::muteUnmuteChannels(int channel) {
    practice->toggleMute(channel);
}

void LessonViewController::countInButtonAction() {
    // Flips the player's count-in at once; the button and the HUD show the stored setting only
    // after the bar's highlight delay.
    practice->setCountInEnabled(!practice->isCountInEnabled());
    QPointer<LessonViewController> self(this);
    clock.runAfter(PlayerBar::highlightDelaySeconds, [self] {
        if (self)
            self->showCountInState();
    });
}

void LessonViewController::showCountInState() {
    const bool enabled = store.isCountInEnabled();
    countInButton->setChecked(enabled);
    Hud::show(this, enabled ? localized("Count-in Enabled") : localized("Count-in Disabled"),
              enabled ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash.fill"));
}

// MARK: Practice aids

void LessonViewController::showPracticeTimerPopup(QWidget* anchor) {
    presentPracticePopup(anchor, new PracticeTimerView(store), timerPopupWidth, timerPopupHeight);
}

void LessonViewController::showPracticeTempoPopup(QWidget* anchor) {
    presentPracticePopup(anchor, new PracticeTempoView(store), tempoPopupWidth, tempoPopupHeight);
}

bool LessonViewController::isLeftHanded() const {
    // False without a settings store, as in tests.
    return services.settings != nullptr && ClickSettings(*services.settings).isLeftHanded();
}

void LessonViewController::applyHandedness() {
    const bool left = isLeftHanded();
    drumSetView->setMirrored(left);
    // The lane called left hand is the snare hand of a right-handed kit; on
    // a left-handed kit the right hand plays it, and the buttons say so.
    switchStrip->relabel(leftHandButton, left ? tr("Right Hand") : tr("Left Hand"), left ? tr("RH") : tr("LH"));
    switchStrip->relabel(rightHandButton, left ? tr("Left Hand") : tr("Right Hand"), left ? tr("LH") : tr("RH"));
}

void LessonViewController::showPracticeClickPopup(QWidget* anchor) {
    if (services.settings == nullptr)
        return;
    PracticeClickView::present(this, anchor, *services.settings);
}

void LessonViewController::presentPracticePopup(QWidget* anchor, Screen* popup, int width, int height) {
    popup->setPreferredContentSize({width, height});
    // Without an anchor, the popover points at the whole screen.
    presentPopover(popup, {anchor != nullptr ? anchor : this, std::nullopt});
}

void LessonViewController::updatePracticeTimerBadge() {
    showPracticeBadge(practiceTimerBadge, store.practiceTimer(), tr("%1 minutes"));
}

void LessonViewController::updatePracticeTempoBadge() {
    showPracticeBadge(practiceTempoBadge, store.practiceTempoIncrement(), tr("+%1 BPM"));
}

void LessonViewController::showPracticeBadge(QLabel* badge, qint64 value, const QString& toolTip) {
    // A value of 0 hides the badge; only positive values get a tooltip, so 10 reads "10 minutes".
    badge->setVisible(value != 0);
    // Below 1 the picture stays as it was; the badge is hidden anyway.
    if (const std::optional<QString> symbol = practiceBadgeSymbol(value))
        badge->setPixmap(QPixmap::fromImage(
            SymbolImages::image(*symbol, {15, SymbolWeight::regular}, systemRed(), devicePixelRatioF())));
    badge->setToolTip(value > 0 ? toolTip.arg(value) : QString());
}

// MARK: Views

void LessonViewController::setMarker(double barCycleCompletion) {
    playbackProgressView->setBarCycleCompletion(barCycleCompletion);
}

void LessonViewController::placeBadges() {
    // Each badge sits on the top right corner of its button, like a count on an app icon.
    for (const auto& [badge, button] : {std::pair{practiceTimerBadge, practiceTimerButton},
                                        std::pair{practiceTempoBadge, practiceTempoButton}}) {
        badge->setScaledContents(true);
        // A 116-pixel button puts its badge at x = 116 − 22 − 1 = 93, one pixel from the top.
        badge->move(button->width() - badgeSide - 1, 1);
        badge->raise();
    }
}

void LessonViewController::placeMarker() {
    // The progress view covers exactly the rectangle where the picture lands.
    playbackProgressView->setGeometry(notationImage->imageRect());
    playbackProgressView->raise();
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
    videoPane->stopVideo();
}

void LessonViewController::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    // A spontaneous show, such as a window coming back from being minimised, changes nothing.
    if (event->spontaneous())
        return;
    // The display stays on while the lesson screen is shown.
    idleTimer->setDisabled(true);
    // Set up when added to a (new) parent; a list that changes the pattern
    // in place calls setupUI itself. A screen moving to the window's other
    // layout keeps what it shows and plays.
    if (movingBetweenLayouts && isSetUp)
        setUpForParent = parentWidget();
    // Set up once per parent, unless a move between layouts has already recorded the new parent.
    if (!isSetUp || setUpForParent != parentWidget()) {
        setUpForParent = parentWidget();
        setupUI();
    }
    placeMarker();
    setFocus();
}

void LessonViewController::setMovingBetweenLayouts(bool moving) {
    movingBetweenLayouts = moving;
    // The new parent may show it only later: it counts as set up there.
    if (!moving && isSetUp)
        setUpForParent = parentWidget();
}

void LessonViewController::hideEvent(QHideEvent* event) {
    Screen::hideEvent(event);
    // A spontaneous hide, or one during a move between layouts, keeps playback and the display
    // hold.
    if (event->spontaneous() || movingBetweenLayouts)
        return;
    stopPresentedPlayer();
    stopPlayback();
    // Releases the display hold once playback has stopped.
    idleTimer->setDisabled(false);
}

void LessonViewController::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    viewWillTransitionToSize();
    applyLayoutSpacing();
    placeMarker();
    // Badges are placed again because the buttons may have changed width.
    placeBadges();
}

bool LessonViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::LayoutRequest)
        placeMarker();
    if ((watched == practiceTimerButton || watched == practiceTempoButton) && event->type() == QEvent::Resize)
        placeBadges();
    // Events are passed on after being watched, never consumed here.
    return Screen::eventFilter(watched, event);
}

} // namespace quintavo
