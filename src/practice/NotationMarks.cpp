/*
 * Places judgement marks and weak-spot highlights over a rendered score's note heads. judged sends
 * each scored stroke to the slot of its nearest written head or, for strokes with no written note,
 * to a list of extras placed by interpolation. A new pass fades the earlier marks and drops extras
 * more than one pass old. Every changing call returns the rectangles to repaint.
 */
#include "NotationMarks.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

namespace {

// Half staff spaces above the middle line where each piece is written, for
// an extra stroke on a piece the picture has no note of.
int staffPosition(KitPiece piece) {
    switch (piece) {
    case KitPiece::crash:
        return 6;
    case KitPiece::hiHat:
        return 5;
    case KitPiece::ride:
    case KitPiece::rideBell:
        return 4;
    case KitPiece::rackTom:
        return 3;
    case KitPiece::snare:
    case KitPiece::crossStick:
        return 1;
    case KitPiece::floorTom:
        return -1;
    case KitPiece::bassDrum:
        return -3;
    case KitPiece::hiHatPedal:
        return -5;
    }
    // A piece outside the listed ones is placed on the middle line.
    return 0;
}

// A note head is about 1.1 staff spaces high.
constexpr double headHeightInHalfSpaces = 2.2;

// A written stroke further than this from every head of its piece has no
// head of its own (the file plays what the picture does not show).
constexpr int headReachTicks = 60;

NotationMark::Kind kindOf(const LiveScorer::Judgement& judgement) {
    switch (judgement.mark) {
    case StrokeMark::onTime:
        return NotationMark::Kind::onTime;
    case StrokeMark::offTime:
        // A negative offset is a stroke played before its written time: -20 ms gives early.
        return judgement.offsetNanoseconds < 0 ? NotationMark::Kind::early : NotationMark::Kind::late;
    case StrokeMark::missed:
        return NotationMark::Kind::missed;
    case StrokeMark::extra:
        return NotationMark::Kind::extra;
    }
    return NotationMark::Kind::extra;
}

} // namespace

NotationMarks::NotationMarks(NoteHeadMap headMap, int ticksPerBar)
    : map(std::move(headMap)), ticksPerBar(std::max(ticksPerBar, 1)) {
    for (const NoteHead& head : map.heads)
        bars = std::max(bars, head.bar + 1);
    // One optional mark per head, indexed like map.heads.
    headMarks.resize(static_cast<std::size_t>(map.heads.size()));
}

QRectF NotationMarks::drawnArea(const NotationMark& mark) {
    const double size = std::max(mark.box.width(), mark.box.height());
    const QPointF centre = mark.box.center();
    // The repaint area reaches past the box: a 10-point box yields a 30 by 18 rectangle about its
    // centre.
    return {centre.x() - 1.5 * size, centre.y() - 0.9 * size, 3 * size, 1.8 * size};
}

std::vector<NotationMark> NotationMarks::marks() const {
    std::vector<NotationMark> all;
    all.reserve(headMarks.size() + extras.size());
    for (const std::optional<NotationMark>& mark : headMarks)
        if (mark)
            all.push_back(*mark);
    all.insert(all.end(), extras.begin(), extras.end());
    return all;
}

QList<QRectF> NotationMarks::clear() {
    // Gathers the weak spots and every current mark before emptying, so all that was drawn is
    // erased. pass and started are reset, so the next judgement opens a pass afresh.
    QList<QRectF> dirty = hideWeakSpots();
    for (const NotationMark& mark : marks())
        dirty.append(drawnArea(mark));
    std::fill(headMarks.begin(), headMarks.end(), std::nullopt);
    extras.clear();
    pass = 0;
    started = false;
    return dirty;
}

QList<QRectF> NotationMarks::startPass(int newPass) {
    QList<QRectF> dirty;
    for (std::optional<NotationMark>& mark : headMarks) {
        if (mark && !mark->faded) {
            mark->faded = true;
            dirty.append(drawnArea(*mark));
        }
    }
    const auto stale = std::remove_if(extras.begin(), extras.end(), [&](const NotationMark& mark) {
        // Extras from the pass just ended stay (faded) and older ones go: at newPass 5, pass 3
        // extras are removed and pass 4 extras stay.
        return mark.pass < newPass - 1;
    });
    for (auto each = stale; each != extras.end(); ++each)
        dirty.append(drawnArea(*each));
    extras.erase(stale, extras.end());
    for (NotationMark& mark : extras) {
        if (!mark.faded) {
            mark.faded = true;
            dirty.append(drawnArea(mark));
        }
    }
    pass = newPass;
    return dirty;
}

std::optional<qsizetype> NotationMarks::headFor(const ExpectedStroke& written, KitPiece piece) const {
    // Passes repeat the notated bars, so the bar wraps: with 2 bars, pass bar 5 maps to bar 1.
    const int bar = written.passBar % bars;
    std::optional<qsizetype> nearest;
    // Starting one past the reach means no head further than headReachTicks is chosen. On equal
    // distances the first head in map order wins, since the test is strict.
    int nearestDistance = headReachTicks + 1;
    for (qsizetype index = 0; index < map.heads.size(); ++index) {
        const NoteHead& head = map.heads[index];
        if (head.piece != piece || head.bar != bar)
            continue;
        const int distance = std::abs(head.tick - written.tickInBar);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = index;
        }
    }
    return nearest;
}

