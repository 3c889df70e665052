#pragma once

#include "catalogue/Limb.h"
#include "catalogue/Pattern.h"
#include "video/VideoPlayerView.h"
#include "practice/LessonClock.h"
#include "practice/MuteSwitches.h"
#include "practice/PositionTracker.h"
#include "practice/PracticeAids.h"
#include "practice/PracticeSession.h"
#include "practice/TempoControl.h"
#include "input/ScoreSummary.h"
#include "input/Strokes.h"
#include "platform/widgets/PushTransition.h"
#include "platform/widgets/Screen.h"
#include "sound/AudioOutputProblem.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QToolButton;

namespace Ui {
class LessonViewController;
}

namespace quintavo {

class DrumSetView;
class IdleTimer;
class ImageView;
class LessonEngine;
class PanDirectionGestureRecognizer;
class PlayAlong;
class ScoreSummaryPanel;
class PlaybackProgressView;
class ProgressStore;

// The screen that shows one pattern and plays it: notation with the bar
// marker, the animated kit (or the technique video), and the player bar with
// play/stop, tempo, the six mute switches, the count-in switch and the two
// practice aids. What is not drawing lives in the plain classes it uses
// (PatternFile, PositionTracker, TempoControl, MuteSwitches, the practice
// aids); the engine, the clock and the store are injectable so tests can
// drive the screen without sound or waiting. Main thread only.
//
// Action methods keep the names the menus and key commands send through the
// responder chain: "play", "incrementTempo:", "toggleLeftHand:" …
class LessonViewController : public Screen {
    Q_OBJECT
public:
    struct Dependencies {
        LessonEngine* engine = nullptr;  // default: the shared engine
        LessonClock* clock = nullptr;    // default: the event loop's clock
        ProgressStore* store = nullptr;  // default: the user's store
    };

    explicit LessonViewController(QWidget* parent = nullptr);
    LessonViewController(const Dependencies& dependencies, QWidget* parent = nullptr);
    ~LessonViewController() override;

    // Set by the opener; the first pattern of the catalogue until then.
    Pattern pattern;
    bool isFavorites = false;

    // Where "Pattern Played" goes (the shell connects the analytics client);
    // nothing is sent while it is empty.
    static std::function<void(const QString& signal, const QVariantMap& parameters)> analyticsSignal;

    // The key command lists. Every call makes new QActions, parented to
    // `parent`; triggering one sends its action from `from` (or, when that is
    // null, from the focused widget) along the responder chain, so the
    // menus can reuse them. Player: Space, Ctrl+=, Ctrl+-, Ctrl+1 … Ctrl+6.
    static QList<QAction*> playerKeyCommands(QObject* parent, QWidget* from = nullptr);
    static QList<QAction*> viewKeyCommands(QObject* parent, QWidget* from = nullptr);
    static QList<QAction*> patternKeyCommands(QObject* parent, QWidget* from = nullptr);
    // The screen's own commands, in that order.
    QList<QAction*> keyCommands() const { return screenKeyCommands; }

    // Configures every view for `pattern`.
    void setupUI();

    // Playback.
    Q_INVOKABLE void play();
    void startPlayback();
    Q_INVOKABLE void stopPlayback();
    void timerUpdate();
    void handleNoteEvent(Limb limb, int note);

    // Mutes; each toggle acts as if its switch were pressed.
    Q_INVOKABLE void muteUnmuteChannels(QObject* sender);
    Q_INVOKABLE void toggleLeftHand(QObject* sender);
    Q_INVOKABLE void toggleLeftFoot(QObject* sender);
    Q_INVOKABLE void toggleRightFoot(QObject* sender);
    Q_INVOKABLE void toggleRightHand(QObject* sender);
    Q_INVOKABLE void toggleMetronome(QObject* sender);
    Q_INVOKABLE void toggleBass(QObject* sender);

    // Tempo: a key command steps at once; the buttons step on touch-down and
    // repeat while held.
    Q_INVOKABLE void incrementTempo(QObject* sender);
    Q_INVOKABLE void decrementTempo(QObject* sender);
    void incrementTempoButtonPressed();
    void decrementTempoButtonPressed();

    Q_INVOKABLE void countInButtonAction(QObject* sender);

    // Practice aids.
    Q_INVOKABLE void showPracticeTimerPopup(QObject* sender);
    Q_INVOKABLE void showPracticeTempoPopup(QObject* sender);
    void practiceTimerUpdate();
    void practiceTempoNotification();
    void updatePracticeTimerBadge();
    void updatePracticeTempoBadge();

