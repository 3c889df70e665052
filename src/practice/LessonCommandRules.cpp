#include "LessonCommandRules.h"

#include <QLatin1StringView>

#include <array>

namespace quintavo::LessonCommandRules {

namespace {

bool isGenre(const QString& genreName, const char* name) {
    return genreName == QLatin1StringView(name);
}

// The mute toggles in muteArray order.
constexpr std::array<const char*, instrumentChannelCount> muteToggles{
    "toggleLeftHand:", "toggleLeftFoot:", "toggleRightFoot:", "toggleRightHand:", "toggleMetronome:", "toggleBass:"};

std::optional<std::size_t> muteToggleIndex(const QByteArray& action) {
    for (std::size_t index = 0; index < muteToggles.size(); ++index)
        if (action == muteToggles[index])
            return index;
    return std::nullopt;
}

} // namespace

bool canPerformAction(const QByteArray& action, const Availability& availability) {
    if (action == "navigateBack:")
        return availability.canNavigateBack;
    if (action == "play")
        return true;
    if (availability.isVideoFullScreen)
        return false;
    const bool technique = isGenre(availability.genreName, "Technique");
    if (action == "toggleFavorite:" || action == "showInfoPanel:" || action == "toggleVideoDrumSetView:")
        return !technique;
    if (action == "toggleCompletion:")
        return !technique && !isGenre(availability.genreName, "Rudiments") &&
               !isGenre(availability.genreName, "Coordination");
    if (action == "openFills")
        return availability.hasFills;
    return action == "incrementTempo:" || action == "decrementTempo:" || action == "goToNext:" ||
           action == "goToPrevious:" || muteToggleIndex(action).has_value();
}

CommandLook validateCommand(const QByteArray& action, const CommandState& state) {
    if (action == "play")
        return {state.isPlaying ? "Stop" : "Play", std::nullopt};
    if (const std::optional<std::size_t> index = muteToggleIndex(action))
        return {nullptr, !state.muteArray[*index]};
    if (action == "toggleVideoDrumSetView:")
        return {state.showDrumSetView ? "Show Video" : "Show Drum Set", std::nullopt};
    if (action == "toggleCompletion:")
        return {state.isComplete ? "Mark as Not Completed" : "Mark as Completed", std::nullopt};
    if (action == "toggleFavorite:")
        return {state.isFavorite ? "Remove from Favorites" : "Add to Favorites", std::nullopt};
    return {};
}

NavigationBarState navigationBarState(const QString& genreName, bool isFavorite, bool isComplete) {
    NavigationBarState state;
    state.favoriteSymbol = isFavorite ? QStringLiteral("star.fill") : QStringLiteral("star");
    state.completeSymbol = isComplete ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle");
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
        target = direction == Direction::next ? *lastPosition : *lastPosition - 1;
    }
    if (target < 0 || target >= list.size())
        return std::nullopt;
    return list.at(target);
}

} // namespace quintavo::LessonCommandRules
