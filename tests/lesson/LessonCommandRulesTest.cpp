/*
 * Checks the widget-free rules in LessonCommandRules: which actions are enabled for a genre,
 * full-screen and back state; menu titles and check marks from a CommandState; navigation bar
 * symbols; info panel text; pan thresholds; and next/previous lookup in a list that may have lost
 * the shown entry. Most tests are tables of cases run through a single function, so covering a new
 * situation means adding a row.
 */
#include "practice/LessonCommandRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

using namespace LessonCommandRules;

TEST(LessonCommandRules, EnablingFollowsTheGenreAndFullScreen) {
    const std::vector<QByteArray> actions{"play",           "toggleFavorite:", "showInfoPanel:",
                                          "toggleVideoDrumSetView:", "toggleCompletion:", "openFills",
                                          "incrementTempo:", "toggleBass:",    "goToNext:",
                                          "goToPrevious:",  "navigateBack:",   "settings:"};
    struct Case {
        const char* what;
        Availability availability;
        std::vector<bool> enabled; // in the order of `actions`
    };
    // Availability is initialised as a genre followed by three flags. Read from the rows: the
    // first flag enables openFills alone, the second disables everything but play and back, and
    // the third enables navigateBack. settings: stays off in every row.
    const std::vector<Case> cases{
        {"groove with fills", {"Rock & Pop", true, false, false}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"groove without fills", {"Rock & Pop", false, false, false}, {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0}},
        {"rudiment", {"Rudiments", false, false, false}, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0}},
        {"coordination", {"Coordination", false, false, false}, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0}},
        {"technique", {"Technique", false, false, false}, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}},
        {"full-screen video", {"Technique", false, true, false}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"list can go back", {"Rock & Pop", true, false, true}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"back even in full screen", {"Technique", false, true, true}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < actions.size(); ++i)
            EXPECT_EQ(canPerformAction(actions[i], c.availability), c.enabled[i])
                << c.what << ": " << actions[i].constData();
}

TEST(LessonCommandRules, MenuTitlesAndChecksFollowTheState) {
    CommandState state;
    // The order implied by the checks below is left hand, left foot, right foot, right hand,
    // metronome, bass; checked means heard, the opposite of muted.
    state.muteArray = {false, true, false, false, true, false};
    // Actions without a title give a null pointer, printed as '-'.
    const auto title = [](const CommandLook& look) { return QString::fromLatin1(look.title ? look.title : "-"); };

    EXPECT_EQ(title(validateCommand("play", state)), "Play");
    EXPECT_EQ(title(validateCommand("toggleVideoDrumSetView:", state)), "Show Drum Set");
    EXPECT_EQ(title(validateCommand("toggleCompletion:", state)), "Mark as Completed");
    EXPECT_EQ(title(validateCommand("toggleFavorite:", state)), "Add to Favorites");
    EXPECT_EQ(title(validateCommand("goToNext:", state)), "-");
    state.isPlaying = true;
    state.showDrumSetView = true;
    state.isComplete = true;
    state.isFavorite = true;
    EXPECT_EQ(title(validateCommand("play", state)), "Stop");
    EXPECT_EQ(title(validateCommand("toggleVideoDrumSetView:", state)), "Show Video");
    EXPECT_EQ(title(validateCommand("toggleCompletion:", state)), "Mark as Not Completed");
    EXPECT_EQ(title(validateCommand("toggleFavorite:", state)), "Remove from Favorites");

    const std::vector<std::pair<QByteArray, bool>> checks{
        {"toggleLeftHand:", true},   {"toggleLeftFoot:", false},  {"toggleRightFoot:", true},
        {"toggleRightHand:", true},  {"toggleMetronome:", false}, {"toggleBass:", true}};
    for (const auto& [action, heard] : checks)
        EXPECT_EQ(validateCommand(action, state).checked, heard) << action.constData();
    // An action that is not a toggle leaves checked empty instead of false.
    EXPECT_FALSE(validateCommand("play", state).checked.has_value());
}