    void updateTempoLabel();
    void loadNotationImage();
    void showCountInState();
    void applicationWillResignActive();

    // Commands and navigation (their own source file): the navigation bar
    // buttons, favourite and completion, the info panel, the fills player,
    // next and previous, the video player and the switch between video and
    // kit, full-screen video, and the commands' enabling and titles.
    void updateNavigationBarButtons();
    void setUpVideoPlayer();
    Q_INVOKABLE void toggleFavorite(QObject* sender);
    Q_INVOKABLE void toggleCompletion(QObject* sender);
    Q_INVOKABLE void showInfoPanel(QObject* sender);
    Q_INVOKABLE void openFills();
    Q_INVOKABLE void goToNext(QObject* sender);
    Q_INVOKABLE void goToPrevious(QObject* sender);
    void showAdjacentPattern(const PushTransition& transition);
    void handlePanGesture(PanDirectionGestureRecognizer* recognizer);
    Q_INVOKABLE void showVideoPlayer(QObject* sender);
    void showDrumSet();
    Q_INVOKABLE void toggleVideoDrumSetView(QObject* sender);
    void setVideoFullScreen(bool fullScreen);
    void moveVideoView(bool fullScreen);
    Q_INVOKABLE void navigateBack(QObject* sender);

    // Whether the screen answers an action now ("play", "openFills" …), and
    // a command's title and checked state as a menu shows them. A menu bar
    // calls validateCommand before it opens; the screen's own commands are
    // kept up to date after every change.
    Q_INVOKABLE bool canPerformAction(const QByteArray& action) const;
    Q_INVOKABLE void validateCommand(QAction* command) const;
    void updateCommands();

    // The fills player lives in a library above this one; the program
    // registers how to make one for a pattern and a tempo.
    static std::function<Screen*(const Pattern& pattern, qint64 userTempo)> fillsPlayerFactory;
    // In the wide layout, the list screen that "navigateBack:" goes to, when
    // there is one to go back from; the window registers it.
    static std::function<QWidget*(const LessonViewController* lesson)> backNavigationTarget;
    // Playing along on an electronic kit: the program registers how to make
    // the scorer for a screen; without it nothing is scored.
    static std::function<PlayAlong*(QObject* parent)> playAlongFactory;
    PlayAlong* playAlongScorer() const { return playAlong; }
    ScoreSummaryPanel* scoreSummaryPanel() const { return summaryPanel; }

    // State, readable by tests and by the screens built on this one.
    qint64 userTempo() const { return tempo.userTempo(); }
    std::optional<qint64> userTempoStash() const { return tempo.userTempoStash(); }
    const ChannelFlags& muteArray() const { return mutes.muteArray(); }
    qint64 positionIndicatorMilliseconds() const { return position.milliseconds(); }
    qint64 remainingPracticeSeconds() const { return countdown.remainingSeconds(); }
    bool isPositionTimerRunning() const { return positionIndicatorTimer != LessonClock::noTimer; }
    bool isPracticeTimerRunning() const { return practiceTimer != LessonClock::noTimer; }
    bool isTempoTrainerRunning() const { return practiceTempoTimer != LessonClock::noTimer; }
    // The symbol the play button shows: "play.fill" or "stop.fill".
    QString playButtonSymbol() const { return playSymbol; }
    VideoPlayerView* videoPlayer() const { return videoPlayerView; }

    // Outlets (views of the interface file).
    ImageView* notationImage = nullptr;
    QTextBrowser* descriptionTextView = nullptr;
    QLabel* practiceTimerLabel = nullptr;
    QLabel* tempoLabel = nullptr;
    QToolButton* playButton = nullptr;
    QPushButton* leftHandButton = nullptr;
    QPushButton* leftFootButton = nullptr;
    QPushButton* rightFootButton = nullptr;
    QPushButton* rightHandButton = nullptr;
    QPushButton* metronomeButton = nullptr;
    QPushButton* bassButton = nullptr;
    QPushButton* countInButton = nullptr;
    QToolButton* incrementTempoButton = nullptr;
    QToolButton* decrementTempoButton = nullptr;
    QWidget* videoContainerView = nullptr;
    DrumSetView* drumSetView = nullptr;
    QWidget* fullscreenVideoContainerView = nullptr;
    QWidget* fullscreenTransitionOverlayView = nullptr;
    PlaybackProgressView* playbackProgressView = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* difficultyImage = nullptr;
    QFrame* playerToolbar = nullptr;
    QWidget* lessonView = nullptr;
    QLabel* practiceTimerBadge = nullptr;
    QLabel* practiceTempoBadge = nullptr;
    QWidget* practiceStackView = nullptr;
    QWidget* tempoStackView = nullptr;
    QProgressBar* practiceTempoProgressView = nullptr;
    QProgressBar* practiceTimerProgressView = nullptr;
    QToolButton* showVideoButton = nullptr;
    QToolButton* practiceTimerButton = nullptr;
    QToolButton* practiceTempoButton = nullptr;

