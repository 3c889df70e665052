#include "video/VideoPlayerView.h"

#include "video/VideoFrameView.h"
#include "platform/Console.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/SymbolImages.h"
#include "ui_VideoPlayerView.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoSink>

namespace quintavo {

namespace {

const char* const symbolProperty = "symbolName";
const QString techniqueGenre = QStringLiteral("Technique");

void showSymbol(QToolButton* button, const QString& name, SymbolWeight weight = SymbolWeight::regular) {
    SymbolImages::apply(button, name, {20.0, weight});
    button->setProperty(symbolProperty, name);
}

} // namespace

VideoPlayerView::VideoPlayerView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::VideoPlayerView>()), view(new QWidget(this)) {
    ui->setupUi(view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    showSymbol(ui->playButton, QStringLiteral("play.fill"));
    showSymbol(ui->speedButton, QStringLiteral("hand.point.right.fill"));
    showSymbol(ui->showDrumSetButton, QStringLiteral("music.note"));
    showFullscreenSymbol();
    connect(ui->playButton, &QToolButton::clicked, this, &VideoPlayerView::playButtonPressed);
    connect(ui->speedButton, &QToolButton::clicked, this, &VideoPlayerView::speedButtonPressed);
    connect(ui->fullscreenButton, &QToolButton::clicked, this, &VideoPlayerView::fullscreenButtonPressed);
    connect(ui->showDrumSetButton, &QToolButton::clicked, this, &VideoPlayerView::drumSetButtonPressed);

    // Until a video is loaded the area is as dark as the picture will be.
    view->setAutoFillBackground(true);
    QPalette dark = view->palette();
    dark.setColor(QPalette::Window, Qt::black);
    view->setPalette(dark);
    applyToolbarMaterial();
    connect(&Appearance::shared(), &Appearance::changed, this, &VideoPlayerView::applyToolbarMaterial);
}

VideoPlayerView::~VideoPlayerView() {
    releasePlayer();
    // An owner may have moved the content out (to a full-screen container, or
    // off screen); it is still this view's to delete.
    if (view && view->parentWidget() != this)
        delete view;
}

bool VideoPlayerView::canDecodeVideos() {
    static const bool available = [] {
        // Qt 6.4's GStreamer back end does not list the QuickTime container
        // among the formats it decodes although it plays it; the codecs are
        // what the missing plugins take away.
        QMediaFormat format;
        return format.supportedVideoCodecs(QMediaFormat::Decode).contains(QMediaFormat::VideoCodec::H264) &&
               format.supportedAudioCodecs(QMediaFormat::Decode).contains(QMediaFormat::AudioCodec::AAC);
    }();
    return available;
}

void VideoPlayerView::configure(const Pattern& newPattern, std::function<void(bool)> onFullscreen,
                                std::function<void()> onDrumSet, std::function<void()> onStarted) {
    const TechniqueVideos videos = TechniqueVideos::find(newPattern.fullName());
    if (!videos.normal)
        return;
    if (!canDecodeVideos()) {
        // Without the decoders the view stays empty and inert, exactly as for
        // a lesson without a video; one line says why, once per run.
        static bool reported = false;
        if (!reported)
            consoleLine(std::string_view("❌ Can't play technique videos: no QuickTime H.264/AAC decoder "
                        "(install gstreamer1.0-plugins-good and gstreamer1.0-libav)"));
        reported = true;
        return;
    }
    pattern = newPattern;
    fullscreenRequested = std::move(onFullscreen);
    drumSetViewRequested = std::move(onDrumSet);
    videoStarted = std::move(onStarted);
    setUpPlayer(*videos.firstFor(leftHandedDrummer));
}

void VideoPlayerView::setUpPlayer(const QString& file) {
    // A newly loaded video waits for the play button.
    showSymbol(ui->playButton, QStringLiteral("play.fill"));

    // One player and one picture view serve every video of this view: the
    // GStreamer back end tears a pipeline down slowly, and switching variants
    // keeps the last picture until the new video's first one arrives.
    if (!player) {
        playerLayer = new VideoFrameView(view);
        ui->videoLayout->addWidget(playerLayer, 0, 0);
        player = new QMediaPlayer(this);
        audioOutput = new QAudioOutput(player);
        player->setAudioOutput(audioOutput);
        player->setVideoOutput(playerLayer->videoSink());
        player->setLoops(QMediaPlayer::Infinite);
        connect(player, &QMediaPlayer::errorOccurred, this, &VideoPlayerView::reportPlayerError);
        connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            // Paused at the start once loaded, so the first picture shows.
            // Pausing earlier stalls the back end's loading.
            if (status == QMediaPlayer::LoadedMedia && player->playbackState() == QMediaPlayer::StoppedState)
                player->pause();
        });
    }
    playerItem = QUrl::fromLocalFile(file);
    player->setSource(*playerItem);

    applyToolbarMaterial();
    // The lesson screen offers no drum kit for technique lessons.
    ui->showDrumSetButton->setVisible(!pattern || pattern->genreName != techniqueGenre);
}