TEST(LessonCommandRules, NavigationBarShowsWhatTheGenreAllows) {
    struct Case {
        const char* genre;
        bool favorite, complete;
        NavigationBarState expected;
    };
    // Read from the rows: only Rock & Pop shows the completion button; Technique hides favourite,
    // completion and info; each symbol gains '.fill' when its flag is set.
    const std::vector<Case> cases{
        {"Rock & Pop", true, true, {"star.fill", true, "checkmark.circle.fill", true, true}},
        {"Rock & Pop", false, false, {"star", true, "checkmark.circle", true, true}},
        {"Rudiments", true, false, {"star.fill", true, "checkmark.circle", false, true}},
        {"Coordination", false, false, {"star", true, "checkmark.circle", false, true}},
        {"Technique", false, false, {"star", false, "checkmark.circle", false, false}},
    };
    for (const Case& c : cases) {
        const NavigationBarState state = navigationBarState(QString::fromUtf8(c.genre), c.favorite, c.complete);
        SCOPED_TRACE(c.genre);
        EXPECT_EQ(state.favoriteSymbol, c.expected.favoriteSymbol);
        EXPECT_EQ(state.favoriteShown, c.expected.favoriteShown);
        EXPECT_EQ(state.completeSymbol, c.expected.completeSymbol);
        EXPECT_EQ(state.completeShown, c.expected.completeShown);
        EXPECT_EQ(state.infoShown, c.expected.infoShown);
    }
}

// Grooves and coordination lead with tempo and time-signature lines before "Details:", while
// rudiments get only the details part.
TEST(LessonCommandRules, InfoTextLeadsWithTempoAndSignatureForGrooves) {
    Pattern groove;
    groove.genreName = QStringLiteral("Rock & Pop");
    groove.tempo = 92;
    groove.timeSignature = QStringLiteral("4/4");
    groove.info = QStringLiteral("Straight eighths.");
    EXPECT_EQ(infoPanelText(groove),
              QStringLiteral("- Typical Tempo: 92\n- Time Signature: 4/4\nDetails:\nStraight eighths."));
    Pattern rudiment = groove;
    rudiment.genreName = QStringLiteral("Rudiments");
    EXPECT_EQ(infoPanelText(rudiment), QStringLiteral("Details:\nStraight eighths."));
    Pattern coordination = groove;
    coordination.genreName = QStringLiteral("Coordination");
    EXPECT_TRUE(infoPanelText(coordination).startsWith(QStringLiteral("- Typical Tempo: 92\n")));
}

// The pan must be strictly beyond one fifth of the width: at 800 px, 200 px turns the page and 160
// px does not. A rightward (positive) pan goes to the previous page and a leftward one to the
// next.
TEST(LessonCommandRules, PanBeyondAFifthOfTheWidthTurnsThePage) {
    const std::vector<std::pair<double, std::optional<Direction>>> cases{
        {0.25, Direction::previous}, {0.15, std::nullopt}, {0.2, std::nullopt},
        {-0.25, Direction::next},    {-0.15, std::nullopt}, {-0.2, std::nullopt}};
    for (const auto& [share, expected] : cases)
        EXPECT_EQ(panDirection(share * 800, 800), expected) << share;
    // A zero width yields no direction for any pan.
    EXPECT_EQ(panDirection(300, 0), std::nullopt);
}

// When the shown identifier is still in the list, its current index wins over a stale
// lastPosition. When it was removed, lastPosition stands in: next takes whatever now sits there
// and previous takes the entry before it. For example, {A,C} with B last at 1 gives C for next and
// A for previous. An identifier never seen and with no position gives nothing.
TEST(LessonCommandRules, NextAndPreviousStopAtTheEndsAndCoverRemovedEntries) {
    const QStringList list{"A", "B", "C"};
    struct Case {
        const char* what;
        QStringList list;
        QString shown;
        Direction direction;
        std::optional<qsizetype> lastPosition;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"next in the middle", list, "B", Direction::next, 1, "C"},
        {"previous in the middle", list, "B", Direction::previous, 1, "A"},
        {"previous on the first", list, "A", Direction::previous, 0, std::nullopt},
        {"next on the last", list, "C", Direction::next, 2, std::nullopt},
        {"empty list", {}, "A", Direction::next, 0, std::nullopt},
        {"list position wins over a stale one", list, "A", Direction::next, 2, "B"},
        {"removed from the middle: next takes its place", {"A", "C"}, "B", Direction::next, 1, "C"},
        {"removed from the middle: previous before it", {"A", "C"}, "B", Direction::previous, 1, "A"},
        {"removed from the end: nothing next", {"A", "B"}, "C", Direction::next, 2, std::nullopt},
        {"removed from the start: nothing before", {"B", "C"}, "A", Direction::previous, 0, std::nullopt},
        {"never seen in the list", list, "Z", Direction::next, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adjacentIdentifier(c.list, c.shown, c.direction, c.lastPosition), c.expected) << c.what;
}

} // namespace
} // namespace quintavo
