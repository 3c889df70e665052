// What the window repaints while a lesson plays: the marker's steps and the
// kit's hits must repaint their own few pixels, not the screens, containers
// and the window behind them, and what they leave on the screen must be what
// a full repaint would show.
#include "ShellFixture.h"

#include "shell/LessonScreens.h"
#include "shell/MainWindow.h"
#include "shell/SceneDelegate.h"

#include "drumkit/DrumSetView.h"
#include "lesson/ImageView.h"
#include "lesson/PlaybackProgressView.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>

#include <map>

namespace quintavo {
namespace {

// Counts paint events per widget, and the area each was asked to repaint.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    std::map<QWidget*, QRegion> painted;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(watched))
                painted[widget] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QStringList namesOf(const std::map<QWidget*, QRegion>& painted) {
    QStringList names;
    for (const auto& [widget, region] : painted)
        names << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') + widget->objectName();
    return names;
}

// The colour that the view's nearest painting ancestor fills behind it.
QColor backgroundBehind(const QWidget* view) {
    const QWidget* ancestor = view->parentWidget();
    while (ancestor != nullptr && !ancestor->autoFillBackground() && !ancestor->isWindow())
        ancestor = ancestor->parentWidget();
    return ancestor->palette().color(ancestor->backgroundRole());
}

class Repaint : public ShellFixture {
protected:
    void SetUp() override {
        scene = std::make_unique<SceneDelegate>(context, LayoutIdiom::automatic);
        store.remove(QStringLiteral("windowGeometry"));
        window = scene->setUp(false, QSize(1280, 800));
        window->show();
        settle();
        scheduler.runAll();
        settle();
        notation = window->findChild<ImageView*>(QStringLiteral("notationImage"));
        marker = window->findChild<PlaybackProgressView*>(QStringLiteral("playbackProgressView"));
        kit = window->findChild<DrumSetView*>(QStringLiteral("drumSetView"));
        ASSERT_NE(notation, nullptr);
        ASSERT_NE(marker, nullptr);
        ASSERT_NE(kit, nullptr);
        ASSERT_FALSE(notation->image().isNull()) << "the first lesson has its notation";
    }

    // What the window shows now, as the screen holds it.
    QImage shown(const QWidget* view) const {
        const QPoint origin = view->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), origin.x(), origin.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    static QImage repaintedWhole(QWidget* view) { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<SceneDelegate> scene;
    QWidget* window = nullptr;
    ImageView* notation = nullptr;
    PlaybackProgressView* marker = nullptr;
    DrumSetView* kit = nullptr;
};

TEST_F(Repaint, AMarkerStepRepaintsTheNotationAndTheMarkerOnly) {
    marker->setBarCycleCompletion(0.0);
    settle();
    for (const double place : {0.01, 0.02, 0.5, 0.51, 0.99}) {
        PaintCounter counter;
        marker->setBarCycleCompletion(place);
        settle();
        EXPECT_LE(counter.painted.size(), 2u) << place << ": " << namesOf(counter.painted).join(u' ').toStdString();
        EXPECT_EQ(counter.painted.count(marker), 1u) << place;
        for (const auto& [widget, region] : counter.painted)
            EXPECT_LE(region.boundingRect().width(), marker->width() / 2)
                << "only the marker's old and new places, not the whole notation";
    }
    // Steps leave the notation as a full repaint draws it: no marker trail.
    EXPECT_EQ(shown(notation), repaintedWhole(notation));
}

TEST_F(Repaint, AHitRepaintsThePiecesOfTheKitThatChange) {
    settle();
    const double kitArea = kit->width() * kit->height();
    for (const auto& [limb, note] : {std::pair{Limb::rightHand, 42}, std::pair{Limb::leftHand, 38},
                                     std::pair{Limb::rightFoot, 36}, std::pair{Limb::leftFoot, 44}}) {
        PaintCounter counter;
        kit->showHit(limb, note, QStringLiteral("Rock"));
        settle();
        ASSERT_EQ(counter.painted.size(), 1u) << namesOf(counter.painted).join(u' ').toStdString();
        ASSERT_EQ(counter.painted.count(kit), 1u);
        // The pieces' own rectangles, never the whole kit; the pedal's reach
        // from the foot up to the cymbals it closes is the largest.
        double repaintedArea = 0;
        for (const QRect& piece : counter.painted[kit])
            repaintedArea += double(piece.width()) * piece.height();
        EXPECT_LT(repaintedArea, kitArea * 0.6) << "note " << note;
        EXPECT_EQ(shown(kit), repaintedWhole(kit)) << "note " << note << " lit";
    }
    // Once every light has gone out, nothing of them stays on the screen.
    ASSERT_TRUE(waitFor([&] {
        DrumSetFlags pedal;
        pedal.hiHatFoot = kit->animator().flags().hiHatFoot;
        return kit->animator().flags() == pedal;
    }));
    settle();
    EXPECT_EQ(shown(kit), repaintedWhole(kit));
}

// The opaque views paint the background their parents would have painted.
TEST_F(Repaint, OpaqueViewsShowTheBackgroundBehindThem) {
    for (QWidget* view : {static_cast<QWidget*>(notation), static_cast<QWidget*>(kit)}) {
        EXPECT_TRUE(view->testAttribute(Qt::WA_OpaquePaintEvent)) << view->objectName().toStdString();
        EXPECT_EQ(shown(view).pixelColor(0, 0), backgroundBehind(view)) << view->objectName().toStdString();
    }
}

} // namespace
} // namespace quintavo
