// Writes PNGs of the fills player (its marker on the fill page, as during the
// fill bar) and of the lesson screen with its info panel open, in light and
// dark at 1280 × 800 and 800 × 600, for review.
#include "GallerySupport.h"
#include "SilentSession.h"
#include "catalogue/DataStore.h"
#include "fills/FillViewController.h"
#include "lesson/LessonViewController.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/ProgressStore.h"
#include "sound/PlaybackEngine.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>

#include <cstdio>

namespace {

using namespace quintavo;

// Plays nothing; the gallery sets where the music stands.
class StandingEngine final : public PlaybackEngine {
public:
    // Each play returns a new silent session and keeps only a weak reference to it, so the gallery
    // can reach the session the controller is using without owning it.
    Result<std::shared_ptr<PlaybackSession>, PlayFailure> play(const QString&, const ChannelFlags&,
                                                                 const AudioDriverSelection*) override {
        auto made = std::make_shared<SilentSession>();
        session = made;
        return std::shared_ptr<PlaybackSession>(std::move(made));
    }
    EngineState state() const override { return EngineState::idle; }
    std::weak_ptr<SilentSession> session;
};

// The first pattern, in catalogue order, with at least two fills and one bar; the pointer points
// into the shared DataStore.
const Pattern* grooveWithFills() {
    for (const Genre& genre : DataStore::shared().genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (pattern.fills && pattern.fills->size() > 1 && pattern.bars == 1)
                    return &pattern;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // QApplication has already taken its own options out of argc and argv, so only the output
    // folder should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: quintavo-fills-gallery <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "Couldn't create %s\n", argv[1]);
        return 1;
    }
    // Settings are stored in a temporary folder that is removed when settingsFolder goes out of
    // scope.
    QTemporaryDir settingsFolder;
    KeyValueStore settings(settingsFolder.filePath(QStringLiteral("settings.json")));
    ProgressStore store(settings, DataStore::shared());
    store.registerDefaultSettings();
    const Pattern* pattern = grooveWithFills();
    if (pattern == nullptr) {
        std::fprintf(stderr, "The catalogue has no one-bar groove with fills\n");
        return 1;
    }

    bool written = true;
    // Two looks times two window sizes give four rounds, each writing one fills picture and one
    // lesson picture.
    for (const bool dark : {false, true}) {
        QApplication::setPalette(gallery::palette(dark));
        Appearance::shared().force(dark);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize window : {QSize(1280, 800), QSize(800, 600)}) {
            const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());

            // Each round gets a fresh engine and services, so no session carries over from the
            // round before.
            StandingEngine engine;
            PracticeServices services;
            services.engine = &engine;
            services.store = &store;
            // The engine ignores the path it is given, so the song needs no real file.
            services.writeSong = [](const QByteArray&) { return std::optional<QString>(QStringLiteral("/nonexistent")); };
            auto* fills = new FillViewController(services);
            fills->pattern = *pattern;
            fills->setUserTempo(pattern->tempo);
            NavigationStack sheet(fills);
            // The sheet takes the controller's preferred size, capped 40 points short of the
            // window each way, plus the navigation bar's height.
            sheet.resize(fills->preferredContentSize().boundedTo(window - QSize(40, 40)) +
                         QSize(0, NavigationBar::barHeight));
            sheet.show();
            gallery::runFor(300);
            // With a two-bar cycle: the groove, then halfway through the fill.
            fills->playButtonAction();
            // Milliseconds per pass = 60000 × beats per bar × bars / tempo; four beats at 120 give
            // 2000 ms.
            const std::chrono::milliseconds unit(60000 * pattern->beatsPerBar() * pattern->bars / pattern->tempo);
            if (auto playing = engine.session.lock()) {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                // The hit is reported as heard with a stream start one and a half passes ago, 3000
                // ms for four beats at 120.
                const qint64 passBegan = std::chrono::duration_cast<std::chrono::nanoseconds>(now - unit * 3 / 2).count();
                playing->hear(Limb::leftFoot, 24, passBegan);
            }
            gallery::runFor(300);
            // Using &= means one failed save fails the exit code, while the remaining pictures are
            // still attempted.
            written &= gallery::save(sheet.grab().toImage(), folder.filePath(QStringLiteral("fills-%1-%2.png").arg(look, size)));
            fills->stopFillPlayback();

            auto* lesson = new LessonViewController(services);
            lesson->pattern = *pattern;
            NavigationStack main(lesson);
            main.resize(window);
            main.show();
            gallery::runFor(300);
            lesson->showInfoPanel(lesson->infoButton);
            gallery::runFor(600);
            QImage picture = main.grab().toImage();
            // The info panel is a window of its own that main's grab leaves out, so it is painted
            // onto the picture at its offset from main.
            if (Screen* panel = lesson->presentedScreen()) {
                QPainter painter(&picture);
                const QPoint at = main.mapFromGlobal(panel->window()->mapToGlobal(QPoint(0, 0)));
                painter.drawPixmap(at, panel->window()->grab());
            }
            written &= gallery::save(picture, folder.filePath(QStringLiteral("lesson-info-%1-%2.png").arg(look, size)));
            // Dismissing and letting the loop run leaves the screens settled before the next round
            // begins.
            lesson->dismiss(false);
            gallery::runFor(300);
        }
    }
    return written ? 0 : 1;
}
