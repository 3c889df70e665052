/*
 * Runs the fills practice sheet: a main notation picture, one swipeable page per fill of the
 * current pattern, a segmented choice of bar cycle, and a player bar with tempo, mute switches and
 * play. The constructor builds the widgets, then viewDidLoad wires and styles them, then
 * connectPlayer hooks the PracticePlayer's signals. On each show, setUp fills everything in from
 * `pattern`. The chosen page and segment always decide the FillsForm that chooseForm hands the
 * player. The player's state and position signals then drive the play button, the progress markers
 * and the enabled commands.
 */
#include "FillViewController.h"

#include "FillsDisplay.h"
#include "PageControl.h"
#include "ui_FillViewController.h"

#include "lesson/IdleTimer.h"
#include "lesson/PracticeClickView.h"
#include "catalogue/NotationPictureNames.h"
#include "platform/KeyValueStore.h"
#include "practice/ClickSettings.h"
#include "lesson/ImageView.h"
#include "practice/PatternFile.h"
#include "lesson/PlaybackProgressView.h"
#include "lesson/PlayerBar.h"
#include "lesson/PlayerBarLook.h"
#include "lesson/PlayerCommands.h"
#include "lesson/SwitchStrip.h"
#include "lesson/TempoField.h"
#include "practice/PracticeForm.h"
#include "platform/Bundle.h"
#include "platform/FatalError.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/Hud.h"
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

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace quintavo {

namespace {

// Source name reported with fatalStop when a fill page's picture cannot be loaded.
constexpr char sourceUnit[] = "FillViewController";
// Completion given to every progress marker when playback counts in and when it goes idle.
constexpr double hiddenMarker = -1e-12;
constexpr qreal stopSymbolPointSize = 32;
constexpr qreal playSymbolPointSize = 40;

// The channel of each mute button, in muteArray order; the bass line (5)
// has no button here and stays off.
constexpr int mutedChannelCount = 5;

} // namespace

// store dereferences given.store, so callers must always pass a store. clock binds to the caller's
// clock when one is given, else to ownClock, which is created only in that case.
FillViewController::FillViewController(const PracticeServices& given, QWidget* parent)
    : Screen(parent),
      ui(std::make_unique<Ui::FillViewController>()),
      ownClock(given.clock == nullptr ? std::make_unique<EventLoopClock>() : nullptr),
      services(given),
      clock(given.clock != nullptr ? *given.clock : *ownClock),
      store(*given.store),
      practice(std::make_unique<PracticePlayer>(
          PracticePlayer::Dependencies{given.engine, &clock, given.store, given.writeSong, nullptr, given.settings})),
      idleTimer(std::make_unique<IdleTimer>()) {
    // The widget pointers below are read from ui, so setupUi has to run first.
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
    // A child of the main notation picture; placeMainMarker keeps it on the picture's image rect.
    mainPlaybackProgressView = new PlaybackProgressView(notationImage);
    // Mutes are reset before viewDidLoad builds the PlayerBar over this player.
    practice->resetMutes(true);
    viewDidLoad();
    // Player signals are connected last. updateCommands returns early while screenCommands is
    // still null, so a signal that arrives earlier only does nothing.
    connectPlayer();
}

FillViewController::~FillViewController() {
    // The record of a playback still running reaches the journal.
    practice->stop();
    // playerBar holds a reference to *practice, so it is deleted while the player still exists.
    delete playerBar;
    // Cuts the player's signals to this controller before the player is destroyed, so nothing
    // emitted while it is torn down reaches a half-destroyed screen.
    practice->disconnect(this);
    practice.reset();
}

void FillViewController::viewDidLoad() {
    // On an appearance change, the main picture is reloaded and the controls are restyled.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        loadNotationImage();
        applyAppearance();
        // The fill pages carry notation too: rebuild them in the new colours.
        pagingScrollView->layoutPages();
    });
    // The main marker follows the picture whenever its drawn area moves or resizes.
    connect(notationImage, &ImageView::imageRectChanged, this, &FillViewController::placeMainMarker);

    auto* close = new QAction(SymbolImages::icon(QStringLiteral("xmark"), {17, SymbolWeight::bold}), tr("Close"), this);
    close->setObjectName(QStringLiteral("done"));
    connect(close, &QAction::triggered, this, &FillViewController::done);
    setRightItems({close});

    // Each segment's id is its index, so checkedId in selectedSegment gives the segment directly.
    // With exclusive set, checking one segment unchecks the others.
    barsGroup = new QButtonGroup(this);
    barsGroup->setExclusive(true);
    const std::array<QPushButton*, FillsDisplay::segmentCount> segments{ui->barsSegment0, ui->barsSegment1,
                                                                      ui->barsSegment2, ui->barsSegment3};
    for (int segment = 0; segment < FillsDisplay::segmentCount; ++segment) {
        segments[static_cast<std::size_t>(segment)]->setCheckable(true);
        barsGroup->addButton(segments[static_cast<std::size_t>(segment)], segment);
    }
    // A new bar cycle stops any playback first, then rebuilds the form for the same page with the
    // new cycle.
    connect(barsGroup, &QButtonGroup::idClicked, this, [this] {
        stopFillPlayback();
        chooseForm();
    });

    // The start callback is given to PlayerBar and checks self, so it does nothing once this
    // controller is gone.
    QPointer<FillViewController> self(this);
    // The bass line has no switch here: it is never heard.
    playerBar = new PlayerBar(*practice, clock,
                              {playButton, playSymbolPointSize, stopSymbolPointSize, true, tempoLabel,
                               incrementTempoButton, decrementTempoButton,
                               {lhButton, lfButton, rfButton, rhButton, metronomeButton, nullptr}},
                              this, services.settings, [self] {
                                  // Reached only while the controller still exists.
                                  if (self)
                                      self->startFillPlayback();
                              });
    connect(playButton, &QToolButton::clicked, this, [this] { playButtonAction(); });
    // The page dots scroll to the requested page with animation; pageDidChange then follows the
    // scroll.
    connect(fillsPageControl, &PageControl::pageRequested, this,
            [this](int page) { pagingScrollView->scrollToPage(page, true); });

    // The eight commands the fills player offers; perform checks that each one is enabled before
    // acting.
    screenCommands = new PlayerCommands(
        {LessonCommand::playStop, LessonCommand::incrementTempo, LessonCommand::decrementTempo,
         LessonCommand::muteLeftHand, LessonCommand::muteLeftFoot, LessonCommand::muteRightFoot,
         LessonCommand::muteRightHand, LessonCommand::muteMetronome},
        this);
    connect(screenCommands, &PlayerCommands::triggered, this, &FillViewController::perform);
    // Strong focus lets this screen take Space and the arrow keys itself, together with the arrow
    // actions below.
    setFocusPolicy(Qt::StrongFocus);
    // The arrow keys turn the fill pages wherever the focus is in the player.
    for (const auto& [key, step] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        auto* turn = new QAction(step < 0 ? tr("Previous Fill") : tr("Next Fill"), this);
        turn->setShortcut(QKeySequence(key));
        turn->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // step is copied into the lambda because a structured binding cannot be captured directly
        // here.
        connect(turn, &QAction::triggered, this, [this, step = step] { turnPage(step); });
        addAction(turn);
    }

    // Look: the lesson screen's big, clear controls, in a sheet that fits
    // beside the lesson on a small window.
    setPreferredContentSize(QSize(860, 560));
    PlayerBarLook::styleTempo(tempoLabel, decrementTempoButton, incrementTempoButton);
    // As large as the lesson screen's: the one control a drummer hits blind.
    playButton->setFixedSize(80, 80);
    playButton->setAutoRaise(true);
    activityIndicator->setFixedWidth(80);
    // A range of 0 to 0 turns the progress bar into a busy indicator with no value.
    activityIndicator->setRange(0, 0);
    notationImage->setMinimumHeight(60);
    pagingScrollView->setMinimumHeight(90);
    // Equal stretch splits the spare height evenly between the main picture and the fill pages.
    ui->mainLayout->setStretchFactor(notationImage, 1);
    ui->mainLayout->setStretchFactor(pagingScrollView, 1);
    ui->playerToolbar->setFrameShape(QFrame::NoFrame);
    ui->playerToolbar->setAutoFillBackground(true);
    for (int index = 0; index < mutedChannelCount; ++index)
        muteButton(index)->setMinimumHeight(34);
    // Shown only when settings exist, since the popup edits those settings.
    practiceClickButton = new QToolButton(ui->controlsArea);
    practiceClickButton->setObjectName(QStringLiteral("practiceClickButton"));
    practiceClickButton->setText(tr("Practice"));
    practiceClickButton->setToolTip(tr("Practice: shape the click, leave bars out, play left-handed"));
    practiceClickButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    practiceClickButton->setFocusPolicy(Qt::TabFocus);
    practiceClickButton->setMinimumSize(80, 34);
    practiceClickButton->setVisible(services.settings != nullptr);
    connect(practiceClickButton, &QToolButton::clicked, this, &FillViewController::showPracticeClickPopup);
    // Switching handedness while a pattern is loaded reloads the main picture and rebuilds the
    // pages, since both choose their picture by isLeftHanded.
    if (services.settings != nullptr)
        connect(services.settings, &KeyValueStore::valueChanged, this, [this](const QString& key) {
            // A left-handed drummer reads the stickings the other way round.
            if (key == ClickSettings::leftHandedKey() && pattern) {
                loadNotationImage();
                pagingScrollView->layoutPages();
            }
        });
    // The remaining rows are laid out by PlayerBarLook, with the five switches in muteButton
    // order.
    switchStrip = PlayerBarLook::arrange(ui->controlsArea, {barsSegmentedControl, ui->tempoStackView, practiceClickButton},
                                         {{lhButton, tr("LH")},
                                          {lfButton, tr("LF")},
                                          {rfButton, tr("RF")},
                                          {rhButton, tr("RH")},
                                          {metronomeButton, tr("Click")}});
    for (int segment = 0; segment < FillsDisplay::segmentCount; ++segment)
        segmentButton(segment)->setMinimumSize(64, 34);
    // Styles the controls once here; the appearance connection above restyles them on later
    // changes.
    applyAppearance();
    practiceTimerLabel->hide();
}

