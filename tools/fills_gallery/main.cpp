// Writes PNGs of the fills player (its marker on the fill page, as during the
// fill bar) and of the lesson screen with its info panel open, in light and
// dark at 1280 × 800 and 800 × 600, for review.
#include "GallerySupport.h"
#include "catalogue/DataStore.h"
#include "fills/FillViewController.h"
#include "practice/LessonEngine.h"
#include "lesson/LessonViewController.h"
#include "platform/KeyValueStore.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationStack.h"
#include "progress/ProgressStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

using namespace quintavo;

// Plays nothing and always stands in the middle of the second unit of the
// cycle: with a two-bar cycle, halfway through the fill.
class StandingEngine : public LessonEngine {
public:
    qint64 position = 0;
    std::optional<QString> writeSong(const QByteArray&) override { return QStringLiteral("/nonexistent"); }
    bool play(const QString&, const ChannelFlags&) override { return playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    void setChannelMuted(bool, int) override {}
    void setTempo(int) override {}
    qint64 positionMilliseconds() const override { return position; }
    qint64 lengthMilliseconds() const override { return 1'800'000; }
    void setMidiEventHandler(std::function<void(Limb, int)>) override {}

private:
    bool playing = false;
};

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: quintavo-fills-gallery <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "Couldn't create %s\n", argv[1]);
        return 1;
    }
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
    for (const bool dark : {false, true}) {
        QApplication::setPalette(gallery::palette(dark));
        Appearance::shared().force(dark);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize window : {QSize(1280, 800), QSize(800, 600)}) {
            const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());

            StandingEngine engine;
            auto* fills = new FillViewController({&engine, nullptr, &store});
            fills->pattern = *pattern;
            fills->setUserTempo(pattern->tempo);
            NavigationStack sheet(fills);
            sheet.resize(fills->preferredContentSize().boundedTo(window - QSize(40, 40)) +
                         QSize(0, NavigationBar::barHeight));
            sheet.show();
            gallery::runFor(300);
            const qint64 beat = 60000 / pattern->tempo;
            engine.position = beat * pattern->beatsPerBar() * 5 / 2; // count-in, groove, half the fill
            fills->playButtonAction(nullptr);
            engine.position = beat * pattern->beatsPerBar() * 5 / 2;
            gallery::runFor(300);
            written &= gallery::save(sheet.grab().toImage(), folder.filePath(QStringLiteral("fills-%1-%2.png").arg(look, size)));
            fills->stopFillPlayback();

            auto* lesson = new LessonViewController({&engine, nullptr, &store});
            lesson->pattern = *pattern;
            NavigationStack main(lesson);
            main.resize(window);
            main.show();
            gallery::runFor(300);
            lesson->showInfoPanel(lesson->infoButton);
            gallery::runFor(600);
            QImage picture = main.grab().toImage();
            if (Screen* panel = lesson->presentedScreen()) {
                QPainter painter(&picture);
                const QPoint at = main.mapFromGlobal(panel->window()->mapToGlobal(QPoint(0, 0)));
                painter.drawPixmap(at, panel->window()->grab());
            }
            written &= gallery::save(picture, folder.filePath(QStringLiteral("lesson-info-%1-%2.png").arg(look, size)));
            lesson->dismiss(false);
            gallery::runFor(300);
        }
    }
    return written ? 0 : 1;
}
