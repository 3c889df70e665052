/*
 * Implements the lesson and fills forms: each builds its file through PatternFile, gives its
 * count-in and pass lengths in beats, and turns a heard beat position into marker places, one
 * groove marker for lessons and a groove or fill-page marker for fills.
 */
#include "PracticeForm.h"

#include "sound/ChannelSwitches.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

namespace {

// Channel 5 carries the bass line, which the fills player never plays.
constexpr int bassLineChannel = 5;

// Position within the current pass, kept in [0, 1); e.g. beats 10, pass 8 gives 2/8 = 0.25, and
// negative beats clamp to 0.
double fractionOfPass(double beats, double passBeats) {
    const double pass = std::max(passBeats, 1e-9);
    const double fraction = std::fmod(beats, pass) / pass;
    return std::clamp(fraction, 0.0, std::nextafter(1.0, 0.0));
}

} // namespace

QByteArray LessonForm::file(qint64 tempo, bool countInSetting, const ClickOptions& click) const {
    return PatternFile::lesson(lesson, countInSetting, tempo, click);
}

qint64 LessonForm::countInBeats() const {
    return PatternFile::lessonBeats(lesson);
}

double LessonForm::passBeats() const {
    // One pass is the groove as stored, in its time signature's beats.
    return static_cast<double>(std::max<qint64>(lesson.beatsPerBar() * lesson.bars, 1));
}

MarkerPlaces LessonForm::markersAt(double beats) const {
    return {fractionOfPass(beats, passBeats()), std::nullopt};
}

QByteArray FillsForm::file(qint64 tempo, bool, const ClickOptions& click) const {
    // An out-of-range fill index picks the nearest end of the list.
    const MIDI& fill = groove.fills->at(std::clamp<qsizetype>(fillIndex, 0, groove.fills->size() - 1));
    return PatternFile::fills(groove, fill, cycle, tempo, click);
}

qint64 FillsForm::countInBeats() const {
    // The fills file counts in with the pattern's own beats, rudiments too.
    return groove.beatsPerBar();
}

double FillsForm::passBeats() const {
    return static_cast<double>(std::max<qint64>(groove.beatsPerBar() * groove.bars, 1));
}

MarkerPlaces FillsForm::markersAt(double beats) const {
    const double pass = passBeats();
    const double fraction = fractionOfPass(beats, pass);
    const qint64 units = std::max(cycle.unitsPerCycle, 1);
    // A one-unit cycle moves only the page marker and leaves the groove marker where it is.
    if (units == 1)
        return {std::nullopt, fraction};
    const auto unit = static_cast<qint64>(std::floor(beats / pass));
    // The last unit of each cycle is the fill; with 4 units, passes 3, 7, … hide the groove marker
    // and move the page marker.
    if (unit % units == units - 1)
        return {-1.0, fraction};
    return {fraction, -1.0};
}

bool FillsForm::offersChannel(int channel) const {
    return channel >= 0 && channel < instrumentChannelCount && channel != bassLineChannel;
}

} // namespace quintavo
