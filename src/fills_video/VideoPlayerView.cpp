/*
 * Builds the view as a zero-margin vertical layout around one plain content widget, which
 * contentView hands to the owner to move between containers. It also keeps the pattern and the
 * three request callbacks that configure receives.
 */
#include "fills_video/VideoPlayerView.h"

#include <QVBoxLayout>

namespace quintavo {

VideoPlayerView::VideoPlayerView(QWidget* parent) : QWidget(parent), view(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

VideoPlayerView::~VideoPlayerView() = default;

// Each callback is moved in, replacing whatever an earlier call set; the pattern likewise replaces
// the previous one.
void VideoPlayerView::configure(const Pattern& newPattern, std::function<void(bool)> onFullscreen,
                                std::function<void()> onDrumSet, std::function<void()> onStarted)
{
    pattern = newPattern;
    fullscreenRequested = std::move(onFullscreen);
    drumSetViewRequested = std::move(onDrumSet);
    videoStarted = std::move(onStarted);
}

bool VideoPlayerView::isPlaying() const { return false; }
void VideoPlayerView::togglePlayback() {}
void VideoPlayerView::playVideo() {}
void VideoPlayerView::stopVideo() {}
void VideoPlayerView::switchVideoVariant() {}
void VideoPlayerView::toggleFullscreen() {}
void VideoPlayerView::requestDrumSetView() {}
void VideoPlayerView::updateVariantButton() {}
void VideoPlayerView::hideVariantButton() {}

} // namespace quintavo
