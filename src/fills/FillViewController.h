#pragma once

#include "catalogue/Pattern.h"
#include "fills/PagingScrollView.h"
#include "practice/LessonClock.h"
#include "practice/MuteSwitches.h"
#include "practice/PracticeSession.h"
#include "practice/TempoControl.h"
#include "platform/widgets/Screen.h"

#include <QList>
#include <QMetaObject>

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

class IdleTimer;
class ImageView;
class LessonEngine;
class PageControl;
class PlaybackProgressView;
class ProgressStore;

// The screen on which the user practises the fills of one pattern: the
// groove's notation, one page per fill, the bars selector for the length of
// one practice cycle, its own tempo and mutes, and play/stop. Playing builds a
// file in which the groove repeats and the chosen fill ends every cycle; a
// marker runs over the groove during the groove units and over the fill's
// page during the fill. It shows no kit and has no practice aids.
//
// The rules that are not drawing live in FillsCycle (markers, bars selector,
// picture names) and in the lesson's PatternFile (what to play), TempoControl
// and MuteSwitches. The engine, the clock and the store are injectable.
// Main thread only.
class FillViewController : public Screen, public PagingScrollViewDelegate {
    Q_OBJECT

public:
    struct Dependencies {
        LessonEngine* engine = nullptr; // default: the shared engine
        LessonClock* clock = nullptr;   // default: the event loop's clock
        ProgressStore* store = nullptr; // default: the user's store
    };

    static constexpr int pageMarkerTagBase = 100;

    explicit FillViewController(QWidget* parent = nullptr);
    FillViewController(const Dependencies& dependencies, QWidget* parent = nullptr);
    ~FillViewController() override;

    // Set by the opener before the screen shows.
    std::optional<Pattern> pattern;
    // The working tempo; the opener passes the lesson screen's. Changes here
    // never go back to the lesson screen.
    qint64 userTempo() const { return tempo.userTempo(); }
    void setUserTempo(qint64 beatsPerMinute);

    // The five mutes in the order left hand, left foot, right foot, right
    // hand, metronome (true: muted); the bass line is never heard here.
    const ChannelFlags& muteArray() const { return mutes.muteArray(); }

    Q_INVOKABLE void done();
    Q_INVOKABLE void playButtonAction(QObject* sender);
    Q_INVOKABLE void barNumberSelectorAction(QObject* sender);
    void startFillPlayback();
    Q_INVOKABLE void stopFillPlayback();
    void timerUpdate();

    Q_INVOKABLE void muteUnmuteChannels(QObject* sender);
    Q_INVOKABLE void toggleLeftHand(QObject* sender);
    Q_INVOKABLE void toggleLeftFoot(QObject* sender);
    Q_INVOKABLE void toggleRightFoot(QObject* sender);
    Q_INVOKABLE void toggleRightHand(QObject* sender);
    Q_INVOKABLE void toggleMetronome(QObject* sender);

    Q_INVOKABLE void incrementTempo(QObject* sender);
    Q_INVOKABLE void decrementTempo(QObject* sender);
    void incrementTempoButtonPressed();
    void decrementTempoButtonPressed();

    // The eight key commands: Space, Ctrl+=, Ctrl+-, Ctrl+1 … Ctrl+4, Ctrl+6.
    QList<QAction*> keyCommands() const { return screenKeyCommands; }
    Q_INVOKABLE bool canPerformAction(const QByteArray& action) const;
    // Sets the command's title and checked state as a menu shows it.
    void validateCommand(QAction* command) const;

    // PagingScrollViewDelegate: one page per fill.
    QWidget* viewForPage(PagingScrollView* pagingView, int page) override;
    int numberOfPages(PagingScrollView* pagingView) override;
    void pageDidChange(int page) override;

    // State for tests and for the lesson screen.
    int selectedSegment() const;
    int currentPage() const;
    bool isPlaybackTimerRunning() const { return timer != LessonClock::noTimer; }
    QString playButtonSymbol() const { return playSymbol; }
    // The marker of the fill page shown now, if that page is built.
    PlaybackProgressView* currentPageMarker() const;

    // Outlets.
    ImageView* notationImage = nullptr;
    QWidget* barsSegmentedControl = nullptr;
    QLabel* tempoLabel = nullptr;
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

signals:
    // Playback started (true) or stopped (false).
    void playbackStateChanged(bool playing);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void viewDidLoad();
    void setUp();
    void loadNotationImage();
    void applyAppearance();
    void updateTempoLabel();
    void placeMainMarker();
    void setMarkers(double completion);
    void setPlayButtonSymbol(const QString& symbol, qreal pointSize);
    void showPlayButton();
    void reportNoSound(const QString& text);
    void updateCommands();
    QAbstractButton* muteButton(int index) const;
    QAbstractButton* segmentButton(int segment) const;
    bool isPlaying() const;
    // Hands the playback that just ended to reportPracticeSession.
    void finishPracticeSession();

    std::unique_ptr<Ui::FillViewController> ui;
    std::unique_ptr<EventLoopClock> ownClock;
    LessonEngine& engine;
    LessonClock& clock;
    ProgressStore& store;

    PracticeSessionTracker practiceSession;
    MuteSwitches mutes;
    TempoControl tempo;
    QButtonGroup* barsGroup = nullptr;
    LessonClock::TimerId timer = LessonClock::noTimer;
    QString playSymbol;
    QList<QAction*> screenKeyCommands;
    QList<QMetaObject::Connection> traitRegistrations;
    std::unique_ptr<IdleTimer> idleTimer;
};

// Lets lesson screens open the fills player: the lesson library sits below
// this one and asks LessonViewController::fillsPlayerFactory. The program
// calls this once at start-up.
void registerFillsPlayer();

} // namespace quintavo
