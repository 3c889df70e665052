#include "FillViewController.h"

#include "FillsDisplay.h"
#include "PageControl.h"
#include "ui_FillViewController.h"

#include "lesson/IdleTimer.h"
#include "lesson/ImageView.h"
#include "practice/LessonEngine.h"
#include "lesson/LessonViewController.h"
#include "lesson/NoAudioOutputNotice.h"
#include "practice/PatternFile.h"
#include "lesson/PlaybackProgressView.h"
#include "lesson/PlayerBarLook.h"
#include "platform/Bundle.h"
#include "platform/FatalError.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/Hud.h"
#include "platform/widgets/KeyCommands.h"
#include "platform/widgets/Localization.h"
#include "platform/widgets/NotationImages.h"
#include "platform/widgets/SymbolImages.h"
#include "platform/widgets/SystemColors.h"
#include "progress/ProgressStore.h"

#include <QAction>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFrame>
#include <QVBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <array>

namespace quintavo {

namespace {

constexpr char sourceUnit[] = "FillViewController";
constexpr double hiddenMarker = -1e-12;
constexpr double frameRate = 60.0;
constexpr double highlightDelaySeconds = 0.01;
constexpr qreal stopSymbolPointSize = 32;
constexpr qreal playSymbolPointSize = 17;

// The channel of each mute button, in muteArray order; the bass line (5)
// has no button here and stays off.
constexpr int mutedChannelCount = 5;

} // namespace

FillViewController::FillViewController(QWidget* parent) : FillViewController(Dependencies{}, parent) {}

FillViewController::FillViewController(const Dependencies& dependencies, QWidget* parent)
    : Screen(parent),
      ui(std::make_unique<Ui::FillViewController>()),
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
             [this](qint64 beatsPerMinute) {
                 practiceSession.tempoChanged(beatsPerMinute);
                 updateTempoLabel();
                 engine.setTempo(static_cast<int>(beatsPerMinute));
             }}),
      idleTimer(std::make_unique<IdleTimer>()) {
    ui->setupUi(this);
    notationImage = ui->notationImage;
    barsSegmentedControl = ui->barsSegmentedControl;
    tempoLabel = ui->tempoLabel;
    playButton = ui->playButton;
    activityIndicator = ui->activityIndicator;
    lhButton = ui->lhButton;
    lfButton = ui->lfButton;
    rfButton = ui->rfButton;
    rhButton = ui->rhButton;
    metronomeButton = ui->metronomeButton;
    incrementTempoButton = ui->incrementTempoButton;
    decrementTempoButton = ui->decrementTempoButton;
    pagingScrollView = ui->pagingScrollView;
    fillsPageControl = ui->fillsPageControl;
    practiceTimerLabel = ui->practiceTimerLabel;
    mainPlaybackProgressView = new PlaybackProgressView(notationImage);
    mutes.reset(true);
    viewDidLoad();
}

FillViewController::~FillViewController() {
    clock.cancel(timer);
    finishPracticeSession();
    for (const QMetaObject::Connection& registration : std::as_const(traitRegistrations))
        disconnect(registration);
}

