/*
 * Checks play-along scoring on the lesson screen. Strokes reported to the scorer light the drum
 * kit view and mark the notation. They also feed the score summary panel, the journal session, the
 * clean-pass trainer and weak-spot practice. PlayAlongFixture installs a PlayAlong whose time is
 * the fixture's now value, plus a recorder for sessions, so a test sets now, calls notePlayed and
 * reads the effects. Stroke times come from the practice file the fake engine last received,
 * converted to nanoseconds at the current tempo; each test presses play and reports the first bar
 * marker before playing strokes.
 */
#include "FakeEngine.h"
#include "ManualClock.h"
#include "catalogue/DataStore.h"
#include "drumkit/DrumSetView.h"
#include "input/PracticeFileStrokes.h"
#include "lesson/LessonViewController.h"
#include "lesson/NotationMarksLayer.h"
#include "practice/PatternFile.h"
#include "practice/PracticeSession.h"
#include "practice/PlayAlong.h"
#include "lesson/ScoreSummaryPanel.h"
#include <QPushButton>
#include "platform/KeyValueStore.h"
#include "progress/ProgressStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace quintavo {
namespace {

// Nanoseconds in a millisecond; every time handed to the scorer is in nanoseconds.
constexpr qint64 ms = 1'000'000;

// The limb of lane 0 to 3: left hand, left foot, right foot, right hand.
Limb limbAtLane(int lane) {
    // lane has to be 0 to 3; the weak-spot test uses this to match engine lane levels to stroke
    // limbs.
    constexpr std::array<Limb, 4> lanes{Limb::leftHand, Limb::leftFoot, Limb::rightFoot, Limb::rightHand};
    return lanes[static_cast<std::size_t>(lane)];
}

// The lesson screen with a scorer whose clock the test sets, and a fake
// engine whose bar markers the test hands over.
struct PlayAlongFixture {
    QTemporaryDir folder;
    KeyValueStore settings{folder.filePath(QStringLiteral("settings.json"))};
    ProgressStore store{settings, DataStore::shared()};
    ManualClock clock;
    FakeEngine engine;
    // Fake time in nanoseconds read by the PlayAlong; it starts at 1000 s and only the test moves
    // it.
    qint64 now = 1'000'000 * ms;
    // Before the screen, which reports to them until it is gone.
    std::vector<ScoreSummary> summaries;
    std::vector<PracticeSession> sessions;
    std::unique_ptr<LessonViewController> lesson;

    PlayAlongFixture() {
        store.registerDefaultSettings();
        store.setIsCountInEnabled(true);
        PracticeServices services = engine.services(&clock, &store);
        // The scorer reads time from now rather than a real clock, so each notePlayed is judged
        // against the time the test set.
        services.makePlayAlong = [this](QObject* parent) {
            return new PlayAlong(nullptr, settings, [this] { return now; }, parent);
        };
        services.recordSession = [this](const PracticeSession& session) { sessions.push_back(session); };
        lesson = std::make_unique<LessonViewController>(services);
        lesson->pattern = groove();
        lesson->setupUI();
        // Connected without a context object; the connection goes away when the lesson, its
        // sender, is destroyed.
        QObject::connect(lesson.get(), &LessonViewController::scoredPlaybackStopped,
                         [this](const ScoreSummary& summary) { summaries.push_back(summary); });
    }

    // Returns the first shipped pattern with four lesson beats and one bar, in catalogue order,
    // since the time formulas assume one such bar per pass. With no match it returns a static
    // empty Pattern.
    static const Pattern& groove() {
        for (const Genre& genre : DataStore::shared().genres)
            for (const SubGenre& subGenre : genre.subGenres)
                for (const Pattern& pattern : subGenre.patterns)
                    if (PatternFile::lessonBeats(pattern) == 4 && pattern.bars == 1)
                        return pattern;
        static const Pattern none;
        return none;
    }

    // The tests read scorer and engine state only after this 0.02 s clock step that follows play.
    void pressPlay() {
        lesson->play();
        clock.advance(0.02);
    }

    // The first bar marker is heard now: bar 1 starts.
    void firstBarHeard() { engine.hit(Limb::leftFoot, 24); }

