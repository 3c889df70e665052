#pragma once

#include "catalogue/Pattern.h"
#include "video/TechniqueVideos.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAudioOutput;
class QMediaPlayer;
class QToolButton;
class QVideoSink;

namespace Ui {
class VideoPlayerView;
}

namespace quintavo {

class VideoFrameView;

// A technique lesson's video, looping without end, with a small toolbar:
// play/stop, the variant (left-handed or slow) button, full screen and a
// button that asks for the drum kit instead. The owner decides what full
// screen and the kit mean; this view only plays and reports requests.
// Main thread only; Qt Multimedia decodes on its own threads.
class VideoPlayerView : public QWidget {
    Q_OBJECT

public:
    explicit VideoPlayerView(QWidget* parent = nullptr);
    ~VideoPlayerView() override;

    // Does nothing when the pattern has no normal video; otherwise keeps the
    // pattern and the callbacks and loads the normal video, stopped.
    // A left-handed drummer's lessons open with their "-left" video.
    void setLeftHandedDrummer(bool leftHanded) { leftHandedDrummer = leftHanded; }
    void configure(const Pattern& pattern, std::function<void(bool)> fullscreenRequested,
                   std::function<void()> drumSetViewRequested, std::function<void()> videoStarted);

    bool isPlaying() const;
    void togglePlayback();
    void playVideo();
    // Pauses and rewinds: the video always restarts from the beginning.
    void stopVideo();
    void switchVideoVariant();
    void toggleFullscreen();
    void requestDrumSetView();
    void updateVariantButton();
    void hideVariantButton();

    bool isFullscreen() const { return fullscreen; }
    // The owner's word on full screen; the button's icon follows it.
    void setFullscreen(bool value);

    // The content that fills the view (video output and toolbar); the owner
    // moves it between its normal and full-screen containers.
    // The content goes with this view even when it stands elsewhere.
    QWidget* contentView() const { return view; }

    // The file now loaded, if any.
    std::optional<QString> currentVideo() const;
    // The player and the sink its pictures go to; empty until a video is loaded.
    QMediaPlayer* mediaPlayer() const { return player; }
    QVideoSink* videoSink() const;

    QWidget* toolbar() const;
    QToolButton* playButton() const;
    QToolButton* speedButton() const;
    QToolButton* fullscreenButton() const;
    QToolButton* showDrumSetButton() const;
    // The name of the symbol a toolbar button shows ("play.fill" …).
    static QString symbolName(const QToolButton* button);

    // Whether this machine can decode the shipped videos' H.264 pictures and
    // AAC sound; asked once per process.
    static bool canDecodeVideos();

private slots:
    void playButtonPressed();
    void speedButtonPressed();
    void fullscreenButtonPressed();
    void drumSetButtonPressed();

private:
    bool leftHandedDrummer = false;
    void setUpPlayer(const QString& file);
    void releasePlayer();
    void showFullscreenSymbol();
    void applyToolbarMaterial();
    void reportPlayerError();

    std::unique_ptr<Ui::VideoPlayerView> ui;
    QPointer<QWidget> view;
    bool fullscreen = false;
    std::optional<Pattern> pattern;
    std::function<void(bool)> fullscreenRequested;
    std::function<void()> drumSetViewRequested;
    std::function<void()> videoStarted;
    QMediaPlayer* player = nullptr;
    QAudioOutput* audioOutput = nullptr;
    std::optional<QUrl> playerItem;
    QPointer<VideoFrameView> playerLayer;
};

} // namespace quintavo