void FillViewController::viewDidLoad() {
    traitRegistrations << connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        loadNotationImage();
        applyAppearance();
        // The fill pages carry notation too: rebuild them in the new colours.
        pagingScrollView->layoutPages();
    });
    connect(notationImage, &ImageView::imageRectChanged, this, &FillViewController::placeMainMarker);

    auto* close = new QAction(SymbolImages::icon(QStringLiteral("xmark"), {17, SymbolWeight::bold}), tr("Close"), this);
    close->setObjectName(QStringLiteral("done"));
    connect(close, &QAction::triggered, this, &FillViewController::done);
    setRightItems({close});

    barsGroup = new QButtonGroup(this);
    barsGroup->setExclusive(true);
    const std::array<QPushButton*, FillsDisplay::segmentCount> segments{ui->barsSegment0, ui->barsSegment1,
                                                                      ui->barsSegment2, ui->barsSegment3};
    for (int segment = 0; segment < FillsDisplay::segmentCount; ++segment) {
        segments[static_cast<std::size_t>(segment)]->setCheckable(true);
        barsGroup->addButton(segments[static_cast<std::size_t>(segment)], segment);
    }
    connect(barsGroup, &QButtonGroup::idClicked, this, [this] { barNumberSelectorAction(barsGroup); });

    for (int index = 0; index < mutedChannelCount; ++index) {
        QAbstractButton* button = muteButton(index);
        button->setCheckable(true);
        button->setProperty("tag", index);
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // A checkable button flips itself on click; its highlight follows
            // the mute a moment later, as the mute rules say.
            button->setChecked(!button->isChecked());
            muteUnmuteChannels(button);
        });
    }

    connect(incrementTempoButton, &QToolButton::pressed, this, &FillViewController::incrementTempoButtonPressed);
    connect(decrementTempoButton, &QToolButton::pressed, this, &FillViewController::decrementTempoButtonPressed);
    connect(playButton, &QToolButton::clicked, this, [this] { playButtonAction(playButton); });
    connect(fillsPageControl, &PageControl::pageRequested, this,
            [this](int page) { pagingScrollView->scrollToPage(page, true); });

    screenKeyCommands = makeKeyCommands(
        "FillViewController",
        {{QT_TRANSLATE_NOOP("FillViewController", "Play/Stop"), QKeySequence(Qt::Key_Space), "playButtonAction:"},
         {QT_TRANSLATE_NOOP("FillViewController", "Increment Tempo"), QKeySequence(Qt::CTRL | Qt::Key_Equal),
          "incrementTempo:"},
         {QT_TRANSLATE_NOOP("FillViewController", "Decrement Tempo"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
          "decrementTempo:"},
         {QT_TRANSLATE_NOOP("FillViewController", "Left Hand"), QKeySequence(Qt::CTRL | Qt::Key_1), "toggleLeftHand:"},
         {QT_TRANSLATE_NOOP("FillViewController", "Left Foot"), QKeySequence(Qt::CTRL | Qt::Key_2), "toggleLeftFoot:"},
         {QT_TRANSLATE_NOOP("FillViewController", "Right Foot"), QKeySequence(Qt::CTRL | Qt::Key_3),
          "toggleRightFoot:"},
         {QT_TRANSLATE_NOOP("FillViewController", "Right Hand"), QKeySequence(Qt::CTRL | Qt::Key_4),
          "toggleRightHand:"},
         {QT_TRANSLATE_NOOP("FillViewController", "Metronome"), QKeySequence(Qt::CTRL | Qt::Key_6),
          "toggleMetronome:"}},
        this, this);
    for (QAction* command : std::as_const(screenKeyCommands)) {
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (keyCommandAction(command).startsWith("toggle"))
            command->setCheckable(true);
        addAction(command);
    }
    setFocusPolicy(Qt::StrongFocus);

    // Look: the lesson screen's big, clear controls, in a sheet that fits
    // beside the lesson on a small window.
    setPreferredContentSize(QSize(860, 560));
    PlayerBarLook::styleTempo(tempoLabel, decrementTempoButton, incrementTempoButton);
    playButton->setFixedSize(56, 56);
    playButton->setAutoRaise(true);
    activityIndicator->setFixedWidth(56);
    activityIndicator->setRange(0, 0);
    notationImage->setMinimumHeight(60);
    pagingScrollView->setMinimumHeight(90);
    ui->mainLayout->setStretchFactor(notationImage, 1);
    ui->mainLayout->setStretchFactor(pagingScrollView, 1);
    ui->playerToolbar->setFrameShape(QFrame::NoFrame);
    ui->playerToolbar->setAutoFillBackground(true);
    for (int index = 0; index < mutedChannelCount; ++index)
        muteButton(index)->setMinimumHeight(34);
    for (int segment = 0; segment < FillsDisplay::segmentCount; ++segment)
        segmentButton(segment)->setMinimumSize(64, 34);
    applyAppearance();
    practiceTimerLabel->hide();
    setPlayButtonSymbol(QStringLiteral("play.fill"), playSymbolPointSize);
}

void FillViewController::applyAppearance() {
    const bool dark = isDarkAppearance(this);
    const QColor red = systemRed(dark);
    QList<QAbstractButton*> switches;
    for (int index = 0; index < mutedChannelCount; ++index)
        switches << muteButton(index);
    PlayerBarLook::apply(ui->playerToolbar, tempoLabel, switches, dark);
    // The chosen cycle is the filled segment.
    const QString segmentStyle =
        QStringLiteral("QPushButton { padding: 6px 10px; border: 1px solid %1; border-radius: 0; }"
                       "QPushButton:checked { background: %1; color: white; }"
                       "QPushButton:disabled { color: %2; border-color: %2; }")
            .arg(red.name(), tertiaryLabelColor(dark).name(QColor::HexArgb));
    barsSegmentedControl->setStyleSheet(segmentStyle);
}