// Without settings the screen always shows the right-handed pictures.
bool FillViewController::isLeftHanded() const {
    return services.settings != nullptr && ClickSettings(*services.settings).isLeftHanded();
}

void FillViewController::showPracticeClickPopup() {
    if (services.settings != nullptr)
        PracticeClickView::present(this, practiceClickButton, *services.settings);
}

// Restyles the toolbar, the switches and the bar-cycle segments for the current light or dark
// look.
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
    // The idle timer is disabled while the sheet is shown.
    idleTimer->setDisabled(true);
    setUp();
    // Space and the arrows answer here at once, not in the lesson behind.
    setFocus(Qt::OtherFocusReason);
}

// Clamped to the valid pages: with 3 pages on page 2, a step of +1 gives clamp(3, 0, 2) = 2, so
// nothing moves. With no pages nothing happens.
void FillViewController::turnPage(int step) {
    const int pages = numberOfPages(pagingScrollView);
    if (pages > 0)
        pagingScrollView->scrollToPage(std::clamp(currentPage() + step, 0, pages - 1), true);
}

void FillViewController::hideEvent(QHideEvent* event) {
    // Hiding the sheet always ends its playback.
    stopFillPlayback();
    Screen::hideEvent(event);
}

void FillViewController::setUp() {
    // Without a pattern the sheet keeps whatever it showed before.
    if (!pattern)
        return;
    setTitle(pattern->name() + tr(" Fills"));

    // Segments the pattern does not offer are disabled, and the pattern's default segment is
    // checked.
    const int segment = PatternFile::defaultFillsSegment(*pattern);
    for (int index = 0; index < FillsDisplay::segmentCount; ++index)
        segmentButton(index)->setEnabled(PatternFile::isFillsSegmentOffered(*pattern, index));
    segmentButton(segment)->setChecked(true);

    loadNotationImage();
    playerBar->showMutes();

    activityIndicator->hide();
    // The scroll view must have this delegate before layoutPages, which builds each page through
    // viewForPage and so fills pageMarkers.
    pagingScrollView->setDelegate(this);
    fillsPageControl->setNumberOfPages(numberOfPages(pagingScrollView));
    pagingScrollView->layoutPages();
    practiceTimerLabel->hide();
    // Runs after the page control has its page count, since chooseForm reads the current page from
    // it.
    chooseForm();
    updateCommands();
}

