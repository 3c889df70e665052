/*
 * Stateless rules over the lesson's genre name and flags. Genre tests compare against fixed
 * English names. Mute commands map to channels by their offset from muteLeftHand in the enum, and
 * list navigation finds neighbours by index.
 */
#include "LessonCommandRules.h"

#include <QLatin1StringView>

#include <algorithm>

namespace quintavo::LessonCommandRules {

namespace {

bool isGenre(const QString& genreName, const char* name) {
    return genreName == QLatin1StringView(name);
}

} // namespace

LessonCommand muteCommand(int channel) {
    // Out-of-range channels clamp to the ends: -1 gives muteLeftHand, and a channel past the last
    // gives the last mute command.
    return static_cast<LessonCommand>(static_cast<int>(LessonCommand::muteLeftHand) +
                                      std::clamp(channel, 0, instrumentChannelCount - 1));
}

std::optional<int> mutedChannel(LessonCommand command) {
    // Relies on the mute commands standing consecutively in the enum in channel order. playStop,
    // for example, gives -3 and so no channel.
    const int channel = static_cast<int>(command) - static_cast<int>(LessonCommand::muteLeftHand);
    if (channel < 0 || channel >= instrumentChannelCount)
        return std::nullopt;
    return channel;
}

bool isEnabled(LessonCommand command, const Availability& availability) {
    // Play/stop answers even over full-screen video; every other command is off there.
    if (command == LessonCommand::playStop)
        return true;
    if (availability.isVideoFullScreen)
        return false;
    const bool technique = isGenre(availability.genreName, "Technique");
    switch (command) {
    case LessonCommand::toggleFavorite:
    case LessonCommand::showInfo:
        return !technique;
    case LessonCommand::toggleVideoDrumSet:
        return !technique && availability.hasVideo;
    case LessonCommand::toggleCompletion:
        return !technique && !isGenre(availability.genreName, "Rudiments") &&
               !isGenre(availability.genreName, "Coordination");
    case LessonCommand::showFills:
        return availability.hasFills;
    // Tempo, mute and next/previous commands have no genre rule.
    default:
        return true;
    }
}

CommandLook commandLook(LessonCommand command, const CommandState& state) {
    if (const std::optional<int> channel = mutedChannel(command))
        return {nullptr, !state.muteArray[static_cast<std::size_t>(*channel)]};
    switch (command) {
    case LessonCommand::playStop:
        return {state.isPlaying ? "Stop" : "Play", std::nullopt};
    case LessonCommand::toggleVideoDrumSet:
        return {state.showDrumSetView ? "Show Video" : "Show Drum Set", std::nullopt};
    case LessonCommand::toggleCompletion:
        return {state.isComplete ? "Mark as Not Completed" : "Mark as Completed", std::nullopt};
    case LessonCommand::toggleFavorite:
        return {state.isFavorite ? "Remove from Favorites" : "Add to Favorites", std::nullopt};
    default:
        // A null title and no check state.
        return {};
    }
}

NavigationBarState navigationBarState(const QString& genreName, bool isFavorite, bool isComplete) {
    NavigationBarState state;
    state.favoriteSymbol = isFavorite ? QStringLiteral("star.fill") : QStringLiteral("star");
    state.completeSymbol = isComplete ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle");
    // These hide the same buttons that isEnabled turns off for these genres: completion for
    // rudiments and coordination; favourite, completion and info for technique.
    if (isGenre(genreName, "Rudiments") || isGenre(genreName, "Coordination")) {
        state.completeShown = false;
    } else if (isGenre(genreName, "Technique")) {
        state.favoriteShown = false;
        state.completeShown = false;
        state.infoShown = false;
    }
    return state;
}

QString infoPanelText(const Pattern& pattern) {
    QString text;
    if (!isGenre(pattern.genreName, "Rudiments") && !isGenre(pattern.genreName, "Technique"))
        text = QStringLiteral("- Typical Tempo: ") + QString::number(pattern.tempo) +
               QStringLiteral("\n- Time Signature: ") + pattern.timeSignature + QLatin1Char('\n');
    return text + QStringLiteral("Details:\n") + pattern.info;
}

std::optional<Direction> panDirection(double translationX, double width) {
    if (width <= 0)
        return std::nullopt;
    const double share = translationX / width;
    // A pan to the right (positive) goes back. With width 400, a pan of 81 gives 0.2025 and
    // previous; exactly 80 gives nothing, as the tests are strict.
    if (share > 0.2)
        return Direction::previous;
    if (share < -0.2)
        return Direction::next;
    return std::nullopt;
}

std::optional<QString> adjacentIdentifier(const QStringList& list, const QString& identifier, Direction direction,
                                          std::optional<qsizetype> lastPosition) {
    if (list.isEmpty())
        return std::nullopt;
    const qsizetype position = list.indexOf(identifier);
    qsizetype target = 0;
    if (position >= 0) {
        target = direction == Direction::next ? position + 1 : position - 1;
    } else {
        // Gone from the list: the entry that moved into its place comes next,
        // the one before that place comes before.
        if (!lastPosition)
            return std::nullopt;
        // Example: the shown entry stood at index 2 and was removed. Next is the entry now at 2,
        // and previous is the one at 1.
        target = direction == Direction::next ? *lastPosition : *lastPosition - 1;
    }
    // Handles both ends without wrap-around, and also a remembered place beyond the shortened
    // list.
    if (target < 0 || target >= list.size())
        return std::nullopt;
    return list.at(target);
}

} // namespace quintavo::LessonCommandRules
