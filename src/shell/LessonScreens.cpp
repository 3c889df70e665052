#include "LessonScreens.h"

#include "ShellContext.h"
#include "ShellKeys.h"
#include "platform/KeyValueStore.h"
#include "catalogue/DataStore.h"
#include "catalogue/UserGrooveIdentity.h"
#include "grooveeditor/GrooveLibrary.h"
#include "grooves/GrooveNotation.h"
#include "fills/FillsOnRequest.h"
#include "lesson/LessonViewController.h"
#include "lesson/PlayerCommands.h"

namespace quintavo {

namespace LessonScreens {

Screen* makeWithFirstPattern(const ShellContext& context) {
    // A new lesson screen shows the catalogue's first pattern.
    auto* lesson = new LessonViewController(*context.practice);
    openFillsOnRequest(*lesson, *context.practice);
    // The lesson last shown opens again at the next start.
    KeyValueStore* store = &context.store;
    QObject::connect(lesson, &LessonViewController::patternShown, lesson,
                     [store](const QString& identifier) { store->setValue(ShellKey::lastLesson, identifier); });
    // A user's groove ships no picture: it is engraved while the lesson shows it.
    if (GrooveLibrary* grooves = context.grooves) {
        // One picture per groove shown: LilyPond is started for it alone,
        // so its start counts against a longer limit.
        GrooveEngraver::Settings engraving;
        engraving.timeLimitMilliseconds = 60'000;
        auto* engraver = new GrooveEngraver(engraving, lesson);
        QObject::connect(lesson, &LessonViewController::patternShown, engraver,
                         [lesson, engraver, grooves](const QString& identifier) {
                             if (!isUserGrooveIdentifier(identifier))
                                 return;
                             const Pattern* pattern = grooves->patternNamed(identifier);
                             const Result<GrooveReading> groove =
                                 pattern ? grooves->store().load(pattern->name()) : Result<GrooveReading>(Failure{});
                             if (groove)
                                 engraver->request(groove->groove);
                         });
        QObject::connect(engraver, &GrooveEngraver::engraved, lesson, [lesson](const QImage& picture) {
            if (isUserGrooveIdentifier(lesson->pattern.identifier))
                lesson->setNotationPicture(lesson->pattern.identifier, picture);
        });
    }
    return lesson;
}

Screen* make(const ShellContext& context, const Pattern& pattern, bool isFavorites) {
    auto* lesson = static_cast<LessonViewController*>(makeWithFirstPattern(context));
    lesson->pattern = pattern;
    lesson->isFavorites = isFavorites;
    return lesson;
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
    const Pattern* record = DataStore::shared().patternNamed(lesson->pattern.identifier);
    // A user's groove has no catalogue record: the screen's copy stands for it.
    if (record == nullptr && isUserGrooveIdentifier(lesson->pattern.identifier))
        record = &lesson->pattern;
    return Shown{record, lesson->isFavorites};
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

void setMoving(Screen* screen, bool moving) {
    if (auto* lesson = qobject_cast<LessonViewController*>(screen))
        lesson->setMovingBetweenLayouts(moving);
}

PlayerCommands* commands(Screen* screen) {
    auto* lesson = qobject_cast<LessonViewController*>(screen);
    return lesson != nullptr ? &lesson->commands() : nullptr;
}

} // namespace LessonScreens

} // namespace quintavo