// Does nothing without fills. Otherwise the page is clamped into the list: with 4 fills and page
// 6, it becomes 3.
void FillViewController::chooseForm() {
    if (!pattern || !pattern->fills || pattern->fills->isEmpty())
        return;
    const int page = std::clamp(currentPage(), 0, static_cast<int>(pattern->fills->size()) - 1);
    // Replaces the player's form with the fill of this page at the cycle of the chosen segment.
    practice->setForm(
        std::make_unique<FillsForm>(*pattern, page, FillsDisplay::cycleForSegment(*pattern, selectedSegment())));
}

void FillViewController::setUserTempo(qint64 beatsPerMinute) {
    practice->resetTempo(beatsPerMinute);
}

// A missing file or an unreadable image leaves the current picture in place, unlike fill pages,
// which stop with a fatal error.
void FillViewController::loadNotationImage() {
    if (!pattern)
        return;
    const std::optional<QString> path =
        Bundle::pathForResource(notationPictureName(pattern->fullName(), isLeftHanded()), QStringLiteral("png"));
    if (!path)
        return;
    const QImage picture(*path);
    if (picture.isNull())
        return;
    notationImage->setImage(notationPictureFor(this, picture));
}

void FillViewController::placeMainMarker() {
    // Raising it keeps the marker above the picture after a relayout.
    mainPlaybackProgressView->setGeometry(notationImage->imageRect());
    mainPlaybackProgressView->raise();
}

