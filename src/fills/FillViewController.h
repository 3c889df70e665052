#pragma once

#include "catalogue/Pattern.h"
#include "fills/PagingScrollView.h"
#include "platform/widgets/Screen.h"
#include "practice/LessonCommandRules.h"
#include "practice/PracticePlayer.h"
#include "practice/PracticeServices.h"

#include <QList>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace Ui {
class FillViewController;
}

namespace quintavo {

class SwitchStrip;
class TempoField;

class EventLoopClock;
class IdleTimer;
class ImageView;
class PageControl;
class PlaybackProgressView;
class PlayerBar;
class PlayerCommands;

// The screen on which the user practises the fills of one pattern: the
// groove's notation, one page per fill, the bars selector for the length of
// one practice cycle, its own tempo and mutes, and play/stop. Its
// PracticePlayer plays the fills form of the practice file (the groove
// repeats and the chosen fill ends every cycle); a marker runs over the
// groove during the groove units and over the fill's page during the fill.
// It shows no kit and has no timer or trainer; the "Practice" popup shapes
// its click as it does the lesson's. Main thread only.
class FillViewController : public Screen, public PagingScrollViewDelegate {
    Q_OBJECT

public:
    using Dependencies = PracticeServices;

    explicit FillViewController(const PracticeServices& services, QWidget* parent = nullptr);
    ~FillViewController() override;

    // Set by the opener before the screen shows.
    std::optional<Pattern> pattern;
    // The working tempo; the opener passes the lesson screen's. Changes here
    // never go back to the lesson screen.
    qint64 userTempo() const { return practice->userTempo(); }
    void setUserTempo(qint64 beatsPerMinute);

    // The five mutes in the order left hand, left foot, right foot, right
    // hand, metronome (true: muted); the bass line is never heard here.
    const ChannelFlags& muteArray() const { return practice->muteArray(); }

    void done();
    void playButtonAction();
    void startFillPlayback();
    void stopFillPlayback();

    void muteUnmuteChannels(int channel);
    // The lesson screen's "Practice" popup, over this player.
    void showPracticeClickPopup();

    // The eight commands: Space, Ctrl+=, Ctrl+-, Ctrl+1 … Ctrl+4, Ctrl+6.
    PlayerCommands& commands() const { return *screenCommands; }
    QAction* command(LessonCommand which) const;
    QList<QAction*> keyCommands() const;
    PracticePlayer& player() const { return *practice; }

    // PagingScrollViewDelegate: one page per fill.
    QWidget* viewForPage(PagingScrollView* pagingView, int page) override;
    int numberOfPages(PagingScrollView* pagingView) override;
    void pageDidChange(int page) override;

    // State for tests and for the lesson screen.
    int selectedSegment() const;
    int currentPage() const;
    bool isPlaybackTimerRunning() const { return practice->isPlaying(); }
    QString playButtonSymbol() const;
    // The marker of the fill page shown now, if that page is built.
    PlaybackProgressView* currentPageMarker() const;

    // Outlets.
    ImageView* notationImage = nullptr;
    QWidget* barsSegmentedControl = nullptr;
    TempoField* tempoLabel = nullptr;
    SwitchStrip* switchStrip = nullptr;
    QToolButton* playButton = nullptr;
    QProgressBar* activityIndicator = nullptr;
    QPushButton* lhButton = nullptr;
    QPushButton* lfButton = nullptr;
    QPushButton* rfButton = nullptr;
    QPushButton* rhButton = nullptr;
    QPushButton* metronomeButton = nullptr;
    QToolButton* incrementTempoButton = nullptr;
    QToolButton* decrementTempoButton = nullptr;
    PagingScrollView* pagingScrollView = nullptr;
    PlaybackProgressView* mainPlaybackProgressView = nullptr;
    PageControl* fillsPageControl = nullptr;
    QLabel* practiceTimerLabel = nullptr;
    // Opens the "Practice" popup (the click's shape, gaps, left hand); shown
    // only with a settings store to keep them in.
    QToolButton* practiceClickButton = nullptr;

signals:
    // Playback started (true) or stopped (false).
    void playbackStateChanged(bool playing);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void viewDidLoad();
    void connectPlayer();
    void perform(LessonCommand command);
    void setUp();
    void chooseForm();
    // One fill page on (+1) or back (-1), within the fills.
    void turnPage(int step);
    void loadNotationImage();
    bool isLeftHanded() const;
    void applyAppearance();
    void placeMainMarker();
    void setMarkers(double completion);
    void showMarkers(const MarkerPlaces& markers);
    void showState(PracticePlayer::State state);
    void showPlayButton();
    void updateCommands();
    QAbstractButton* muteButton(int index) const;
    QAbstractButton* segmentButton(int segment) const;

    std::unique_ptr<Ui::FillViewController> ui;
    std::unique_ptr<EventLoopClock> ownClock;
    PracticeServices services;
    LessonClock& clock;
    ProgressStore& store;
    std::unique_ptr<PracticePlayer> practice;
    PlayerCommands* screenCommands = nullptr;
    PlayerBar* playerBar = nullptr;
    QButtonGroup* barsGroup = nullptr;
    // Each fill page's marker, by page, while its page is built.
    std::map<int, QPointer<PlaybackProgressView>> pageMarkers;
    std::unique_ptr<IdleTimer> idleTimer;
};

} // namespace quintavo