    // Navigation bar buttons, made on first use by the commands' file.
    QAction* favoriteButton = nullptr;
    QAction* completeButton = nullptr;
    QAction* fillsButton = nullptr;
    QAction* infoButton = nullptr;
    bool isVideoFullScreen = false;

signals:
    // Playback started (true) or stopped (false), for menus and tests.
    void playbackStateChanged(bool playing);
    // The video went full screen or came back: the window hides or shows
    // its lists.
    void videoFullScreenChanged(bool fullScreen);
    // A playback during which the drummer played along on the kit stopped:
    // its judgement, also shown on the screen.
    void scoredPlaybackStopped(const quintavo::ScoreSummary& summary);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();
    void installNavigationBarButtons();
    bool dismissPresentedThen(std::function<void()> again);
    QStringList adjacentPatternList() const;
    void rememberListPosition();
    void viewWillTransitionToSize();
    void stopPresentedFillsPlayer();
    void refreshCommandsAfterTriggers();
    void updateShowVideoButton();
    void setPlayButtonSymbol(const QString& symbol, qreal pointSize);
    void setMarker(double barCycleCompletion);
    void placeMarker();
    void placeBadges();
    void showPracticeBadge(QLabel* badge, qint64 value, const QString& toolTip);
    void startPracticeAids();
    void presentPracticePopup(QObject* sender, Screen* popup, int width, int height);
    void setHighlighted(QAbstractButton* button, bool highlighted);
    void reportNoSound(const QString& text);
    // The output went away while playing: stop, say so, offer another.
    void reportLostOutput(const AudioOutputProblem& problem);
    // Once the HUD has gone: the driver that opens instead, if any.
    void offerOtherOutput(const AudioOutputProblem& problem);
    QAbstractButton* muteButton(int index) const;
    // Hands the playback that just ended to reportPracticeSession.
    void finishPracticeSession();
    bool isTechnique() const;
    bool isRudiments() const;
    void applyLayoutSpacing();
    // Playing along (their own source file).
    void setUpPlayAlong();
    void startScoring(const QByteArray& file);
    void finishScoring();
    void scoreTempoChange(qint64 beatsPerMinute);
    void showJudgedStroke(KitPiece piece, StrokeMark mark);

    std::unique_ptr<Ui::LessonViewController> ui;
    std::unique_ptr<EventLoopClock> ownClock;
    LessonEngine& engine;
    LessonClock& clock;
    ProgressStore& store;

    QPointer<VideoPlayerView> videoPlayerView;
    PracticeSessionTracker practiceSession;
    MuteSwitches mutes;
    TempoControl tempo;
    PositionTracker position{4, 4, 1};
    PracticeCountdown countdown;
    TempoTrainer trainer;
    LessonClock::TimerId positionIndicatorTimer = LessonClock::noTimer;
    LessonClock::TimerId practiceTimer = LessonClock::noTimer;
    LessonClock::TimerId practiceTempoTimer = LessonClock::noTimer;
    LessonClock::TimerId pendingStart = LessonClock::noTimer;
    bool shouldStartPracticeTimer = false;
    bool shouldStartPracticeTempoTimer = false;
    QString playSymbol;
    QList<QMetaObject::Connection> subscriptions;
    QList<QAction*> screenKeyCommands;
    std::unique_ptr<IdleTimer> idleTimer;
    QWidget* setUpForParent = nullptr;
    bool isSetUp = false;
    // Where the pattern last stood in its list, for next and previous once
    // it has left the list (a favourite removed while shown).
    std::optional<qsizetype> lastListPosition;
    PanDirectionGestureRecognizer* panRecognizer = nullptr;
    QAction* leaveFullScreenCommand = nullptr;
    QSize lastSize;
    PlayAlong* playAlong = nullptr;
    ScoreSummaryPanel* summaryPanel = nullptr;
};

} // namespace quintavo