void FillViewController::done() {
    dismiss(true);
}

// MARK: Fill pages

int FillViewController::numberOfPages(PagingScrollView*) {
    // One page per fill; no pattern or no fills gives 0.
    return pattern && pattern->fills ? static_cast<int>(pattern->fills->size()) : 0;
}

QWidget* FillViewController::viewForPage(PagingScrollView* pagingView, int page) {
    // Uses the scroll view's page frame, or its whole size while that frame is still empty.
    const QSize size = pagingView->pageFrame().isEmpty() ? pagingView->size() : pagingView->pageFrame().size();
    auto* pageView = new QWidget;
    pageView->setGeometry(0, 0, size.width(), size.height());

    const QString name = notationPictureName(FillsDisplay::fillPictureName(*pattern, page), isLeftHanded());
    const std::optional<QString> path = Bundle::pathForResource(name, QStringLiteral("png"));
    const QImage picture = path ? QImage(*path) : QImage();
    // A fill page cannot be built without its picture.
    if (picture.isNull())
        fatalStop("Couldn't load pattern notation image.", sourceUnit);

    auto* imageView = new ImageView(pageView);
    // The picture takes 95 % of the width with a 2.5 % margin on the left, and 90 % of the height.
    // For an 800 by 100 page it gets x 20, width 760, height 90.
    imageView->setGeometry(qRound(0.025 * size.width()), 0, qRound(0.95 * size.width()), qRound(0.9 * size.height()));
    imageView->setImage(notationPictureFor(this, picture));

    auto* marker = new PlaybackProgressView(imageView);
    // A rebuilt page replaces its earlier marker in the map.
    pageMarkers[page] = marker;
    marker->setGeometry(imageView->imageRect());
    connect(imageView, &ImageView::imageRectChanged, marker,
            [marker, imageView] { marker->setGeometry(imageView->imageRect()); });
    return pageView;
}

void FillViewController::pageDidChange(int page) {
    // Re-reporting the page already shown neither stops playback nor rebuilds the form.
    if (page == fillsPageControl->currentPage())
        return;
    stopFillPlayback();
    // The control is updated before chooseForm, which reads the page from it.
    fillsPageControl->setCurrentPage(page);
    chooseForm();
}

PlaybackProgressView* FillViewController::currentPageMarker() const {
    // Null when the current page has no marker in the map.
    const auto found = pageMarkers.find(currentPage());
    return found != pageMarkers.end() ? found->second.data() : nullptr;
}

int FillViewController::currentPage() const {
    return fillsPageControl->currentPage();
}

int FillViewController::selectedSegment() const {
    // -1 while no segment is checked.
    return barsGroup->checkedId();
}

// MARK: Playback

void FillViewController::connectPlayer() {
    PracticePlayer* p = practice.get();
    connect(p, &PracticePlayer::stateChanged, this, &FillViewController::showState);
    connect(p, &PracticePlayer::positionChanged, this, &FillViewController::showMarkers);
    connect(p, &PracticePlayer::muteChanged, this, [this] { updateCommands(); });
    // The player has no sound: the busy indicator gives way to the play button again.
    connect(p, &PracticePlayer::noSound, this, [this] { showPlayButton(); });
    connect(p, &PracticePlayer::sessionFinished, this, [this](const PracticeSession& session) {
        // A finished session reaches the journal only when a recorder was given.
        if (services.recordSession)
            services.recordSession(session);
    });
}

