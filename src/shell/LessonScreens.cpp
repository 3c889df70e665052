#include "LessonScreens.h"

#include "catalogue/DataStore.h"
#include "lesson/LessonViewController.h"
#include "platform/widgets/KeyCommands.h"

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
    const QList<QAction*> own = lesson->keyCommands();
    for (QAction* command : own)
        lesson->removeAction(command);
    Commands copies{LessonViewController::playerKeyCommands(owner, lesson),
                    LessonViewController::viewKeyCommands(owner, lesson),
                    LessonViewController::patternKeyCommands(owner, lesson)};
    // The screen keeps its own copies enabled and titled after every change;
    // each menu copy follows its twin.
    for (QAction* copy : copies.player + copies.view + copies.pattern) {
        const QByteArray action = keyCommandAction(copy);
        for (QAction* twin : own) {
            if (keyCommandAction(twin) != action)
                continue;
            auto follow = [copy, twin] {
                copy->setEnabled(twin->isEnabled());
                copy->setText(twin->text());
                copy->setCheckable(twin->isCheckable());
                copy->setChecked(twin->isChecked());
            };
            follow();
            QObject::connect(twin, &QAction::changed, copy, follow);
            break;
        }
    }
    return copies;
}

} // namespace LessonScreens

} // namespace quintavo
