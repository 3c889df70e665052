#pragma once

#include "catalogue/NoteHeadMap.h"
#include "input/LiveScorer.h"
#include "practice/NotationMarks.h"

#include <QObject>
#include <QPointer>

namespace quintavo {

class ImageView;
class PlayAlong;

// The kit's judgements on a notation picture: takes each judgement the
// practice player's scorer places, keeps the marks and has the picture's
// view repaint just the marks that changed. The lesson screen and the fills
// player each keep one over their notation.
class NotationMarksLayer : public QObject {
    Q_OBJECT
public:
    NotationMarksLayer(ImageView* view, PlayAlong* scorer, QObject* parent = nullptr);

    // The picture now shown ("Funk-Funk 1"), whose bar is `ticksPerBar`
    // long at 480 per quarter note: its map replaces the marks.
    void showPicture(const QString& pictureName, int ticksPerBar);
    void showMap(NoteHeadMap map, int ticksPerBar);
    // A take starts: the last one's marks go.
    void takeStarted();
    void judged(const LiveScorer::Judgement& judgement);
    // The take's heat map over the notation, on or off.
    void showWeakSpots(const ScoreSummary& summary);
    void hideWeakSpots();

    const NotationMarks& marks() const { return shown; }

private:
    QPointer<ImageView> view;
    NoteHeadMaps maps;
    NotationMarks shown;
};

} // namespace quintavo