QRectF NotationMarks::extraBox(const ExpectedStroke& played, KitPiece piece) const {
    // The notes are spaced in proportion to time, so a straight line through
    // the first and the last column places any time.
    const auto at = [this](const NoteHead& head) { return head.bar * ticksPerBar + head.tick; };
    const NoteHead& first = map.heads.first();
    const NoteHead& last = map.heads.last();
    // Ticks from the start of the notated bars, on the same scale as at().
    const double t = (played.passBar % bars) * ticksPerBar + played.tickInBar;
    const QPointF firstCentre = QRectF(first.box).center();
    double x = firstCentre.x();
    // With a single column (first and last at the same time), x stays on the first head.
    if (at(last) > at(first))
        x += (t - at(first)) * (QRectF(last.box).center().x() - firstCentre.x()) / (at(last) - at(first));
    const double headHeight = first.box.height();
    const double halfSpace = headHeight / headHeightInHalfSpaces;
    // Without a head of the piece, its staff offset from the first head's piece sets the height: a
    // crash over a snare stands 5 half spaces higher. The loop below prefers a real head of the
    // piece.
    double y = firstCentre.y() - (staffPosition(piece) - staffPosition(first.piece)) * halfSpace;
    for (const NoteHead& head : map.heads) {
        if (head.piece == piece) {
            y = QRectF(head.box).center().y();
            break;
        }
    }
    // A square 0.6 of a head high, centred on the computed point.
    const double side = 0.6 * headHeight;
    return {x - side / 2, y - side / 2, side, side};
}

QList<QRectF> NotationMarks::showWeakSpots(const ScoreSummary& summary) {
    QList<QRectF> dirty = hideWeakSpots();
    double heaviest = 0;
    for (const ScoreSummary::Position& position : summary.positions)
        heaviest = std::max(heaviest, positionErrorWeight(position));
    // With no error weight anywhere, only the old spots are cleared.
    if (heaviest <= 0)
        return dirty;
    const std::optional<ScoreSummary::Position> weakest = summary.weakestPosition();
    for (const ScoreSummary::Position& position : summary.positions) {
        const double weight = positionErrorWeight(position);
        if (weight <= 0)
            continue;
        ExpectedStroke written;
        // Summary bars count from 1 and pass bars from 0, so bar 1 becomes pass bar 0.
        written.passBar = std::max(position.bar - 1, 0);
        written.tickInBar = position.tick;
        const std::optional<qsizetype> head = headFor(written, position.piece);
        if (!head)
            continue;
        const bool isWeakest = weakest && weakest->bar == position.bar && weakest->tick == position.tick &&
                               weakest->piece == position.piece;
        // Strength is relative to the heaviest: weights 2 and 4 give 0.5 and 1.
        spots.push_back({map.heads[*head].box, weight / heaviest, isWeakest});
        dirty.append(drawnArea({NotationMark::Kind::onTime, map.heads[*head].box, 0, false, 0}));
    }
    return dirty;
}

QList<QRectF> NotationMarks::hideWeakSpots() {
    QList<QRectF> dirty;
    for (const WeakSpot& spot : spots)
        dirty.append(drawnArea({NotationMark::Kind::onTime, spot.box, 0, false, 0}));
    spots.clear();
    return dirty;
}

QList<QRectF> NotationMarks::judged(const LiveScorer::Judgement& judgement) {
    if (map.heads.isEmpty())
        return {};
    QList<QRectF> dirty;
    // The first judgement, or the first of a later pass, fades what came before. A judgement from
    // an earlier pass starts nothing.
    if (!started || judgement.pass > pass) {
        dirty = startPass(judgement.pass);
        started = true;
    }
    // A judgement from a pass before the current one is drawn faded at once.
    NotationMark mark{kindOf(judgement), {}, judgement.pass, judgement.pass < pass, judgement.offsetNanoseconds};
    if (mark.kind == NotationMark::Kind::extra) {
        mark.box = extraBox(judgement.written, judgement.piece);
        extras.push_back(mark);
        dirty.append(drawnArea(mark));
        return dirty;
    }
    // Heads are found by the written piece; the played piece places only extras.
    const std::optional<qsizetype> head = headFor(judgement.written, judgement.written.piece);
    if (!head)
        return dirty;
    mark.box = map.heads[*head].box;
    std::optional<NotationMark>& slot = headMarks[static_cast<std::size_t>(*head)];
    // A late miss of the pass before never covers this pass's judgement.
    if (slot && slot->pass > mark.pass)
        return dirty;
    if (slot)
        dirty.append(drawnArea(*slot));
    slot = mark;
    dirty.append(drawnArea(mark));
    return dirty;
}

} // namespace quintavo
