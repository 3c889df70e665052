#pragma once

#include "catalogue/Pattern.h"

#include <QObject>
#include <QPointer>

class QAction;
class QToolButton;
class QWidget;

namespace quintavo {

class ProgressStore;
class VideoPlayerView;

// The lesson's technique video beside the drawn kit: which of the two shows
// (the user's choice, kept in the store; technique lessons always show the
// video), the fades between them, the button back to the video, and the
// video's move to and from full screen behind a black curtain. Escape
// leaves full screen, as the video's own button does.
class LessonVideoPane : public QObject {
    Q_OBJECT
public:
    struct Views {
        QWidget* container = nullptr;           // where the video stands beside the kit
        QWidget* fullScreenContainer = nullptr; // covering the whole lesson
        QWidget* curtain = nullptr;             // hides the move
        QToolButton* showVideoButton = nullptr; // back to the video while the kit shows
    };

    LessonVideoPane(const Views& views, ProgressStore& store, QWidget* screen);

    // A new video player for the pattern, in the place the user chose; a
    // left-handed drummer's opens with the "-left" video.
    void setUp(const Pattern& pattern, bool leftHandedDrummer = false);
    // Whether the lesson has a video to show beside its kit.
    bool hasVideo() const { return videoAvailable; }
    void showVideo();
    void showKit();
    void toggle();
    void setFullScreen(bool fullScreen);
    bool isFullScreen() const { return fullScreen; }
    VideoPlayerView* player() const { return video; }
    // Stops the video if it plays.
    void stopVideo();

signals:
    void fullScreenChanged(bool fullScreen);
    // Which of video and kit shows changed.
    void shownChanged();
    // The video's own controls asked to stop the lesson's playback.
    void stopRequested();

private:
    void updateShowVideoButton();
    void moveVideo(bool toFullScreen);
    bool isTechnique() const;

    Views views;
    ProgressStore& store;
    Pattern pattern;
    QPointer<VideoPlayerView> video;
    QAction* leaveFullScreen = nullptr;
    bool fullScreen = false;
    bool videoAvailable = false;
    Qt::WindowStates windowStateBefore;
};

} // namespace quintavo