// MARK: Set-up

void FillViewController::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    idleTimer->setDisabled(true);
    setUp();
}

void FillViewController::hideEvent(QHideEvent* event) {
    stopFillPlayback();
    Screen::hideEvent(event);
}

void FillViewController::setUp() {
    if (!pattern)
        return;
    setTitle(pattern->name() + tr(" Fills"));

    const int segment = PatternFile::defaultFillsSegment(*pattern);
    for (int index = 0; index < FillsDisplay::segmentCount; ++index)
        segmentButton(index)->setEnabled(PatternFile::isFillsSegmentOffered(*pattern, index));
    segmentButton(segment)->setChecked(true);

    loadNotationImage();
    updateTempoLabel();
    for (int index = 0; index < mutedChannelCount; ++index)
        muteButton(index)->setChecked(mutes.isMuted(index));

    activityIndicator->hide();
    pagingScrollView->setDelegate(this);
    fillsPageControl->setNumberOfPages(numberOfPages(pagingScrollView));
    pagingScrollView->layoutPages();
    practiceTimerLabel->hide();
    updateCommands();
}

void FillViewController::setUserTempo(qint64 beatsPerMinute) {
    tempo.reset(beatsPerMinute);
    updateTempoLabel();
}

void FillViewController::loadNotationImage() {
    if (!pattern)
        return;
    const std::optional<QString> path = Bundle::pathForResource(pattern->fullName(), QStringLiteral("png"));
    if (!path)
        return;
    const QImage picture(*path);
    if (picture.isNull())
        return;
    notationImage->setImage(notationPictureFor(this, picture));
}

void FillViewController::placeMainMarker() {
    mainPlaybackProgressView->setGeometry(notationImage->imageRect());
    mainPlaybackProgressView->raise();
}

void FillViewController::updateTempoLabel() {
    tempoLabel->setText(TempoControl::labelText(tempo.userTempo()));
}

void FillViewController::done() {
    dismiss(true);
}

// MARK: Fill pages

int FillViewController::numberOfPages(PagingScrollView*) {
    return pattern && pattern->fills ? static_cast<int>(pattern->fills->size()) : 0;
}

QWidget* FillViewController::viewForPage(PagingScrollView* pagingView, int page) {
    const QSize size = pagingView->pageFrame().isEmpty() ? pagingView->size() : pagingView->pageFrame().size();
    auto* pageView = new QWidget;
    pageView->setGeometry(0, 0, size.width(), size.height());

    const QString name = FillsDisplay::fillPictureName(*pattern, page);
    const std::optional<QString> path = Bundle::pathForResource(name, QStringLiteral("png"));
    const QImage picture = path ? QImage(*path) : QImage();
    if (picture.isNull())
        fatalStop("Couldn't load pattern notation image.", sourceUnit);

    auto* imageView = new ImageView(pageView);
    imageView->setGeometry(qRound(0.025 * size.width()), 0, qRound(0.95 * size.width()), qRound(0.9 * size.height()));
    imageView->setImage(notationPictureFor(this, picture));

    auto* marker = new PlaybackProgressView(imageView);
    marker->setProperty("tag", pageMarkerTagBase + page);
    marker->setGeometry(imageView->imageRect());
    connect(imageView, &ImageView::imageRectChanged, marker,
            [marker, imageView] { marker->setGeometry(imageView->imageRect()); });
    return pageView;
}

void FillViewController::pageDidChange(int page) {
    if (page == fillsPageControl->currentPage())
        return;
    stopFillPlayback();
    fillsPageControl->setCurrentPage(page);
}

PlaybackProgressView* FillViewController::currentPageMarker() const {
    const QVariant tag(pageMarkerTagBase + currentPage());
    const QList<PlaybackProgressView*> markers = pagingScrollView->findChildren<PlaybackProgressView*>();
    for (PlaybackProgressView* marker : markers)
        if (marker->property("tag") == tag)
            return marker;
    return nullptr;
}

int FillViewController::currentPage() const {
    return fillsPageControl->currentPage();
}

int FillViewController::selectedSegment() const {
    return barsGroup->checkedId();
}

// MARK: Playback

bool FillViewController::isPlaying() const {
    return engine.isPlaying();
}

void FillViewController::playButtonAction(QObject*) {
    if (isPlaying())
        stopFillPlayback();
    else
        startFillPlayback();
}

void FillViewController::barNumberSelectorAction(QObject*) {
    stopFillPlayback();
}

