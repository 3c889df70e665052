#pragma once

#include "catalogue/Pattern.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace quintavo {

// A technique lesson's video, looping without end, with a small toolbar:
// play/stop, the variant (left-handed or slow) button, full screen and a
// button that asks for the drum kit instead. The owner decides what full
// screen and the kit mean; this view only plays and reports requests.
// Main thread only.
class VideoPlayerView : public QWidget {
    Q_OBJECT

public:
    explicit VideoPlayerView(QWidget* parent = nullptr);
    ~VideoPlayerView() override;

    // Does nothing when the pattern has no normal video; otherwise keeps the
    // pattern and the callbacks and loads the normal video, stopped.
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
    void setFullscreen(bool value) { fullscreen = value; }

    // The content that fills the view (video output and toolbar); the owner
    // moves it between its normal and full-screen containers.
    QWidget* contentView() const { return view; }

private:
    QWidget* view = nullptr;
    bool fullscreen = false;
    std::optional<Pattern> pattern;
    std::function<void(bool)> fullscreenRequested;
    std::function<void()> drumSetViewRequested;
    std::function<void()> videoStarted;
};

} // namespace quintavo
