#include "practice/NotationMarks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quintavo {
namespace {

// One bar of 4/4: hi-hat on every beat, snare on 2 and 4, bass drum on 1
// and 3; heads 28 × 24 pixels, 100 pixels a beat, as the engraving spaces
// notes in proportion to time.
NoteHeadMap oneBar() {
    NoteHeadMap map;
    for (int beat = 0; beat < 4; ++beat) {
        const int x = 200 + beat * 100;
        map.heads.append({0, beat * 480, KitPiece::hiHat, QRect(x, 90, 28, 24)});
        map.heads.append({0, beat * 480, beat % 2 ? KitPiece::snare : KitPiece::bassDrum,
                          QRect(x, beat % 2 ? 130 : 170, 28, 24)});
    }
    return map;
}

LiveScorer::Judgement judgement(KitPiece piece, StrokeMark mark, qint64 offsetMilliseconds, int tick, int pass = 0) {
    LiveScorer::Judgement made;
    made.piece = piece;
    made.mark = mark;
    made.offsetNanoseconds = offsetMilliseconds * 1'000'000;
    made.written.piece = piece;
    made.written.passBar = 0;
    made.written.tickInBar = tick;
    made.pass = pass;
    return made;
}

struct MarkCase {
    const char* name;
    LiveScorer::Judgement judgement;
    NotationMark::Kind kind;
    QPointF centre;
};

class NotationMarkPlaces : public ::testing::TestWithParam<MarkCase> {};

TEST_P(NotationMarkPlaces, EachJudgementLandsOnItsNoteOrItsTime) {
    NotationMarks marks(oneBar(), 1920);
    const QList<QRectF> dirty = marks.judged(GetParam().judgement);
    const std::vector<NotationMark> shown = marks.marks();
    ASSERT_EQ(shown.size(), 1u);
    const NotationMark& mark = shown.front();
    EXPECT_EQ(mark.kind, GetParam().kind);
    EXPECT_NEAR(mark.box.center().x(), GetParam().centre.x(), 0.5);
    EXPECT_NEAR(mark.box.center().y(), GetParam().centre.y(), 0.5);
    EXPECT_FALSE(mark.faded);
    // What changed is repainted, arrow and ring included.
    ASSERT_EQ(dirty.size(), 1);
    EXPECT_TRUE(dirty.front().contains(NotationMarks::drawnArea(mark)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotationMarkPlaces,
    ::testing::Values(
        MarkCase{"OnTimeOnItsHead", judgement(KitPiece::snare, StrokeMark::onTime, 9, 480),
                 NotationMark::Kind::onTime, {314, 142}},
        MarkCase{"EarlySaysSo", judgement(KitPiece::hiHat, StrokeMark::offTime, -30, 960),
                 NotationMark::Kind::early, {414, 102}},
        MarkCase{"LateSaysSo", judgement(KitPiece::bassDrum, StrokeMark::offTime, 40, 0),
                 NotationMark::Kind::late, {214, 182}},
        MarkCase{"MissedOnItsHead", judgement(KitPiece::snare, StrokeMark::missed, 0, 1440),
                 NotationMark::Kind::missed, {514, 142}},
        // Half way between beats 1 and 2, on the snare's line.
        MarkCase{"ExtraAtItsTimeOnItsLine", judgement(KitPiece::snare, StrokeMark::extra, 0, 240),
                 NotationMark::Kind::extra, {264, 142}},
        // No tom is written: its line is found from the staff's spacing
        // (two half spaces above the snare's, where a head is 2.2 high).
        MarkCase{"ExtraOnAPieceNotWritten", judgement(KitPiece::rackTom, StrokeMark::extra, 0, 1680),
                 NotationMark::Kind::extra, {564, 102 - (3 - 5) * 24 / 2.2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotationMarks, TheLastPassFadesWithTheNextAndItsExtrasGoThePassAfter) {
    NotationMarks marks(oneBar(), 1920);
    marks.judged(judgement(KitPiece::hiHat, StrokeMark::onTime, 0, 0, 0));
    marks.judged(judgement(KitPiece::snare, StrokeMark::offTime, 25, 480, 0));
    marks.judged(judgement(KitPiece::snare, StrokeMark::extra, 0, 240, 0));

    // The next pass's first stroke: the last pass's marks fade (and are
    // repainted), the head judged again carries the new mark.
    const QList<QRectF> dirty = marks.judged(judgement(KitPiece::hiHat, StrokeMark::missed, 0, 0, 1));
    EXPECT_EQ(dirty.size(), 3 + 1 + 1); // three faded, the replaced one, the new one
    std::vector<NotationMark> shown = marks.marks();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, NotationMark::Kind::missed);
    EXPECT_FALSE(shown[0].faded);
    EXPECT_EQ(shown[1].kind, NotationMark::Kind::late);
    EXPECT_TRUE(shown[1].faded);
    EXPECT_EQ(shown[2].kind, NotationMark::Kind::extra);
    EXPECT_TRUE(shown[2].faded);

    // A miss of the faded pass, settled late, never covers this pass's mark.
    marks.judged(judgement(KitPiece::hiHat, StrokeMark::missed, 0, 0, 0));
    EXPECT_FALSE(marks.marks()[0].faded);
    // It does land, faded, on a note this pass has not judged yet.
    marks.judged(judgement(KitPiece::bassDrum, StrokeMark::missed, 0, 960, 0));
    shown = marks.marks();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const NotationMark& m) {
        return m.faded && m.kind == NotationMark::Kind::missed;
    }));

    marks.judged(judgement(KitPiece::snare, StrokeMark::onTime, 0, 480, 2));
    shown = marks.marks();
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(),
                             [](const NotationMark& m) { return m.kind == NotationMark::Kind::extra; }));
}

TEST(NotationMarks, StayUntilTheNextTakeClearsThem) {
    NotationMarks marks(oneBar(), 1920);
    marks.judged(judgement(KitPiece::hiHat, StrokeMark::onTime, 0, 0, 3));
    marks.judged(judgement(KitPiece::snare, StrokeMark::extra, 0, 700, 3));
    const std::vector<NotationMark> before = marks.marks();
    const QList<QRectF> dirty = marks.clear();
    EXPECT_TRUE(marks.marks().empty());
    ASSERT_EQ(dirty.size(), 2);
    EXPECT_EQ(dirty[0], NotationMarks::drawnArea(before[0]));
    // A new take counts its passes from 0 again, and they stand out.
    marks.judged(judgement(KitPiece::hiHat, StrokeMark::onTime, 0, 0, 0));
    EXPECT_FALSE(marks.marks().front().faded);
}

TEST(NotationMarks, AStrokeWithoutAWrittenNoteOrAPictureWithoutAMapMarksNothing) {
    NotationMarks marks(oneBar(), 1920);
    // The file plays a crash the picture does not show.
    EXPECT_TRUE(marks.judged(judgement(KitPiece::crash, StrokeMark::onTime, 0, 0)).isEmpty());
    EXPECT_TRUE(marks.marks().empty());
    NotationMarks unmapped;
    EXPECT_TRUE(unmapped.judged(judgement(KitPiece::snare, StrokeMark::extra, 0, 0)).isEmpty());
    EXPECT_TRUE(unmapped.marks().empty());
}

} // namespace
} // namespace quintavo
