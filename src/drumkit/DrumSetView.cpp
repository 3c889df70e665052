#include "DrumSetView.h"

#include "drumkit/DrumSetDrawing.h"
#include "platform/Console.h"
#include "platform/MainQueue.h"
#include "platform/widgets/Appearance.h"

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
          .requestRedraw = [this] { update(); },
          .log = [](const QString& line) { consoleLine(line); },
      }) {
    // No background of our own: the lesson screen shows through the kit.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DrumSetView::showHit(Limb limb, int note, const QString& patternName) {
    hits.showHit(limb, note, patternName);
}

void DrumSetView::resetDrumSet() {
    hits.resetDrumSet();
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

void DrumSetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF frame = kitFrame(QRectF(rect()));
    kitPictures.draw(painter, frame, hits.flags(), Appearance::shared().isDark());
    if (!marks.isEmpty())
        marks.draw(painter, frame, Appearance::shared().isDark());
}

} // namespace quintavo
