#pragma once

#include "catalogue/Limb.h"
#include "drumkit/DrumSetDrawing.h"
#include "drumkit/DrumSetHitAnimator.h"
#include "drumkit/PlayedStrokeMarks.h"

#include <QRectF>
#include <QWidget>

namespace quintavo {

// The animated kit of the lesson screen: lights the piece each limb strikes
// and draws the kit aspect-fit into its bounds. Main thread only.
class DrumSetView : public QWidget {
    Q_OBJECT

public:
    explicit DrumSetView(QWidget* parent = nullptr);

    void showHit(Limb limb, int note, const QString& patternName);
    void resetDrumSet();
    // A left-handed kit: the picture mirrored (hi-hat on the right, floor
    // tom on the left), the hit lights with it.
    void setMirrored(bool mirrored);
    bool isMirrored() const { return mirrored; }

    const DrumSetHitAnimator& animator() const { return hits; }

    // A stroke from the drummer's kit, judged: shown over the lesson's hits
    // in its own colour, and put out again after a blink.
    void showPlayedStroke(KitPiece piece, PlayedStrokeLook look);
    void clearPlayedStrokes();
    const PlayedStrokeMarks& playedStrokes() const { return marks; }

    // The 60:47 kit frame inside bounds. The centring offset comes from the
    // sizes alone; the view always passes its own bounds, whose origin is zero.
    static QRectF kitFrame(const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mirrored = false;
    // Repaints where the struck pieces differ from the last request.
    void redrawChangedPieces();

    DrumSetHitAnimator hits;
    // The pieces the last repaint request was for.
    DrumSetFlags requested;
    PlayedStrokeMarks marks;
    // Every hit redraws the kit twice; the unstruck outlines come from here.
    DrumSetDrawing::Cache kitPictures;
};

} // namespace quintavo
