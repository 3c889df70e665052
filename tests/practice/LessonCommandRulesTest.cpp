/*
 * Tests the pure rules behind a lesson screen's commands. They cover which commands are enabled
 * for a genre and a full-screen state, the menu titles and check marks read from a CommandState,
 * and the navigation bar's symbols. They also cover the info panel text, how a horizontal pan
 * turns the page, and which identifier sits next to the shown one in a list. Each test is
 * table-driven: a list pairs inputs with expected outputs, and a loop checks every entry and tags
 * a failure with the case's name. No state is shared between tests.
 */
#include "practice/LessonCommandRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

using namespace LessonCommandRules;

TEST(LessonCommandRules, EnablingFollowsTheGenreAndFullScreen) {
    // The order of this list gives the meaning of each case's `enabled` column, so adding a
    // command means adding a column to every case.
    const std::vector<LessonCommand> commands{
        LessonCommand::playStop,       LessonCommand::toggleFavorite, LessonCommand::showInfo,
        LessonCommand::toggleVideoDrumSet, LessonCommand::toggleCompletion, LessonCommand::showFills,
        LessonCommand::incrementTempo, LessonCommand::muteBass,       LessonCommand::next,
        LessonCommand::previous};
    struct Case {
        const char* what;
        Availability availability;
        std::vector<bool> enabled; // in the order of `commands`
    };
    // Availability is built positionally from a genre name and three flags. The second flag alone
    // turns showFills off between the first two grooves, and the fourth turns toggleVideoDrumSet
    // on for "Rock & Pop" but not for "Technique". Rudiments and Coordination also lose
    // toggleCompletion and showFills, and Technique loses favorite and info as well. With the
    // third flag set, only playStop stays enabled.
    const std::vector<Case> cases{
        {"groove with fills", {"Rock & Pop", true, false, false}, {1, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
        {"groove without fills", {"Rock & Pop", false, false, false}, {1, 1, 1, 0, 1, 0, 1, 1, 1, 1}},
        {"groove with a video", {"Rock & Pop", true, false, true}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"rudiment", {"Rudiments", false, false, false}, {1, 1, 1, 0, 0, 0, 1, 1, 1, 1}},
        {"coordination", {"Coordination", false, false, false}, {1, 1, 1, 0, 0, 0, 1, 1, 1, 1}},
        {"technique", {"Technique", false, false, true}, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"full-screen video", {"Technique", false, true, true}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // The expected values are written as 1 and 0 but stored as bools, and the failure message
    // names the case and the command's index so a mismatch points at one column.
    for (const Case& c : cases)
        for (std::size_t i = 0; i < commands.size(); ++i)
            EXPECT_EQ(isEnabled(commands[i], c.availability), c.enabled[i]) << c.what << ": command " << i;
}

TEST(LessonCommandRules, MenuTitlesAndChecksFollowTheState) {
    CommandState state;
    // Six entries, one per channel, where true means muted; channels 1 and 4 are muted here.
    state.muteArray = {false, true, false, false, true, false};
    // A look with a null title becomes "-" so it can be compared as a string; `next` has no title
    // at all.
    const auto title = [](const CommandLook& look) { return QString::fromLatin1(look.title ? look.title : "-"); };

    EXPECT_EQ(title(commandLook(LessonCommand::playStop, state)), "Play");
    EXPECT_EQ(title(commandLook(LessonCommand::toggleVideoDrumSet, state)), "Show Drum Set");
    EXPECT_EQ(title(commandLook(LessonCommand::toggleCompletion, state)), "Mark as Completed");
    EXPECT_EQ(title(commandLook(LessonCommand::toggleFavorite, state)), "Add to Favorites");
    EXPECT_EQ(title(commandLook(LessonCommand::next, state)), "-");
    // Setting these four flags turns each toggle's title into its opposite.
    state.isPlaying = true;
    state.showDrumSetView = true;
    state.isComplete = true;
    state.isFavorite = true;
    EXPECT_EQ(title(commandLook(LessonCommand::playStop, state)), "Stop");
    EXPECT_EQ(title(commandLook(LessonCommand::toggleVideoDrumSet, state)), "Show Video");
    EXPECT_EQ(title(commandLook(LessonCommand::toggleCompletion, state)), "Mark as Not Completed");
    EXPECT_EQ(title(commandLook(LessonCommand::toggleFavorite, state)), "Remove from Favorites");

    // Each channel's command is checked while the part is heard.
    const std::vector<bool> heard{true, false, true, true, false, true};
    // Checks the round trip muteCommand then mutedChannel for every channel, and that the check
    // mark is the negation of muteArray. `heard` has six entries, so this loop relies on
    // instrumentChannelCount not exceeding six.
    for (int channel = 0; channel < instrumentChannelCount; ++channel) {
        const LessonCommand command = muteCommand(channel);
        EXPECT_EQ(mutedChannel(command), channel);
        EXPECT_EQ(commandLook(command, state).checked, heard[static_cast<std::size_t>(channel)]) << channel;
    }
    // Commands that mute nothing carry no check state and map to no channel.
    EXPECT_FALSE(commandLook(LessonCommand::playStop, state).checked.has_value());
    EXPECT_FALSE(mutedChannel(LessonCommand::playStop).has_value());
}

TEST(LessonCommandRules, NavigationBarShowsWhatTheGenreAllows) {
    struct Case {
        const char* genre;
        bool favorite, complete;
        NavigationBarState expected;
    };
    // The expected symbols switch to their ".fill" form when favorite or complete is set.
    // Rudiments and Coordination hide the completion symbol, and Technique hides favorite,
    // completion and info.
    const std::vector<Case> cases{
        {"Rock & Pop", true, true, {"star.fill", true, "checkmark.circle.fill", true, true}},
        {"Rock & Pop", false, false, {"star", true, "checkmark.circle", true, true}},
        {"Rudiments", true, false, {"star.fill", true, "checkmark.circle", false, true}},
        {"Coordination", false, false, {"star", true, "checkmark.circle", false, true}},
        {"Technique", false, false, {"star", false, "checkmark.circle", false, false}},
    };
    for (const Case& c : cases) {
        // Both "Rock & Pop" cases share one trace label, so the trace alone does not tell them
        // apart.
        const NavigationBarState state = navigationBarState(QString::fromUtf8(c.genre), c.favorite, c.complete);
        SCOPED_TRACE(c.genre);
        EXPECT_EQ(state.favoriteSymbol, c.expected.favoriteSymbol);
        EXPECT_EQ(state.favoriteShown, c.expected.favoriteShown);
        EXPECT_EQ(state.completeSymbol, c.expected.completeSymbol);
        EXPECT_EQ(state.completeShown, c.expected.completeShown);
        EXPECT_EQ(state.infoShown, c.expected.infoShown);
    }
}

// Grooves, here "Rock & Pop" and "Coordination", get tempo and time signature lines before
// "Details:", while a rudiment shows only the details. The expected text below shows the exact
// separators, one newline after each line.
TEST(LessonCommandRules, InfoTextLeadsWithTempoAndSignatureForGrooves) {
    Pattern groove;
    groove.genreName = QStringLiteral("Rock & Pop");
    groove.tempo = 92;
    groove.timeSignature = QStringLiteral("4/4");
    groove.info = QStringLiteral("Straight eighths.");
    EXPECT_EQ(infoPanelText(groove),
              QStringLiteral("- Typical Tempo: 92\n- Time Signature: 4/4\nDetails:\nStraight eighths."));
    // Copies the groove so that only the genre differs from the first check.
    Pattern rudiment = groove;
    rudiment.genreName = QStringLiteral("Rudiments");
    EXPECT_EQ(infoPanelText(rudiment), QStringLiteral("Details:\nStraight eighths."));
    Pattern coordination = groove;
    coordination.genreName = QStringLiteral("Coordination");
    EXPECT_TRUE(infoPanelText(coordination).startsWith(QStringLiteral("- Typical Tempo: 92\n")));
}

// panDirection takes the pan distance and the width. A pan right by more than a fifth of the width
// (0.25 × 800 = 200 > 160) goes to the previous page, and a pan left by the same amount goes to
// the next page. Exactly a fifth does nothing, so the bound is strict. A width of zero yields no
// direction however far the pan goes.
TEST(LessonCommandRules, PanBeyondAFifthOfTheWidthTurnsThePage) {
    const std::vector<std::pair<double, std::optional<Direction>>> cases{
        {0.25, Direction::previous}, {0.15, std::nullopt}, {0.2, std::nullopt},
        {-0.25, Direction::next},    {-0.15, std::nullopt}, {-0.2, std::nullopt}};
    for (const auto& [share, expected] : cases)
        EXPECT_EQ(panDirection(share * 800, 800), expected) << share;
    EXPECT_EQ(panDirection(300, 0), std::nullopt);
}

// When the shown identifier is still in the list, its place there wins over a stale lastPosition.
// When it has been removed, lastPosition stands in. For example, with "B" removed from position 1
// of {A, C}, next takes the entry now at 1 ("C") and previous takes the one before it ("A"). Past
// either end, or with no position and no match, there is no answer.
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
