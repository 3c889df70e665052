/*
 * Separates onsets heard through the microphone that are the program's own playback from the
 * drummer's strokes. The constructor lists every tick at which playback makes a sound: a click on
 * each beat from tick 0 to the end, and each stroke's tick. isPlayback finds the nearest such
 * sound through the timeline, takes the leak's level from count-in clicks and compares later
 * onsets against it. leaks reads the count-in tally that isPlayback fills, so isPlayback must see
 * the count-in before any later onset can be dismissed.
 */
#include "PlaybackLeak.h"

#include <algorithm>

namespace quintavo {

PlaybackLeak::PlaybackLeak(const PracticeFileStrokes& practice)
    : firstBarTick(practice.firstBarTick), beatTicks(std::max<qint64>(practice.ticksPerQuarter, 1)) {
    const qint64 beat = beatTicks;
    const qint64 end = practice.endTick();
    for (qint64 tick = 0; tick < end; tick += beat)
        soundTicks.push_back(tick);
    for (const PracticeFileStrokes::Stroke& stroke : practice.strokes)
        soundTicks.push_back(stroke.tick);
    std::sort(soundTicks.begin(), soundTicks.end());
    soundTicks.erase(std::unique(soundTicks.begin(), soundTicks.end()), soundTicks.end());
    // Rounds up: a count-in of 1920 ticks at 480 per beat gives 4 clicks, and a first bar at tick
    // 500 would give 2.
    countInClicks = static_cast<std::size_t>((firstBarTick + beat - 1) / beat);
    clickCameBack.assign(countInClicks, false);
}

std::optional<qint64> PlaybackLeak::distanceToSound(const PlaybackTimeline& timeline, qint64 nanoseconds,
                                                    std::size_t* index) const {
    if (soundTicks.empty())
        return std::nullopt;
    const qint64 tick = timeline.tickAt(nanoseconds);
    const auto after = std::lower_bound(soundTicks.begin(), soundTicks.end(), tick);
    std::optional<qint64> nearest;
    // The sound just before the tick and the one at or after it. At the start both candidates are
    // the first sound, and past the end only the earlier one is left.
    for (auto candidate : {after - (after == soundTicks.begin() ? 0 : 1), after}) {
        if (candidate == soundTicks.end())
            continue;
        const qint64 distance = nanoseconds - timeline.nanosecondsAt(*candidate);
        if (!nearest || std::abs(distance) < std::abs(*nearest)) {
            nearest = distance;
            *index = static_cast<std::size_t>(candidate - soundTicks.begin());
        }
    }
    return nearest;
}

bool PlaybackLeak::isPlayback(const PlaybackTimeline& timeline, qint64 nanoseconds, float peak) {
    std::size_t index = 0;
    const std::optional<qint64> distance = distanceToSound(timeline, nanoseconds, &index);
    if (!distance || std::abs(*distance) > nearNanoseconds)
        return false;
    if (soundTicks[index] < firstBarTick) {
        // The count-in: the drummer listens, so this is the click.
        const auto click = static_cast<std::size_t>(soundTicks[index] / beatTicks);
        if (click < clickCameBack.size())
            clickCameBack[click] = true;
        loudestLeak = std::max(loudestLeak, peak);
        return true;
    }
    // Until a count-in click has been heard, loudestLeak stays 0 and nothing from the first bar on
    // is taken for playback. With a leak of 0.2, a peak of 0.3 is still playback, and 0.31 is the
    // drummer.
    return loudestLeak > 0 && peak <= loudestLeak * louderThanLeak;
}

bool PlaybackLeak::leaks() const {
    const auto cameBack = static_cast<std::size_t>(std::count(clickCameBack.begin(), clickCameBack.end(), true));
    // With four clicks, two coming back is enough; a count-in of fewer than two clicks never
    // counts as leaking.
    return countInClicks >= 2 && cameBack * 2 >= countInClicks;
}

} // namespace quintavo