    // Plays the first bar's strokes of pass `pass` from `firstBar`, each
    // `offset(i)` off (nothing: not played).
    void playPass(qint64 firstBar, int pass, const std::function<std::optional<qint64>(std::size_t)>& offset) {
        qint64 tickNanoseconds = 0;
        const auto strokes = firstBarStrokes(&tickNanoseconds);
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            const std::optional<qint64> off = offset(i);
            if (!off)
                continue;
            // A stroke at tick 1920 in pass 0 is due exactly at firstBar, and each later pass adds
            // 1920 ticks. For example, pass 2 with a stroke at tick 2400 gives 3840 + 2400 - 1920
            // = 4320 ticks after firstBar, plus off.
            now = firstBar + (pass * 1920 + strokes[i].tick - 1920) * tickNanoseconds + *off;
            // Velocity 90; the note is the piece's entry in generalMidi, indexed by the KitPiece
            // value.
            lesson->playAlongScorer()->notePlayed(generalMidi()[static_cast<int>(strokes[i].piece)], 90, now);
        }
    }
    // Declared here and defined after the namespace-level array of the same name, which it
    // returns.
    static const std::array<int, allKitPieces.size()>& generalMidi();

    std::vector<PracticeFileStrokes::Stroke> firstBarStrokes(qint64* ticksToNanoseconds) const {
        // Needs a file already handed to the engine, so it is called only after pressPlay.
        const auto strokes = PracticeFileStrokes::read(engine.lastFile, 4, true);
        *ticksToNanoseconds = 60'000'000'000 / (lesson->userTempo() * strokes->ticksPerQuarter);
        std::vector<PracticeFileStrokes::Stroke> bar;
        // Keeps only strokes that come before the start of bar 1 as the file reports it.
        for (const auto& stroke : strokes->strokes)
            if (stroke.tick < strokes->barStartTick(1))
                bar.push_back(stroke);
        return bar;
    }
};

// One note number per kit piece, indexed by the piece's enum value, so a stroke's piece maps to
// the note the scorer expects for it.
constexpr std::array<int, allKitPieces.size()> generalMidi{36, 38, 37, 42, 44, 48, 43, 51, 53, 49};

const std::array<int, allKitPieces.size()>& PlayAlongFixture::generalMidi() {
    return quintavo::generalMidi;
}

TEST(LessonPlayAlong, StrokesLightTheKitAndTheSummaryFollowsTheStop) {
    PlayAlongFixture fixture;
    fixture.pressPlay();
    ASSERT_TRUE(fixture.lesson->playAlongScorer()->isScoring());
    // barStart is the time of play; with the 1920-tick shift below, a stroke at tick 1920 falls
    // exactly at barStart.
    const qint64 barStart = fixture.now;
    fixture.firstBarHeard();
    qint64 tickNanoseconds = 0;
    const auto strokes = fixture.firstBarStrokes(&tickNanoseconds);
    ASSERT_GT(strokes.size(), 2u);
    const DrumSetView& kit = *fixture.lesson->drumSetView;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // The first stroke 30 ms late (amber), the rest 3 ms early (green).
        const qint64 offset = i == 0 ? 30 * ms : -3 * ms;
        fixture.now = barStart + (strokes[i].tick - 1920) * tickNanoseconds + offset;
        fixture.lesson->playAlongScorer()->notePlayed(generalMidi[static_cast<int>(strokes[i].piece)], 100,
                                                      fixture.now);
        // After each note the kit shows that piece's look: offTime for the 30 ms late stroke,
        // onTime for those 3 ms early.
        EXPECT_EQ(kit.playedStrokes().look(strokes[i].piece),
                  i == 0 ? PlayedStrokeLook::offTime : PlayedStrokeLook::onTime)
            << "stroke " << i;
    }
    // A crash the groove does not have: a grey ring.
    fixture.lesson->playAlongScorer()->notePlayed(49, 100, fixture.now + 10 * ms);
    EXPECT_EQ(kit.playedStrokes().look(KitPiece::crash), PlayedStrokeLook::extra);

    // Stopping one bar after barStart ends the first pass, so every written stroke has been
    // judged.
    fixture.now = barStart + 1920 * tickNanoseconds;
    fixture.lesson->stopPlayback();
    // Stopping clears the strokes lit on the kit.
    EXPECT_TRUE(kit.playedStrokes().isEmpty());
    ASSERT_EQ(fixture.summaries.size(), 1u);
    const ScoreSummary& summary = fixture.summaries.front();
    // expected and hit both equal the stroke count, the unwritten crash counts only as extra, and
    // all strokes but the late one are on time.
    EXPECT_EQ(summary.expected(), static_cast<int>(strokes.size()));
    EXPECT_EQ(summary.hit(), static_cast<int>(strokes.size()));
    EXPECT_EQ(summary.extra(), 1);
    EXPECT_EQ(summary.total.onTime, static_cast<int>(strokes.size()) - 1);
    const ScoreSummaryPanel* panel = fixture.lesson->scoreSummaryPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());
    // For eight strokes, say, the headline starts with "8 of 8 strokes hit".
    EXPECT_TRUE(panel->headline().startsWith(QStringLiteral("%1 of %1 strokes hit").arg(strokes.size())))
        << panel->headline().toStdString();

    // The next play puts the summary away.
    fixture.pressPlay();
    // The same panel object is checked again: the next play hides it.
    EXPECT_TRUE(panel->isHidden());
}

