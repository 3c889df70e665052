#pragma once

#include <QList>

#include <optional>

class QAction;
class QObject;

namespace quintavo {

class Screen;
struct Pattern;

// Everything the shell asks of the lesson screen, in one place: making one
// for a pattern, reading what it shows, showing another pattern in place, and
// its three command lists for the menu bar.
namespace LessonScreens {

struct Shown {
    const Pattern* pattern = nullptr;
    bool isFavorites = false;
};

struct Commands {
    QList<QAction*> player;  // play/stop, tempo, the six mutes
    QList<QAction*> view;    // video, next, previous, info, fills
    QList<QAction*> pattern; // completion, favourite
};

// A new lesson screen for the pattern; `isFavorites` when opened from the
// favourites list.
Screen* make(const Pattern& pattern, bool isFavorites);
// The catalogue's first pattern, as the wide layout's lesson column starts.
Screen* makeWithFirstPattern();

bool isLesson(const Screen* screen);
// What a lesson screen shows; nothing for any other screen.
std::optional<Shown> shown(const Screen* screen);
// Changes the lesson in place: sets pattern and flag, stops playback, sets
// the screen up again.
void show(Screen* lesson, const Pattern& pattern, bool isFavorites);
// New copies of the lesson's three command lists for the menu bar, owned by
// `owner`; they act on this lesson from anywhere in the window.
Commands commands(Screen* lesson, QObject* owner);

} // namespace LessonScreens

} // namespace quintavo