void FillViewController::perform(LessonCommand which) {
    // A disabled command does nothing, whoever triggers it.
    if (QAction* action = screenCommands->action(which); action == nullptr || !action->isEnabled())
        return;
    // PlayerBar handles the commands it knows. playStop, if it declines it, falls through to
    // playButtonAction. The commands are refreshed either way.
    if (playerBar->perform(which)) {
        updateCommands();
        return;
    }
    if (which == LessonCommand::playStop)
        playButtonAction();
    updateCommands();
}

void FillViewController::playButtonAction() {
    if (practice->isPlaying())
        stopFillPlayback();
    else
        startFillPlayback();
}

void FillViewController::startFillPlayback() {
    // Needs fills to play. A form is built only if the player has none yet.
    if (!pattern || !pattern->fills || pattern->fills->isEmpty())
        return;
    if (practice->form() == nullptr)
        chooseForm();
    // The busy indicator stands in for the play button while start runs, and showPlayButton
    // restores the button once start returns.
    playButton->hide();
    activityIndicator->show();
    practice->start();
    showPlayButton();
}

void FillViewController::stopFillPlayback() {
    practice->stop();
}

void FillViewController::showState(PracticePlayer::State state) {
    // Counting in and going idle both set the markers to hiddenMarker; other states only refresh
    // the commands.
    if (state == PracticePlayer::State::countingIn) {
        setMarkers(hiddenMarker);
        emit playbackStateChanged(true);
    } else if (state == PracticePlayer::State::idle) {
        // Going idle also empties and hides the practice timer.
        showPlayButton();
        setMarkers(hiddenMarker);
        practiceTimerLabel->clear();
        practiceTimerLabel->hide();
        emit playbackStateChanged(false);
    }
    updateCommands();
}

void FillViewController::showMarkers(const MarkerPlaces& markers) {
    // Groove progress moves the main marker, and page progress moves the current page's marker if
    // that page has one.
    if (markers.groove)
        mainPlaybackProgressView->setBarCycleCompletion(*markers.groove);
    if (markers.page)
        if (PlaybackProgressView* pageMarker = currentPageMarker())
            pageMarker->setBarCycleCompletion(*markers.page);
}

void FillViewController::setMarkers(double completion) {
    if (PlaybackProgressView* pageMarker = currentPageMarker())
        pageMarker->setBarCycleCompletion(completion);
    mainPlaybackProgressView->setBarCycleCompletion(completion);
}

void FillViewController::showPlayButton() {
    activityIndicator->hide();
    playButton->show();
}

// MARK: Mutes

QAbstractButton* FillViewController::muteButton(int index) const {
    // Indexes 0 to 4 map to LH, LF, RF, RH and the click; at() throws for any other index.
    const std::array<QAbstractButton*, mutedChannelCount> buttons{lhButton, lfButton, rfButton, rhButton,
                                                                  metronomeButton};
    return buttons.at(static_cast<std::size_t>(index));
}

QAbstractButton* FillViewController::segmentButton(int segment) const {
    // Null for an id that no segment has.
    return barsGroup->button(segment);
}

void FillViewController::muteUnmuteChannels(int channel) {
    // Only the five switched channels toggle here; the bass line and any other channel are
    // ignored.
    if (channel < 0 || channel >= mutedChannelCount)
        return;
    practice->toggleMute(channel);
}

// MARK: Commands

QString FillViewController::playButtonSymbol() const {
    return playerBar->playSymbol();
}

QAction* FillViewController::command(LessonCommand which) const {
    return screenCommands->action(which);
}

QList<QAction*> FillViewController::keyCommands() const {
    return screenCommands->all();
}

void FillViewController::updateCommands() {
    // Called from player signals and setUp, which can come before the commands exist.
    if (screenCommands == nullptr)
        return;
    // The fills player's eight commands are always there to use.
    LessonCommandRules::CommandState state;
    // Only playback and the mutes vary the command state; no command is ever disabled here.
    state.isPlaying = practice->isPlaying();
    state.muteArray = practice->muteArray();
    screenCommands->update({}, state);
}

} // namespace quintavo