TEST(LessonPlayAlong, ListeningWithoutPlayingGivesNoSummary) {
    PlayAlongFixture fixture;
    fixture.pressPlay();
    fixture.firstBarHeard();
    // Five seconds pass with no stroke played; with nothing judged, stop produces neither a
    // summary nor a panel.
    fixture.now += 5'000 * ms;
    fixture.lesson->stopPlayback();
    EXPECT_TRUE(fixture.summaries.empty());
    EXPECT_EQ(fixture.lesson->scoreSummaryPanel(), nullptr);
}

TEST(LessonPlayAlong, TheJournalSessionCarriesTheJudgement) {
    PlayAlongFixture fixture;
    const std::vector<PracticeSession>& sessions = fixture.sessions;
    fixture.pressPlay();
    const qint64 barStart = fixture.now;
    fixture.firstBarHeard();
    qint64 tickNanoseconds = 0;
    const auto strokes = fixture.firstBarStrokes(&tickNanoseconds);
    ASSERT_FALSE(strokes.empty());
    // Only the first stroke is played, 20 ms late.
    fixture.now = barStart + (strokes.front().tick - 1920) * tickNanoseconds + 20 * ms;
    fixture.lesson->playAlongScorer()->notePlayed(generalMidi[static_cast<int>(strokes.front().piece)], 100,
                                                  fixture.now);
    fixture.now = barStart + 1920 * tickNanoseconds;
    // Both journal tests advance the clock 12 s before stopping and then expect exactly one
    // recorded session.
    fixture.clock.advance(12.0);
    fixture.lesson->stopPlayback();

    ASSERT_EQ(fixture.summaries.size(), 1u);
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(sessions.front().score.has_value());
    const PracticeScore& score = *sessions.front().score;
    EXPECT_EQ(score.expected, fixture.summaries.front().expected());
    EXPECT_EQ(score.hit, 1);
    // Every stroke but the first was never played, so missed is the stroke count less one.
    EXPECT_EQ(score.missed, static_cast<qint64>(strokes.size()) - 1);
    EXPECT_EQ(score.extra, 0);
    // A single stroke 20 ms late gives 20 ms for both the signed and the absolute mean; the 0.5 ms
    // tolerance absorbs integer rounding of the tick duration.
    EXPECT_NEAR(score.meanOffsetMilliseconds, 20.0, 0.5);
    EXPECT_NEAR(score.meanAbsoluteOffsetMilliseconds, 20.0, 0.5);
}

TEST(LessonPlayAlong, AnUnscoredSessionHasNoJudgement) {
    PlayAlongFixture fixture;
    const std::vector<PracticeSession>& sessions = fixture.sessions;
    fixture.pressPlay();
    fixture.firstBarHeard();
    fixture.clock.advance(12.0);
    fixture.lesson->stopPlayback();
    ASSERT_EQ(sessions.size(), 1u);
    // Nothing was played, so the session is recorded without a score.
    EXPECT_FALSE(sessions.front().score.has_value());
}