void VideoPlayerView::releasePlayer() {
    if (!player)
        return;
    player->disconnect(this);
    player->stop();
    player->setVideoOutput(static_cast<QObject*>(nullptr));
    delete player;
    player = nullptr;
    audioOutput = nullptr;
}

void VideoPlayerView::reportPlayerError() {
    if (!player)
        return;
    const QString name = playerItem ? QFileInfo(playerItem->toLocalFile()).fileName() : QString();
    consoleLine(QStringLiteral("❌ Can't play video %1: %2").arg(name, player->errorString()));
    showSymbol(ui->playButton, QStringLiteral("play.fill"));
}

std::optional<QString> VideoPlayerView::currentVideo() const {
    if (!playerItem || !playerItem->isLocalFile())
        return std::nullopt;
    return playerItem->toLocalFile();
}

QVideoSink* VideoPlayerView::videoSink() const {
    return playerLayer ? playerLayer->videoSink() : nullptr;
}

bool VideoPlayerView::isPlaying() const {
    return player && player->playbackState() == QMediaPlayer::PlayingState;
}

void VideoPlayerView::togglePlayback() {
    if (isPlaying())
        stopVideo();
    else
        playVideo();
}

void VideoPlayerView::playVideo() {
    const QPointer<VideoPlayerView> alive(this);
    if (videoStarted)
        videoStarted();
    if (!alive)
        return;
    if (player)
        player->play();
    showSymbol(ui->playButton, QStringLiteral("stop.fill"));
}

void VideoPlayerView::stopVideo() {
    if (player) {
        player->pause();
        player->setPosition(0);
    }
    showSymbol(ui->playButton, QStringLiteral("play.fill"));
}

void VideoPlayerView::switchVideoVariant() {
    const auto current = currentVideo();
    if (!pattern || !current)
        return;
    const auto next = TechniqueVideos::find(pattern->fullName()).switchedFrom(*current);
    if (!next)
        return;
    stopVideo();
    setUpPlayer(*next);
    updateVariantButton();
}

void VideoPlayerView::updateVariantButton() {
    const auto current = currentVideo();
    if (!pattern || !current)
        return;
    const TechniqueVideos videos = TechniqueVideos::find(pattern->fullName());
    if (!videos.normal)
        return;
    if (const auto symbol = videos.variantSymbol(*current)) {
        showSymbol(ui->speedButton, *symbol);
        ui->speedButton->setVisible(true);
    } else {
        hideVariantButton();
    }
}

void VideoPlayerView::hideVariantButton() {
    ui->speedButton->setVisible(false);
}

void VideoPlayerView::toggleFullscreen() {
    const QPointer<VideoPlayerView> alive(this);
    fullscreen = !fullscreen;
    if (fullscreenRequested)
        fullscreenRequested(fullscreen);
    if (alive)
        showFullscreenSymbol();
}

void VideoPlayerView::setFullscreen(bool value) {
    fullscreen = value;
    showFullscreenSymbol();
}

void VideoPlayerView::showFullscreenSymbol() {
    showSymbol(ui->fullscreenButton,
               fullscreen ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                          : QStringLiteral("arrow.up.left.and.arrow.down.right"),
               SymbolWeight::bold);
}

void VideoPlayerView::requestDrumSetView() {
    const QPointer<VideoPlayerView> alive(this);
    if (fullscreen)
        toggleFullscreen();
    if (alive && drumSetViewRequested)
        drumSetViewRequested();
}

void VideoPlayerView::playButtonPressed() {
    togglePlayback();
}

void VideoPlayerView::speedButtonPressed() {
    switchVideoVariant();
}

void VideoPlayerView::fullscreenButtonPressed() {
    toggleFullscreen();
}

void VideoPlayerView::drumSetButtonPressed() {
    requestDrumSetView();
}

void VideoPlayerView::applyToolbarMaterial() {
    // The bar sits below the picture, never over it: in a small window the
    // video's own notation row runs along its bottom edge. It is as light or
    // dark as the window.
    const bool dark = isDarkAppearance(this);
    ui->toolbar->setStyleSheet(
        dark ? QStringLiteral("QFrame#toolbar { background-color: rgba(30, 30, 30, 200); "
                              "border-top: 1px solid rgba(255, 255, 255, 40); }")
             : QStringLiteral("QFrame#toolbar { background-color: rgba(248, 248, 248, 210); "
                              "border-top: 1px solid rgba(0, 0, 0, 40); }"));
}

QWidget* VideoPlayerView::toolbar() const {
    return ui->toolbar;
}

QToolButton* VideoPlayerView::playButton() const {
    return ui->playButton;
}

QToolButton* VideoPlayerView::speedButton() const {
    return ui->speedButton;
}

QToolButton* VideoPlayerView::fullscreenButton() const {
    return ui->fullscreenButton;
}

QToolButton* VideoPlayerView::showDrumSetButton() const {
    return ui->showDrumSetButton;
}

QString VideoPlayerView::symbolName(const QToolButton* button) {
    return button ? button->property(symbolProperty).toString() : QString();
}

} // namespace quintavo
