#pragma once

#include "catalogue/Limb.h"
#include "catalogue/Pattern.h"
#include "input/ScoreSummary.h"
#include "input/Strokes.h"
#include "platform/widgets/PushTransition.h"
#include "platform/widgets/Screen.h"
#include "practice/LessonCommandRules.h"
#include "practice/PracticePlayer.h"
#include "practice/PracticeServices.h"
#include "video/VideoPlayerView.h"

#include <QImage>
#include <QPointer>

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

class SwitchStrip;
class TempoField;

class DrumSetView;
class EventLoopClock;
class IdleTimer;
class ImageView;
class NotationMarksLayer;
class PanDirectionGestureRecognizer;
class LessonVideoPane;
class PlayerBar;
class PlayerCommands;
class ScoreSummaryPanel;
class CleanPassStrip;
class PlaybackProgressView;

// The screen that shows one pattern and plays it: notation with the bar
// marker, the animated kit (or the technique video), and the player bar with
// play/stop, tempo, the six mute switches, the count-in switch and the two
// practice aids. Everything about playing is its PracticePlayer's; this
// class shows it and turns presses into the player's operations. Main
// thread only.
class LessonViewController : public Screen {
    Q_OBJECT
public:
    using Dependencies = PracticeServices;

    explicit LessonViewController(const PracticeServices& services, QWidget* parent = nullptr);
    ~LessonViewController() override;

    // Set by the opener; the first pattern of the catalogue until then.
    Pattern pattern;
    bool isFavorites = false;

    // The commands (one QAction each, for keys and menus) and the player.
    PlayerCommands& commands() const { return *screenCommands; }
    QAction* command(LessonCommand which) const;
    QList<QAction*> keyCommands() const;
    PracticePlayer& player() const { return *practice; }

    // Configures every view for `pattern`.
    void setupUI();
    // While set, the screen moves between the window's layouts: hiding and
    // a new parent neither stop its playback nor set it up again.
    void setMovingBetweenLayouts(bool moving);

    // Playback.
    void play();
    void stopPlayback();

    // Mutes, tempo, count-in; each acts as its control does.
    void muteUnmuteChannels(int channel);
    void toggleMetronome() { muteUnmuteChannels(4); }
    void toggleBass() { muteUnmuteChannels(5); }
    void countInButtonAction();

    // Practice aids.
    void showPracticeTimerPopup(QWidget* anchor = nullptr);
    void showPracticeTempoPopup(QWidget* anchor = nullptr);
    // The "Practice" popup: the click's shape, gaps, trainer bars, left hand.
    void showPracticeClickPopup(QWidget* anchor = nullptr);

    void loadNotationImage();
    // The notation of a lesson that ships no picture (a user's groove),
    // engraved while the screen shows it; kept for that lesson only.
    void setNotationPicture(const QString& patternIdentifier, const QImage& picture);
    void applicationWillResignActive();

    // Commands and navigation (their own source file).
    void updateNavigationBarButtons();
    void toggleFavorite();
    void toggleCompletion();
    void showInfoPanel(QAction* from = nullptr);
    void openFills();
    void goToNext();
    void goToPrevious();
    void showAdjacentPattern(const PushTransition& transition);
    void handlePanGesture(PanDirectionGestureRecognizer* recognizer);
    void showVideoPlayer();
    void showDrumSet();
    void toggleVideoDrumSetView();
    void setVideoFullScreen(bool fullScreen);
    // Enables and retitles the commands from the rules; runs after every
    // change of state.
    void updateCommands();

    // Shown over this screen while it is open: the fills player, which
    // plays in its own session and stops when this screen stops.
    void setPresentedPlayer(PracticePlayer* player) { presentedPlayer = player; }

    ScoreSummaryPanel* scoreSummaryPanel() const { return summaryPanel; }
    CleanPassStrip* cleanPassStrip() const { return cleanPasses; }
    // The kit's judgements on the notation; null where the kit is not scored.
    NotationMarksLayer* notationMarksLayer() const { return notationMarks; }
    PlayAlong* playAlongScorer() const { return practice->playAlong(); }