// Two clean passes raise the tempo by the step; the best clean tempo goes
// with the session, and stop returns to the tempo the play started at.
TEST(LessonPlayAlong, TheCleanPassTrainerRaisesTheTempoAfterCleanPasses) {
    PlayAlongFixture fixture;
    const qint64 startTempo = fixture.lesson->userTempo();
    // The settings are positional; the expectations below show their effect: once two passes are
    // clean the tempo rises by 4.
    fixture.lesson->player().setCleanPassTrainer(CleanPassTrainer::Settings{4, 2, 0, startTempo + 8});
    std::vector<std::tuple<qint64, int, std::optional<qint64>>> judged;
    QObject::connect(&fixture.lesson->player(), &PracticePlayer::cleanPassJudged,
                     [&judged](qint64 tempo, int clean, std::optional<qint64> best) {
                         judged.emplace_back(tempo, clean, best);
                     });
    fixture.pressPlay();
    ASSERT_TRUE(fixture.lesson->player().isCleanPassTrainerRunning());
    const qint64 firstBar = fixture.now;
    fixture.firstBarHeard();
    qint64 tickNanoseconds = 0;
    const auto strokes = fixture.firstBarStrokes(&tickNanoseconds);
    ASSERT_FALSE(strokes.empty());
    const qint64 barNanoseconds = 1920 * tickNanoseconds;
    // Passes 1 and 2 on the beat; the first stroke of pass 3 settles pass 2.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& stroke : strokes) {
            // Each stroke 2 ms late, which still counts as clean.
            fixture.now = firstBar + pass * barNanoseconds + (stroke.tick - 1920) * tickNanoseconds + 2 * ms;
            fixture.lesson->playAlongScorer()->notePlayed(generalMidi[static_cast<int>(stroke.piece)], 90,
                                                          fixture.now);
        }
    // The tempo is unchanged here because pass 2 is judged only when a stroke of pass 3 arrives.
    EXPECT_EQ(fixture.lesson->userTempo(), startTempo);
    fixture.now = firstBar + 2 * barNanoseconds + (strokes.front().tick - 1920) * tickNanoseconds;
    fixture.lesson->playAlongScorer()->notePlayed(generalMidi[static_cast<int>(strokes.front().piece)], 90,
                                                  fixture.now);
    ASSERT_EQ(judged.size(), 2u);
    EXPECT_EQ(judged[0], std::make_tuple(startTempo, 1, std::optional<qint64>(startTempo)));
    // Pass 1 left a clean count of 1 with best startTempo; after pass 2 the tempo is startTempo +
    // 4 and the count is back to 0.
    EXPECT_EQ(judged[1], std::make_tuple(startTempo + 4, 0, std::optional<qint64>(startTempo)));
    EXPECT_EQ(fixture.lesson->userTempo(), startTempo + 4);

    fixture.clock.advance(12.0);
    fixture.lesson->stopPlayback();
    // Stop returns to the starting tempo, and the session's best clean tempo is startTempo, the
    // only tempo passed cleanly.
    EXPECT_EQ(fixture.lesson->userTempo(), startTempo);
    ASSERT_EQ(fixture.sessions.size(), 1u);
    EXPECT_EQ(fixture.sessions.front().bestCleanTempo, startTempo);
}

TEST(LessonPlayAlong, EachWrittenNoteIsMarkedAsJudgedAndTheLastPassStaysAfterTheStop) {
    PlayAlongFixture fixture;
    const NoteHeadMap map = NoteHeadMaps().mapFor(fixture.lesson->pattern.fullName());
    // Asserted non-empty so the matching loop below cannot pass vacuously.
    ASSERT_FALSE(map.heads.isEmpty()) << "no note-head map for " << fixture.lesson->pattern.fullName().toStdString();
    fixture.pressPlay();
    const qint64 firstBar = fixture.now;
    fixture.firstBarHeard();
    qint64 tickNanoseconds = 0;
    const auto strokes = fixture.firstBarStrokes(&tickNanoseconds);
    // The first stroke 30 ms late, the rest 3 ms early.
    fixture.playPass(firstBar, 0, [](std::size_t i) { return i == 0 ? 30 * ms : -3 * ms; });
    const NotationMarksLayer* layer = fixture.lesson->notationMarksLayer();
    ASSERT_NE(layer, nullptr);
    std::vector<NotationMark> marks = layer->marks().marks();
    // One mark for each written stroke of the first bar.
    ASSERT_EQ(marks.size(), strokes.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // Every mark sits on a head of the map, of the piece the stroke played.
        EXPECT_TRUE(std::any_of(map.heads.begin(), map.heads.end(), [&](const NoteHead& head) {
            // A mark's box has to equal a head box of the map, and that head's tick has to equal
            // the file tick less 1920.
            return QRectF(head.box) == marks[i].box && head.tick == strokes[i].tick - 1920;
        })) << "mark " << i;
    }
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(),
                            [](const NotationMark& m) { return m.kind == NotationMark::Kind::late; }),
              1);
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(),
                            [](const NotationMark& m) { return m.kind == NotationMark::Kind::onTime; }),
              static_cast<long>(strokes.size()) - 1);

    fixture.now = firstBar + 1920 * tickNanoseconds;
    fixture.lesson->stopPlayback();
    // The last pass's marks stay after the stop; the next play clears them.
    EXPECT_EQ(layer->marks().marks().size(), strokes.size());
    fixture.pressPlay();
    EXPECT_TRUE(layer->marks().marks().empty());
}

