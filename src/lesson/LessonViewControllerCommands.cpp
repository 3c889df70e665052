// The lesson screen's commands and navigation: navigation bar buttons,
// favourite and completion, info panel, fills, next and previous, and the
// switch between the technique video and the kit. For now it holds what the
// player needs: the video player in its container and the choice between
// video and kit.
#include "LessonViewController.h"

#include "fills_video/VideoPlayerView.h"
#include "platform/Bundle.h"
#include "progress/ProgressStore.h"

#include <QLayout>
#include <QToolButton>

namespace quintavo {

void LessonViewController::updateNavigationBarButtons() {}

void LessonViewController::setUpVideoPlayer() {
    if (videoPlayerView) {
        videoPlayerView->contentView()->setParent(nullptr);
        videoPlayerView->deleteLater();
    }
    auto* player = new VideoPlayerView(videoContainerView);
    player->setGeometry(videoContainerView->rect());
    QPointer<LessonViewController> self(this);
    player->configure(
        pattern, [self](bool fullScreen) { if (self) self->setVideoFullScreen(fullScreen); },
        [self] { if (self) self->showDrumSet(); },
        [self] { if (self) self->stopPlayback(); });
    if (videoContainerView->layout() == nullptr) {
        auto* layout = new QVBoxLayout(videoContainerView);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    videoContainerView->layout()->addWidget(player);
    player->raise();
    videoPlayerView = player;
    const bool showVideo = pattern.genreName == QLatin1String("Technique") || !store.showDrumSetView();
    videoContainerView->setVisible(showVideo);
    showVideoButton->setVisible(!showVideo && Bundle::pathForResource(pattern.fullName(), QStringLiteral("mov")));
    if (!Bundle::pathForResource(pattern.fullName(), QStringLiteral("mov")) &&
        !Bundle::pathForResource(pattern.fullName() + QStringLiteral("-left"), QStringLiteral("mov")))
        player->hideVariantButton();
    player->updateVariantButton();
}

void LessonViewController::showVideoPlayer(QObject*) {
    store.setShowDrumSetView(false);
    videoContainerView->show();
    showVideoButton->hide();
}

void LessonViewController::showDrumSet() {
    if (pattern.genreName == QLatin1String("Technique"))
        return;
    if (videoPlayerView && videoPlayerView->isPlaying())
        videoPlayerView->stopVideo();
    store.setShowDrumSetView(true);
    videoContainerView->hide();
    showVideoButton->setVisible(Bundle::pathForResource(pattern.fullName(), QStringLiteral("mov")).has_value());
}

void LessonViewController::setVideoFullScreen(bool fullScreen) {
    isVideoFullScreen = fullScreen;
}

QList<QAction*> LessonViewController::viewKeyCommands(QObject*, QWidget*) {
    return {};
}

QList<QAction*> LessonViewController::patternKeyCommands(QObject*, QWidget*) {
    return {};
}

} // namespace quintavo
