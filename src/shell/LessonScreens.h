#pragma once

#include <QList>

#include <optional>

class QAction;

namespace quintavo {

class PlayerCommands;
class Screen;
struct Pattern;
struct ShellContext;

// Everything the shell asks of the lesson screen, in one place: making one
// for a pattern (with the fills player opened over it on request), reading
// what it shows, showing another pattern in place, and its commands for the
// menu bar.
namespace LessonScreens {

struct Shown {
    const Pattern* pattern = nullptr;
    bool isFavorites = false;
};

// A new lesson screen for the pattern; `isFavorites` when opened from the
// favourites list.
Screen* make(const ShellContext& context, const Pattern& pattern, bool isFavorites);
// The catalogue's first pattern, as the wide layout's lesson column starts.
Screen* makeWithFirstPattern(const ShellContext& context);

bool isLesson(const Screen* screen);
// What a lesson screen shows; nothing for any other screen.
std::optional<Shown> shown(const Screen* screen);
// Changes the lesson in place: sets pattern and flag, stops playback, sets
// the screen up again.
void show(Screen* lesson, const Pattern& pattern, bool isFavorites);
// The lesson's own commands (the same QActions its keys use), for the menu
// bar; nothing for any other screen.
PlayerCommands* commands(Screen* lesson);
// Marks a lesson screen as moving to the window's other layout (or done
// moving): it keeps playing and showing what it shows meanwhile.
void setMoving(Screen* lesson, bool moving);

} // namespace LessonScreens

} // namespace quintavo