TEST(LessonPlayAlong, TheWeakSpotShowsOnTheNotationAndPractiseThisLoopsItSlowerUntilTwoCleanPasses) {
    PlayAlongFixture fixture;
    const qint64 fullTempo = fixture.lesson->userTempo();
    fixture.pressPlay();
    qint64 firstBar = fixture.now;
    fixture.firstBarHeard();
    qint64 tickNanoseconds = 0;
    const auto strokes = fixture.firstBarStrokes(&tickNanoseconds);
    ASSERT_GT(strokes.size(), 2u);
    // Everything on time but the first stroke, never played.
    fixture.playPass(firstBar, 0, [](std::size_t i) { return i == 0 ? std::nullopt : std::optional<qint64>(0); });
    fixture.now = firstBar + 1920 * tickNanoseconds;
    fixture.lesson->stopPlayback();
    ScoreSummaryPanel* panel = fixture.lesson->scoreSummaryPanel();
    ASSERT_NE(panel, nullptr);
    // A missed stroke makes the weak-spots button visible.
    ASSERT_FALSE(panel->weakSpotsButton()->isHidden());

    // The first click shows the weak spots on the notation, and the second click hides them again.
    panel->weakSpotsButton()->click();
    const NotationMarksLayer* layer = fixture.lesson->notationMarksLayer();
    ASSERT_EQ(layer->marks().weakSpots().size(), 1u);
    EXPECT_TRUE(layer->marks().weakSpots().front().weakest);
    // The single weak spot is both the weakest and at full heat, 1.0.
    EXPECT_DOUBLE_EQ(layer->marks().weakSpots().front().heat, 1.0);
    const std::vector<NotationMark> marks = layer->marks().marks();
    const auto missed = std::find_if(marks.begin(), marks.end(),
                                     [](const NotationMark& m) { return m.kind == NotationMark::Kind::missed; });
    ASSERT_NE(missed, marks.end());
    // The weak spot sits on the box of the missed stroke's mark.
    EXPECT_EQ(layer->marks().weakSpots().front().box, missed->box);
    panel->weakSpotsButton()->click();
    EXPECT_TRUE(layer->marks().weakSpots().empty());

    // "Practise this": 80 % of the tempo, the weak piece's lanes in front.
    const KitPiece weak = strokes.front().piece;
    panel->practiseThisButton()->click();
    fixture.clock.advance(0.02);
    ASSERT_TRUE(fixture.lesson->isPractisingWeakSpot());
    // For a full tempo of 90, llround(72.0) = 72, which limitedTempo then keeps within its range.
    const qint64 slow = PatternFile::limitedTempo(std::llround(fullTempo * 0.8));
    EXPECT_EQ(fixture.lesson->userTempo(), slow);
    for (int lane = 0; lane < 4; ++lane) {
        const bool strikes = std::any_of(strokes.begin(), strokes.end(), [&](const auto& stroke) {
            return stroke.piece == weak && static_cast<int>(stroke.limb) == static_cast<int>(limbAtLane(lane));
        });
        // Lanes whose limb plays the weak piece stay at 127; every other lane drops to 56.
        EXPECT_EQ(fixture.engine.levels[static_cast<std::size_t>(lane)], strikes ? 127 : 56) << "lane " << lane;
    }

    // Two clean passes: the full tempo, the lanes level again.
    firstBar = fixture.now;
    fixture.firstBarHeard();
    for (int pass = 0; pass < 2; ++pass)
        fixture.playPass(firstBar, pass, [](std::size_t) { return std::optional<qint64>(2 * ms); });
    // Pass 2 is judged only when a stroke of pass 3 arrives, so this single on-time stroke
    // triggers the return to full tempo.
    fixture.playPass(firstBar, 2, [](std::size_t i) { return i == 0 ? std::optional<qint64>(0) : std::nullopt; });
    EXPECT_EQ(fixture.lesson->userTempo(), fullTempo);
    // Lanes 0 and 3 are back at 127, the lanes level again.
    EXPECT_EQ(fixture.engine.levels[0], 127);
    EXPECT_EQ(fixture.engine.levels[3], 127);

    // The stop returns to the tempo and trainer of before.
    fixture.lesson->stopPlayback();
    EXPECT_FALSE(fixture.lesson->isPractisingWeakSpot());
    EXPECT_EQ(fixture.lesson->userTempo(), fullTempo);
    // Stopping ends weak-spot mode, restores the tempo, removes the trainer and resets the lanes
    // to full levels.
    EXPECT_FALSE(fixture.lesson->player().cleanPassTrainerSettings().has_value());
    EXPECT_EQ(fixture.lesson->player().laneLevels(), PracticePlayer::fullLaneLevels);
}

} // namespace
} // namespace quintavo
