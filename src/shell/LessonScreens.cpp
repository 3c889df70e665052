#include "LessonScreens.h"

#include "ShellContext.h"
#include "catalogue/DataStore.h"
#include "fills/FillsOnRequest.h"
#include "lesson/LessonViewController.h"
#include "lesson/PlayerCommands.h"

namespace quintavo {

namespace LessonScreens {

namespace {

const Pattern& firstPattern(const DataStore& catalogue) {
    for (const Genre& genre : catalogue.genres)
        for (const SubGenre& subGenre : genre.subGenres)
            if (!subGenre.patterns.isEmpty())
                return subGenre.patterns.first();
    static const Pattern none;
    return none;
}

} // namespace

Screen* make(const ShellContext& context, const Pattern& pattern, bool isFavorites) {
    auto* lesson = new LessonViewController(*context.practice);
    lesson->pattern = pattern;
    lesson->isFavorites = isFavorites;
    openFillsOnRequest(*lesson, *context.practice);
    return lesson;
}

Screen* makeWithFirstPattern(const ShellContext& context) {
    return make(context, firstPattern(context.catalogue), false);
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

PlayerCommands* commands(Screen* screen) {
    auto* lesson = qobject_cast<LessonViewController*>(screen);
    return lesson != nullptr ? &lesson->commands() : nullptr;
}

} // namespace LessonScreens

} // namespace quintavo
