#pragma once

#include "catalogue/NoteHeadMap.h"
#include "input/LiveScorer.h"
#include "input/ScoreSummary.h"

#include <QList>
#include <QRectF>

#include <optional>
#include <vector>

namespace quintavo {

// A judgement as it shows on the notation, in the picture's own pixels.
struct NotationMark {
    enum class Kind { onTime, early, late, missed, extra };
    Kind kind = Kind::onTime;
    // The written note's head; for an extra stroke a small box at its time
    // on its piece's line.
    QRectF box;
    int pass = 0;
    bool faded = false; // a mark of the pass before the current one
    qint64 offsetNanoseconds = 0;
};

// Where a take's errors gathered, on one written note: its heat from 0 (all
// right) to 1 (the position that went wrong most, which is `weakest`).
struct WeakSpot {
    QRectF box;
    double heat = 0;
    bool weakest = false;
};

// The marks the kit's judgements leave on a notation picture: each written
// note marked as it is judged, extra strokes where they were played. The
// marks of the current pass stand out; when the next pass's first judgement
// arrives they fade, and each is replaced as its note is judged again. After
// the stop they simply stay until the next take starts (clear). No drawing
// here: the view asks for the marks and repaints the rectangles each change
// returns.
class NotationMarks {
public:
    NotationMarks() = default;
    // `ticksPerBar`: the pattern's bar at 480 per quarter note, for placing
    // extra strokes between the written ones.
    NotationMarks(NoteHeadMap map, int ticksPerBar);

    // The picture's rectangles (its pixels) that must be redrawn.
    QList<QRectF> judged(const LiveScorer::Judgement& judgement);
    QList<QRectF> clear();

    // The heat map of a take over the notation, by written position and
    // piece; positions with nothing wrong show no spot.
    QList<QRectF> showWeakSpots(const ScoreSummary& summary);
    QList<QRectF> hideWeakSpots();
    const std::vector<WeakSpot>& weakSpots() const { return spots; }

    // What to draw: the heads' latest marks, then the extra strokes.
    std::vector<NotationMark> marks() const;
    bool hasHeads() const { return !map.heads.isEmpty(); }
    int currentPass() const { return pass; }

    // How far a mark's drawing reaches beyond its box (the arrow beside an
    // early or late head, the ring around a missed one): what a change must
    // repaint.
    static QRectF drawnArea(const NotationMark& mark);

private:
    std::optional<qsizetype> headFor(const ExpectedStroke& written, KitPiece piece) const;
    QRectF extraBox(const ExpectedStroke& played, KitPiece piece) const;
    QList<QRectF> startPass(int newPass);

    NoteHeadMap map;
    int ticksPerBar = 1920;
    int bars = 1;
    std::vector<std::optional<NotationMark>> headMarks; // one per head of the map
    std::vector<NotationMark> extras;
    std::vector<WeakSpot> spots;
    int pass = 0;
    bool started = false;
};

} // namespace quintavo
