/*
 * Keeps the marks drawn over one notation picture and has its view repaint only the areas that
 * change. The view holds a pointer to the `shown` member, and each update replaces or edits that
 * member in place. Judgements arrive from the scorer's signal; clearing, weak spots and a new
 * picture come from the lesson screen.
 */
#include "NotationMarksLayer.h"

#include "ImageView.h"
#include "practice/PlayAlong.h"

namespace quintavo {

NotationMarksLayer::NotationMarksLayer(ImageView* view, PlayAlong* scorer, QObject* parent)
    : QObject(parent), view(view) {
    // The view keeps the member's address. showMap assigns a new value to the same member, so the
    // pointer stays valid for the layer's life.
    view->setMarks(&shown);
    if (scorer != nullptr)
        connect(scorer, &PlayAlong::strokePlaced, this, &NotationMarksLayer::judged);
}

void NotationMarksLayer::showPicture(const QString& pictureName, int ticksPerBar) {
    showMap(maps.mapFor(pictureName), ticksPerBar);
}

// A new map changes the whole picture, so the whole view repaints; the other methods pass only the
// returned dirty rects.
void NotationMarksLayer::showMap(NoteHeadMap map, int ticksPerBar) {
    shown = NotationMarks(std::move(map), ticksPerBar);
    if (view)
        view->update();
}

void NotationMarksLayer::takeStarted() {
    const QList<QRectF> dirty = shown.clear();
    if (view)
        view->marksChanged(dirty);
}

void NotationMarksLayer::judged(const LiveScorer::Judgement& judgement) {
    const QList<QRectF> dirty = shown.judged(judgement);
    if (view)
        view->marksChanged(dirty);
}

} // namespace quintavo

namespace quintavo {

void NotationMarksLayer::showWeakSpots(const ScoreSummary& summary) {
    const QList<QRectF> dirty = shown.showWeakSpots(summary);
    if (view)
        view->marksChanged(dirty);
}

void NotationMarksLayer::hideWeakSpots() {
    const QList<QRectF> dirty = shown.hideWeakSpots();
    if (view)
        view->marksChanged(dirty);
}

} // namespace quintavo
