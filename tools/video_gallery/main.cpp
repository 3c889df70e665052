// Writes PNGs of the technique video player (playing a given .mov), the
// paging view between two pages with its neighbours showing, and the details
// panel, in light and dark at 1280 × 800 and 800 × 600.
#include "GallerySupport.h"
#include "lesson/DetailsViewController.h"
#include "fills/PagingScrollView.h"
#include "video/VideoPlayerView.h"
#include "platform/Bundle.h"
#include "platform/widgets/Appearance.h"
#include "platform/widgets/NavigationStack.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>

namespace {

using namespace quintavo;

// Four coloured labels, "Fill 1" to "Fill 4". Their hue moves 70 degrees per page (0, 70, 140,
// 210), and each label is sized to the view's page frame so it fills its slot.
class Pages : public PagingScrollViewDelegate {
public:
    QWidget* viewForPage(PagingScrollView* view, int index) override {
        auto* page = new QLabel(QStringLiteral("Fill %1").arg(index + 1));
        page->setAlignment(Qt::AlignCenter);
        page->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 40px;")
                                .arg(QColor::fromHsv(index * 70, 160, 190).name()));
        page->setGeometry(QRect(QPoint(0, 0), view->pageFrame().size()));
        return page;
    }
    int numberOfPages(PagingScrollView*) override { return 4; }
    void pageDidChange(int) override {}
};

// Grabs the widget as it is drawn at that moment. The result is whatever gallery::save reports,
// and callers fold it into ok.
bool save(QWidget& widget, const QString& path) {
    return gallery::save(widget.grab().toImage(), path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Exactly two arguments are taken, the output folder and the movie. The Fusion style is set
    // before this check.
    if (argc != 3) {
        std::fprintf(stderr, "usage: quintavo-video-gallery <output folder> <video.mov>\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    // An existing folder is reused; otherwise the folder and any missing parents are created.
    if (!output.exists() && !QDir().mkpath(output.path())) {
        std::fprintf(stderr, "Couldn't create %s\n", argv[1]);
        return 1;
    }
    // The video is offered under a lesson's name with a left-handed variant.
    QTemporaryDir resources;
    // A temporary folder stands in for the resources: the icon font is linked from the shipped
    // folder, and the given movie is copied under a normal name and a "-left" name.
    // QUINTAVO_RESOURCE_DIR then points the views there. The folder is deleted when resources goes
    // out of scope at the end of main.
    const QString shipped = Bundle::resourceDirectory();
    QFile::link(QDir(shipped).filePath(QStringLiteral("MaterialIcons-Regular.ttf")),
                QDir(resources.path()).filePath(QStringLiteral("MaterialIcons-Regular.ttf")));
    for (const char* name : {"Basics-Grip.mov", "Basics-Grip-left.mov"})
        QFile::copy(QString::fromLocal8Bit(argv[2]), QDir(resources.path()).filePath(QString::fromLatin1(name)));
    qputenv("QUINTAVO_RESOURCE_DIR", resources.path().toUtf8());

    Pattern lesson;
    lesson.identifier = QStringLiteral("01Grip");
    lesson.genreName = QStringLiteral("Rudiments");
    lesson.subGenreIdentifier = QStringLiteral("01Basics");

    // ok gathers every save's result, so one failed picture doesn't stop the rest, and the exit
    // status is 1 if any save failed.
    bool ok = true;
    // Each pass sets the palette and forces the appearance before any widget is built, so all
    // pictures of that look share them.
    for (const bool dark : {false, true}) {
        QApplication::setPalette(gallery::palette(dark));
        Appearance::shared().force(dark);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
            const QString suffix = QStringLiteral("-%1-%2x%3.png").arg(look).arg(size.width()).arg(size.height());

            // A new player for each size is configured, given time, then played and given time
            // again before the grab. It is stopped before it is destroyed.
            VideoPlayerView player;
            player.resize(size);
            player.show();
            player.configure(lesson, {}, {}, {});
            player.updateVariantButton();
            gallery::runFor(1500);
            player.playVideo();
            gallery::runFor(1500);
            ok &= save(player, output.filePath(QStringLiteral("video-player") + suffix));
            player.stopVideo();

            QWidget frame;
            // The paging view gets half the window's height.
            frame.resize(size.width(), size.height() / 2);
            auto* layout = new QVBoxLayout(&frame);
            auto* paging = new PagingScrollView;
            Pages pages;
            paging->setDelegate(&pages);
            layout->addWidget(paging);
            frame.show();
            // Neighbours peek by a twelfth of the width: with integer division that is 106 px at
            // 1280 and 66 px at 800. Pages are laid out before the offset is set.
            paging->setNeighbourPeek(size.width() / 12);
            paging->layoutPages();
            // An offset of 1.3 page widths leaves the view between two pages instead of resting on
            // one.
            paging->setContentOffset(paging->pageFrame().width() * 1.3);
            ok &= save(frame, output.filePath(QStringLiteral("paging") + suffix));
        }
        // The details panel is built once per look, not per size, so its picture's name carries
        // only the look.
        auto* panel = new DetailsViewController;
        panel->setPatternName(QStringLiteral("Paradiddle-Diddle"));
        panel->setDetails(QStringLiteral(
            "- Typical Tempo: 92=- Time Signature: 4/4=Details:=Play RLRRLL with the accent on the first "
            "stroke. Keep the diddles even and low; the accent is a full stroke, the rest are taps.=Start "
            "slowly with a metronome and raise the tempo only when every stroke is even."));
        NavigationStack stack(panel);
        // The stack gets the panel's preferred size plus 44 pixels of height.
        stack.resize(panel->preferredContentSize() + QSize(0, 44));
        stack.show();
        gallery::runFor(400);
        ok &= save(stack, output.filePath(QStringLiteral("details-%1.png").arg(look)));
    }
    return ok ? 0 : 1;
}
