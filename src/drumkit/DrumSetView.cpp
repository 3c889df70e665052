#include "DrumSetView.h"

#include "drumkit/DrumSetDrawing.h"
#include "platform/Console.h"
#include "platform/MainQueue.h"
#include "platform/widgets/Appearance.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <chrono>

namespace quintavo {

namespace {

double wallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

DrumSetView::DrumSetView(QWidget* parent)
    : QWidget(parent),
      hits(DrumSetHitAnimator::Environment{
          .wallClockSeconds = wallClockSeconds,
          .runAfter =
              [this](double delaySeconds, std::function<void()> task) {
                  // A clear task that outlives its view has nothing left to put out.
                  runOnMainAfter(delaySeconds, [view = QPointer<DrumSetView>(this), task = std::move(task)] {
                      if (view)
                          task();
                  });
              },
          .requestRedraw = [this] { redrawChangedPieces(); },
          .log = [](const QString& line) { consoleLine(line); },
      }) {
    // Opaque: the view paints the screen's background under the kit itself,
    // so a hit repaints the struck pieces of this view and nothing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DrumSetView::showHit(Limb limb, int note, const QString& patternName) {
    hits.showHit(limb, note, patternName);
}

void DrumSetView::resetDrumSet() {
    hits.resetDrumSet();
}

void DrumSetView::setMirrored(bool mirror) {
    if (mirror == mirrored)
        return;
    mirrored = mirror;
    update();
}

void DrumSetView::showPlayedStroke(KitPiece piece, PlayedStrokeLook look) {
    const unsigned serial = marks.show(piece, look);
    update();
    const double seconds =
        look == PlayedStrokeLook::missed ? PlayedStrokeMarks::missedSeconds : PlayedStrokeMarks::playedSeconds;
    runOnMainAfter(seconds, [view = QPointer<DrumSetView>(this), piece, serial] {
        if (view && view->marks.clear(piece, serial))
            view->update();
    });
}

void DrumSetView::clearPlayedStrokes() {
    if (marks.isEmpty())
        return;
    marks.clearAll();
    update();
}

QRectF DrumSetView::kitFrame(const QRectF& bounds) {
    constexpr double ratio = DrumSetHitAnimator::drumSetViewRatio;
    const double width = bounds.width();
    const double height = bounds.height();
    if (width / height > ratio)
        return QRectF((width - height * ratio) / 2, bounds.y(), height * ratio, height);
    return QRectF(bounds.x(), (height - width / ratio) / 2, width, width / ratio);
}

void DrumSetView::redrawChangedPieces() {
    // A hidden or empty view repaints whole when it shows again.
    if (!isVisible() || width() <= 0 || height() <= 0) {
        requested = hits.flags();
        return;
    }
    QRectF changed = DrumSetDrawing::changedArea(kitFrame(QRectF(rect())), requested, hits.flags());
    requested = hits.flags();
    if (mirrored)
        changed.moveLeft(width() - changed.right());
    if (!changed.isEmpty())
        update(changed.toAlignedRect());
}

void DrumSetView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The background the parents would have painted, in their inherited palette.
    painter.fillRect(event->rect(), palette().color(backgroundRole()));
    const QRectF frame = kitFrame(QRectF(rect()));
    if (mirrored) {
        // The frame is centred, so mirroring about the view's middle keeps it in place.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    kitPictures.draw(painter, frame, hits.flags(), Appearance::shared().isDark());
    if (!marks.isEmpty())
        marks.draw(painter, frame, Appearance::shared().isDark());
}

} // namespace quintavo