    // State, readable by tests.
    qint64 userTempo() const { return practice->userTempo(); }
    std::optional<qint64> userTempoStash() const { return practice->tempo().userTempoStash(); }
    const ChannelFlags& muteArray() const { return practice->muteArray(); }
    qint64 remainingPracticeSeconds() const { return practice->remainingPracticeSeconds(); }
    bool isPositionTimerRunning() const { return practice->isPlaying(); }
    bool isPracticeTimerRunning() const { return practice->isPracticeTimerRunning(); }
    bool isTempoTrainerRunning() const { return practice->isTempoTrainerRunning(); }
    // The symbol the play button shows: "play.fill" or "stop.fill".
    QString playButtonSymbol() const;
    VideoPlayerView* videoPlayer() const;

    // Outlets (views of the interface file).
    ImageView* notationImage = nullptr;
    QTextBrowser* descriptionTextView = nullptr;
    QLabel* practiceTimerLabel = nullptr;
    TempoField* tempoLabel = nullptr;
    SwitchStrip* switchStrip = nullptr;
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

    // Navigation bar buttons.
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
    // The user asked for the pattern's fills at this tempo; whoever made the
    // screen opens the fills player over it (playback has stopped).
    void fillsRequested(const quintavo::Pattern& pattern, qint64 tempo);
    // A pattern was set up on the screen (its identifier).
    void patternShown(const QString& identifier);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();
    void connectPlayer();
    void perform(LessonCommand command);
    void installNavigationBarButtons();
    bool dismissPresentedThen(std::function<void()> again);
    QStringList adjacentPatternList() const;
    void rememberListPosition();
    void viewWillTransitionToSize();
    void stopPresentedPlayer();
    void showCountInState();
    void showState(PracticePlayer::State state);
    void showPracticeTimerStep(const PracticeCountdown::Step& step);
    void updatePracticeTimerBadge();
    void updatePracticeTempoBadge();
    void setMarker(double barCycleCompletion);
    void placeMarker();
    void placeBadges();
    void showPracticeBadge(QLabel* badge, qint64 value, const QString& toolTip);
    void presentPracticePopup(QWidget* anchor, Screen* popup, int width, int height);
    bool isLeftHanded() const;
    // The kit mirrored and the hand buttons named for a left-handed drummer.
    void applyHandedness();
    void hidePracticeBars();
    bool isTechnique() const;
    bool isRudiments() const;
    void applyLayoutSpacing();
    // Playing along (their own source file).
    void setUpPlayAlong();
    void showJudgedStroke(KitPiece piece, StrokeMark mark);
    void showScore(const ScoreSummary& summary);
public:
    // "Practise this": plays the pattern again at 80 % of the tempo with the
    // weak piece's lanes in front, back to the full tempo after two clean
    // passes; stop returns to the tempo and the trainer of before.
    void practiseWeakSpot(const ScoreSummary::Position& weakest);
    bool isPractisingWeakSpot() const { return weakSpotReturn.has_value(); }

private:

    std::unique_ptr<Ui::LessonViewController> ui;
    std::unique_ptr<EventLoopClock> ownClock;
    PracticeServices services;
    LessonClock& clock;
    ProgressStore& store;
    std::unique_ptr<PracticePlayer> practice;
    PlayerCommands* screenCommands = nullptr;
    PlayerBar* playerBar = nullptr;

    LessonVideoPane* videoPane = nullptr;
    QPointer<PracticePlayer> presentedPlayer;
    std::pair<QString, QImage> givenPicture; // setNotationPicture's lesson and picture
    std::unique_ptr<IdleTimer> idleTimer;
    QWidget* setUpForParent = nullptr;
    bool isSetUp = false;
    bool movingBetweenLayouts = false;
    // Where the pattern last stood in its list, for next and previous once
    // it has left the list (a favourite removed while shown).
    std::optional<qsizetype> lastListPosition;
    PanDirectionGestureRecognizer* panRecognizer = nullptr;
    QSize lastSize;
    ScoreSummaryPanel* summaryPanel = nullptr;
    CleanPassStrip* cleanPasses = nullptr;
    NotationMarksLayer* notationMarks = nullptr;
    void showNotationMarksPicture();
    // "Practise this" under way: what to return to when it ends.
    struct WeakSpotReturn {
        qint64 fullTempo = 0;
        std::optional<CleanPassTrainer::Settings> trainer;
    };
    std::optional<WeakSpotReturn> weakSpotReturn;
    void endWeakSpotPractice();
};

} // namespace quintavo