void FillViewController::startFillPlayback() {
    if (!pattern || !pattern->fills || pattern->fills->isEmpty())
        return;
    playButton->hide();
    activityIndicator->show();

    const PatternFile::FillsCycle cycle = FillsDisplay::cycleForSegment(*pattern, selectedSegment());
    const int page = std::clamp(currentPage(), 0, static_cast<int>(pattern->fills->size()) - 1);
    const QByteArray bytes = PatternFile::fills(*pattern, pattern->fills->at(page), cycle, tempo.userTempo());
    const std::optional<QString> path = engine.writeSong(bytes);
    if (!path) {
        reportNoSound(localized("Couldn't write the music file"));
        return;
    }
    QPointer<FillViewController> self(this);
    // Said in the HUD; once it has gone, the driver that opens instead.
    const auto offerOtherOutput = [self](const AudioOutputProblem& problem) {
        self->clock.runAfter(audioOutputOfferDelaySeconds, [self, problem] {
            if (self && !self->engine.isPlaying())
                offerNextAudioOutput(self, problem, KeyValueStore::standard(), [self] {
                    if (self)
                        self->startFillPlayback();
                });
        });
    };
    engine.setOutputLostHandler([self, offerOtherOutput](const AudioOutputProblem& problem) {
        if (!self)
            return;
        self->stopFillPlayback();
        self->reportNoSound(noAudioOutputText(problem));
        offerOtherOutput(problem);
    });
    if (!engine.play(*path, mutes.enabledChannels())) {
        const std::optional<AudioOutputProblem> problem = engine.outputProblem();
        reportNoSound(noAudioOutputText(problem));
        if (problem)
            offerOtherOutput(*problem);
        return;
    }

    // The fills player's file always starts with a count-in.
    practiceSession.begin(
        {pattern->fullName(), PracticeSession::Player::fills, tempo.userTempo(), true, mutes.muteArray()},
        clock.now());
    setPlayButtonSymbol(QStringLiteral("stop.fill"), stopSymbolPointSize);
    showPlayButton();
    setMarkers(hiddenMarker);
    clock.cancel(timer);
    timer = clock.repeat(1.0 / frameRate, [this] { timerUpdate(); });
    updateCommands();
    emit playbackStateChanged(true);
}

void FillViewController::finishPracticeSession() {
    if (const std::optional<PracticeSession> finished = practiceSession.end(clock.now(), tempo.userTempo()))
        reportPracticeSession(*finished);
}

void FillViewController::reportNoSound(const QString& text) {
    // Nothing plays: the screen must not be left without its play button.
    setPlayButtonSymbol(QStringLiteral("play.fill"), playSymbolPointSize);
    showPlayButton();
    Hud::show(this, text, HudAnimation::failure);
}

void FillViewController::stopFillPlayback() {
    const bool wasRunning = timer != LessonClock::noTimer;
    showPlayButton();
    setPlayButtonSymbol(QStringLiteral("play.fill"), playSymbolPointSize);
    setMarkers(hiddenMarker);
    clock.cancel(timer);
    timer = LessonClock::noTimer;
    engine.stop();
    finishPracticeSession();
    practiceTimerLabel->clear();
    practiceTimerLabel->hide();
    updateCommands();
    if (wasRunning)
        emit playbackStateChanged(false);
}

void FillViewController::timerUpdate() {
    PlaybackProgressView* pageMarker = currentPageMarker();
    if (pageMarker == nullptr || !pattern)
        return;
    const PatternFile::FillsCycle cycle = FillsDisplay::cycleForSegment(*pattern, selectedSegment());

    FillsDisplay::TickInput input;
    // The marker follows the sound as heard, not as rendered.
    input.positionMilliseconds = std::max<qint64>(engine.positionMilliseconds() - engine.outputLatencyMilliseconds(), 0);
    input.lengthMilliseconds = engine.lengthMilliseconds();
    input.tempo = tempo.userTempo();
    input.beatsPerBar = pattern->beatsPerBar();
    input.countInBeats = PatternFile::lessonBeats(*pattern);
    input.patternBars = pattern->bars;
    input.unitsPerCycle = cycle.unitsPerCycle;
    input.showPositionMarker = store.showPositionMarker();

    const FillsDisplay::TickAction action = FillsDisplay::tick(input);
    if (std::holds_alternative<FillsDisplay::StopPlayback>(action)) {
        stopFillPlayback();
        return;
    }
    if (const auto* markers = std::get_if<FillsDisplay::MoveMarkers>(&action)) {
        if (markers->groove)
            mainPlaybackProgressView->setBarCycleCompletion(*markers->groove);
        if (markers->page)
            pageMarker->setBarCycleCompletion(*markers->page);
    }
}

