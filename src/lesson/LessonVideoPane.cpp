/*
 * Switches a lesson between its video player and the drawn kit, keeps that choice in the progress
 * store, and moves the player into and out of full screen. Each pattern gets a fresh
 * VideoPlayerView in the container, and its callbacks reach the pane only through a QPointer.
 * Showing and hiding go through opacity fades on a lasting QGraphicsOpacityEffect. The full-screen
 * move happens behind a black curtain that fades in, waits for the move and fades out. The Escape
 * action, added to the screen, is enabled only while full screen.
 */
#include "LessonVideoPane.h"

#include "platform/Bundle.h"
#include "progress/ProgressStore.h"
#include "video/VideoPlayerView.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace quintavo {

namespace {

constexpr int fadeMilliseconds = 300;
constexpr int fullScreenFadeMilliseconds = 150;

QGraphicsOpacityEffect* opacityEffect(QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(widget);
        // A new effect starts at the widget's current visibility, so the first fade starts from
        // what is on screen.
        effect->setOpacity(widget->isVisible() ? 1.0 : 0.0);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

// Animates the widget's opacity to `alpha` and runs `done` at the end. The
// opacity effect stays on the widget between fades.
void fade(QWidget* widget, qreal alpha, int milliseconds, std::function<void()> done) {
    // The widget parents the animation and is the context of the finished connection, so neither
    // outlives it.
    auto* animation = new QPropertyAnimation(opacityEffect(widget), "opacity", widget);
    animation->setDuration(milliseconds);
    animation->setEndValue(alpha);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [done = std::move(done)] {
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void fillWithoutMargins(QWidget* widget) {
    // A layout is made only on the first call; later calls reuse it, so each container keeps one
    // zero-margin layout.
    if (widget->layout() == nullptr) {
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
    }
}

} // namespace

LessonVideoPane::LessonVideoPane(const Views& views, ProgressStore& store, QWidget* screen)
    : QObject(screen), views(views), store(store) {
    QPalette black = views.curtain->palette();
    black.setColor(QPalette::Window, Qt::black);
    for (QWidget* widget : {views.curtain, views.fullScreenContainer}) {
        widget->setAutoFillBackground(true);
        widget->setPalette(black);
        widget->hide();
    }
    // The curtain covers the screen during the move but lets clicks pass through.
    views.curtain->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(views.showVideoButton, &QToolButton::clicked, this, &LessonVideoPane::showVideo);

    leaveFullScreen = new QAction(tr("Exit Full Screen"), this);
    leaveFullScreen->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape acts only while focus is inside the screen the action is added to.
    leaveFullScreen->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    leaveFullScreen->setEnabled(false);
    connect(leaveFullScreen, &QAction::triggered, this, [this] {
        if (fullScreen)
            setFullScreen(false);
    });
    screen->addAction(leaveFullScreen);
}

bool LessonVideoPane::isTechnique() const {
    return pattern.genreName == QLatin1String("Technique");
}

void LessonVideoPane::setUp(const Pattern& shown, bool leftHandedDrummer) {
    pattern = shown;
    if (video) {
        // The old player is detached at once, so the new one is alone in the container, and it is
        // deleted once control returns to the event loop.
        video->setParent(nullptr);
        video->deleteLater();
    }
    auto* player = new VideoPlayerView(views.container);
    player->setGeometry(views.container->rect());
    player->setLeftHandedDrummer(leftHandedDrummer);
    // The player may call back after the pane is gone, so each callback checks the pointer first.
    QPointer<LessonVideoPane> self(this);
    player->configure(
        pattern,
        [self](bool toFullScreen) {
            if (self)
                self->setFullScreen(toFullScreen);
        },
        [self] {
            if (self)
                self->showKit();
        },
        [self] {
            if (self)
                emit self->stopRequested();
        });
    fillWithoutMargins(views.container);
    views.container->layout()->addWidget(player);
    player->raise();
    video = player;

    // Only the plain video counts as available; the variant button stays when either the plain
    // file or the "-left" file exists.
    videoAvailable = Bundle::pathForResource(pattern.fullName(), QStringLiteral("mov")).has_value();
    // A lesson without a video never shows the empty video box.
    const bool showVideo = isTechnique() || (videoAvailable && !store.showDrumSetView());
    // The opacity is set together with visibility, so a later fade starts from the state that is
    // shown.
    opacityEffect(views.container)->setOpacity(showVideo ? 1.0 : 0.0);
    views.container->setVisible(showVideo);
    updateShowVideoButton();
    if (!Bundle::pathForResource(pattern.fullName(), QStringLiteral("mov")) &&
        !Bundle::pathForResource(pattern.fullName() + QStringLiteral("-left"), QStringLiteral("mov")))
        player->hideVariantButton();
    player->updateVariantButton();
}

void LessonVideoPane::updateShowVideoButton() {
    // The way back to the video while the kit shows, for lessons that have one.
    views.showVideoButton->setVisible(store.showDrumSetView() && !isTechnique() && videoAvailable);
}

void LessonVideoPane::showVideo() {
    // With nothing to show, the store keeps the kit choice and the button stays as it was.
    if (!isTechnique() && !videoAvailable)
        return;
    store.setShowDrumSetView(false);
    updateShowVideoButton();
    // Shown before the fade so the rising opacity can be seen, and shown again at the end in case
    // a hide from an earlier fade-out ran in between.
    views.container->show();
    QPointer<QWidget> container(views.container);
    fade(views.container, 1.0, fadeMilliseconds, [container] {
        if (container)
            container->show();
    });
    emit shownChanged();
}

void LessonVideoPane::showKit() {
    // Technique lessons never leave the video.
    if (isTechnique())
        return;
    // The video stops before it fades out.
    stopVideo();
    store.setShowDrumSetView(true);
    updateShowVideoButton();
    QPointer<QWidget> container(views.container);
    fade(views.container, 0.0, fadeMilliseconds, [container] {
        if (container)
            container->hide();
    });
    emit shownChanged();
}

void LessonVideoPane::toggle() {
    // The store's flag is true while the kit shows, so toggling then brings the video back.
    if (store.showDrumSetView())
        showVideo();
    else
        showKit();
}

void LessonVideoPane::stopVideo() {
    if (video && video->isPlaying())
        video->stopVideo();
}

void LessonVideoPane::setFullScreen(bool toFullScreen) {
    // A repeated request is ignored, which also keeps the saved window state from being
    // overwritten by a full-screen one.
    if (toFullScreen == fullScreen)
        return;
    fullScreen = toFullScreen;
    // Full screen is the whole screen: the window goes full screen with the
    // video alone in it, and comes back as it was.
    if (QWidget* window = views.fullScreenContainer->window(); window->isWindow()) {
        if (toFullScreen) {
            // The state before is saved, so leaving full screen restores a maximised window as
            // maximised.
            windowStateBefore = window->windowState();
            window->setWindowState(windowStateBefore | Qt::WindowFullScreen);
        } else {
            window->setWindowState(windowStateBefore);
        }
    }
    leaveFullScreen->setEnabled(toFullScreen);
    if (video)
        video->setFullscreen(toFullScreen);
    // Sent before the move; the player itself moves 150 ms later, under the curtain.
    emit fullScreenChanged(toFullScreen);
    views.curtain->show();
    views.curtain->raise();
    QPointer<LessonVideoPane> self(this);
    // The curtain fades in for 150 ms, the player moves while it is opaque, then the curtain fades
    // out for 150 ms and hides, 300 ms in all. Each step checks that the pane still exists.
    fade(views.curtain, 1.0, fullScreenFadeMilliseconds, [self, toFullScreen] {
        if (!self)
            return;
        self->moveVideo(toFullScreen);
        fade(self->views.curtain, 0.0, fullScreenFadeMilliseconds, [self] {
            if (self)
                self->views.curtain->hide();
        });
    });
}

void LessonVideoPane::moveVideo(bool toFullScreen) {
    if (!video)
        return;
    // The whole player moves: its picture and its toolbar.
    QWidget* target = toFullScreen ? views.fullScreenContainer : views.container;
    // The full-screen container is visible only while it holds the player.
    views.fullScreenContainer->setHidden(!toFullScreen);
    if (toFullScreen)
        views.fullScreenContainer->raise();
    fillWithoutMargins(target);
    // addWidget takes the player into the target's layout, out of the other container.
    target->layout()->addWidget(video);
    // The geometry is set at once, without waiting for the layout's next pass.
    video->setGeometry(target->rect());
    video->show();
    video->raise();
}

} // namespace quintavo
