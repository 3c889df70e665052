#pragma once

#include "catalogue/Pattern.h"
#include "sound/ChannelSwitches.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quintavo {

// The lesson screen's rules for its commands and navigation that are not
// drawing: which command is enabled, what a menu calls it, what the
// navigation bar shows, the info panel's text and where next and previous
// lead. The screen asks these; tests drive them directly.
// The lesson screen's commands, each one QAction of the screen that serves
// its key and its menu entry.
enum class LessonCommand {
    playStop,
    incrementTempo,
    decrementTempo,
    muteLeftHand,
    muteLeftFoot,
    muteRightFoot,
    muteRightHand,
    muteMetronome,
    muteBass,
    toggleVideoDrumSet,
    next,
    previous,
    showInfo,
    showFills,
    toggleCompletion,
    toggleFavorite,
};

namespace LessonCommandRules {

// The mute command of a channel (0 to 5), and the channel of a mute command.
LessonCommand muteCommand(int channel);
std::optional<int> mutedChannel(LessonCommand command);

struct Availability {
    QString genreName;
    bool hasFills = false;
    bool isVideoFullScreen = false;
    // A video to switch to from the kit (no groove has one today).
    bool hasVideo = false;
};

// Whether the screen answers the command now.
bool isEnabled(LessonCommand command, const Availability& availability);

struct CommandState {
    bool isPlaying = false;
    bool showDrumSetView = false;
    bool isComplete = false;
    bool isFavorite = false;
    ChannelFlags muteArray{};
};

// How a menu shows a command: a new title (English; the screen translates
// it) and, for the mute toggles, whether it is checked (the part is heard).
struct CommandLook {
    const char* title = nullptr;
    std::optional<bool> checked;
};
CommandLook commandLook(LessonCommand command, const CommandState& state);

// The favourite, completion and info buttons of the navigation bar.
struct NavigationBarState {
    QString favoriteSymbol;
    bool favoriteShown = true;
    QString completeSymbol;
    bool completeShown = true;
    bool infoShown = true;
};
NavigationBarState navigationBarState(const QString& genreName, bool isFavorite, bool isComplete);

// The info panel's text: typical tempo and time signature (not for rudiments
// and technique lessons), then "Details:" and the pattern's description.
QString infoPanelText(const Pattern& pattern);

enum class Direction { previous, next };

// A horizontal pan over the lesson ends: more than a fifth of the width to
// the right goes back, more than a fifth to the left goes on.
std::optional<Direction> panDirection(double translationX, double width);

// Where next or previous lead in the list (no wrap-around). When the shown
// pattern is no longer in the list (a favourite removed while shown), the
// neighbours of the place it last stood at are used: `lastPosition` is its
// index when it was last seen in the list. Nothing at the ends, for an empty
// list or without a known place.
std::optional<QString> adjacentIdentifier(const QStringList& list, const QString& identifier, Direction direction,
                                          std::optional<qsizetype> lastPosition);

} // namespace LessonCommandRules

} // namespace quintavo
