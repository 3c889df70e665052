/*
 * Ties the lesson's fills request to a handler that builds a fills sheet for the requested pattern
 * and tempo and presents it over the lesson.
 */
#include "FillsOnRequest.h"

#include "FillViewController.h"
#include "lesson/LessonViewController.h"

namespace quintavo {

void openFillsOnRequest(LessonViewController& lesson, const PracticeServices& services) {
    LessonViewController* shown = &lesson;
    QObject::connect(shown, &LessonViewController::fillsRequested, shown,
                     [shown, &services](const Pattern& pattern, qint64 tempo) {
                         auto* fills = new FillViewController(services);
                         fills->pattern = pattern;
                         fills->setUserTempo(tempo);
                         shown->setPresentedPlayer(&fills->player());
                         shown->presentSheet(fills, true);
                     });
}

} // namespace quintavo
