#pragma once

namespace quintavo {

class LessonViewController;
struct PracticeServices;

// Makes the lesson open the fills player over itself when asked: a sheet
// with the same services at the lesson's tempo, which stops whenever the
// lesson stops. The services must outlive the lesson.
void openFillsOnRequest(LessonViewController& lesson, const PracticeServices& services);

} // namespace quintavo