void FillViewController::setMarkers(double completion) {
    if (PlaybackProgressView* pageMarker = currentPageMarker())
        pageMarker->setBarCycleCompletion(completion);
    mainPlaybackProgressView->setBarCycleCompletion(completion);
}

void FillViewController::setPlayButtonSymbol(const QString& symbol, qreal pointSize) {
    playSymbol = symbol;
    SymbolImages::apply(playButton, symbol, {pointSize, SymbolWeight::regular});
}

void FillViewController::showPlayButton() {
    activityIndicator->hide();
    playButton->show();
}

// MARK: Mutes

QAbstractButton* FillViewController::muteButton(int index) const {
    const std::array<QAbstractButton*, mutedChannelCount> buttons{lhButton, lfButton, rfButton, rhButton,
                                                                  metronomeButton};
    return buttons.at(static_cast<std::size_t>(index));
}

QAbstractButton* FillViewController::segmentButton(int segment) const {
    return barsGroup->button(segment);
}

void FillViewController::muteUnmuteChannels(QObject* sender) {
    const int index = sender ? sender->property("tag").toInt() : -1;
    if (index < 0 || index >= mutedChannelCount)
        return;
    const bool muted = mutes.toggle(index);
    practiceSession.channelMuted(index, muted);
    engine.setChannelMuted(muted, index);
    QPointer<QAbstractButton> button(muteButton(index));
    QPointer<FillViewController> self(this);
    clock.runAfter(highlightDelaySeconds, [self, button, index] {
        if (self && button)
            button->setChecked(self->mutes.isMuted(index));
    });
    updateCommands();
}

void FillViewController::toggleLeftHand(QObject*) {
    muteUnmuteChannels(lhButton);
}

void FillViewController::toggleLeftFoot(QObject*) {
    muteUnmuteChannels(lfButton);
}

void FillViewController::toggleRightFoot(QObject*) {
    muteUnmuteChannels(rfButton);
}

void FillViewController::toggleRightHand(QObject*) {
    muteUnmuteChannels(rhButton);
}

void FillViewController::toggleMetronome(QObject*) {
    muteUnmuteChannels(metronomeButton);
}

// MARK: Tempo


void FillViewController::incrementTempo(QObject* sender) {
    tempo.step(TempoControl::Direction::up, PlayerBarLook::tempoSender(sender));
}

void FillViewController::decrementTempo(QObject* sender) {
    tempo.step(TempoControl::Direction::down, PlayerBarLook::tempoSender(sender));
}

void FillViewController::incrementTempoButtonPressed() {
    tempo.buttonPressed(TempoControl::Direction::up);
}

void FillViewController::decrementTempoButtonPressed() {
    tempo.buttonPressed(TempoControl::Direction::down);
}

// MARK: Key commands

bool FillViewController::canPerformAction(const QByteArray& action) const {
    static const QList<QByteArray> actions{"playButtonAction:", "incrementTempo:", "decrementTempo:",
                                           "toggleLeftHand:",   "toggleLeftFoot:", "toggleRightFoot:",
                                           "toggleRightHand:",  "toggleMetronome:"};
    return actions.contains(action);
}

void FillViewController::validateCommand(QAction* command) const {
    static const QList<QByteArray> toggles{"toggleLeftHand:", "toggleLeftFoot:", "toggleRightFoot:",
                                           "toggleRightHand:", "toggleMetronome:"};
    const QByteArray action = keyCommandAction(command);
    if (action == "playButtonAction:") {
        command->setText(isPlaying() ? tr("Stop") : tr("Play"));
        return;
    }
    const qsizetype toggle = toggles.indexOf(action);
    if (toggle >= 0) {
        command->setCheckable(true);
        command->setChecked(!mutes.isMuted(static_cast<int>(toggle)));
    }
}

void FillViewController::updateCommands() {
    for (QAction* command : std::as_const(screenKeyCommands)) {
        command->setEnabled(canPerformAction(keyCommandAction(command)));
        validateCommand(command);
    }
}

// MARK: Registration

void registerFillsPlayer() {
    LessonViewController::fillsPlayerFactory = [](const Pattern& pattern, qint64 userTempo) -> Screen* {
        auto* screen = new FillViewController;
        screen->pattern = pattern;
        screen->setUserTempo(userTempo);
        return screen;
    };
}

} // namespace quintavo
