#include "LessonScreens.h"

#include "catalogue/DataStore.h"
#include "lesson/LessonViewController.h"

#include <QAction>

namespace quintavo {

namespace LessonScreens {

Screen* make(const Pattern& pattern, bool isFavorites) {
    auto* lesson = new LessonViewController();
    lesson->pattern = pattern;
    lesson->isFavorites = isFavorites;
    return lesson;
}

Screen* makeWithFirstPattern() {
    // A new lesson screen starts with the catalogue's first pattern.
    return new LessonViewController();
}

bool isLesson(const Screen* screen) {
    return qobject_cast<const LessonViewController*>(screen) != nullptr;
}

std::optional<Shown> shown(const Screen* screen) {
    const auto* lesson = qobject_cast<const LessonViewController*>(screen);
    if (!lesson)
        return std::nullopt;
    // The screen keeps its own copy of the pattern; the shell passes the
    // catalogue's record on.
    return Shown{DataStore::shared().patternNamed(lesson->pattern.identifier), lesson->isFavorites};
}

void show(Screen* screen, const Pattern& pattern, bool isFavorites) {
    auto* lesson = qobject_cast<LessonViewController*>(screen);
    if (!lesson)
        return;
    lesson->pattern = pattern;
    lesson->isFavorites = isFavorites;
    lesson->stopPlayback();
    lesson->setupUI();
}

Commands commands(Screen* screen, QObject* owner) {
    auto* lesson = qobject_cast<LessonViewController*>(screen);
    if (!lesson)
        return {};
    // The menu bar's copies send their actions to this screen from anywhere
    // in the window; the screen's own copies would make each key ambiguous,
    // so they leave the screen while its commands are in the menus.
    for (QAction* own : lesson->keyCommands())
        lesson->removeAction(own);
    return {LessonViewController::playerKeyCommands(owner, lesson),
            LessonViewController::viewKeyCommands(owner, lesson),
            LessonViewController::patternKeyCommands(owner, lesson)};
}

} // namespace LessonScreens

} // namespace quintavo
