#pragma once

#include "input/PlaybackTimeline.h"
#include "input/PracticeFileStrokes.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quintavo {

// Our own playback coming back through the loudspeakers into the
// microphone. During the count-in the drummer listens: an onset within a
// few milliseconds of a click (the input's latency already taken off) is
// the click heard again, and the loudest of those is the leak's level.
// From the first bar on, an onset that close to a sound the playback made
// (a click on the beat or a note of the file) and no louder than the leak
// by a margin is that sound, and is not judged; the drummer's stroke on the
// same note is louder and covers it. When half the count-in's clicks or
// more came back, the room leaks, and headphones are advised.
// Main thread; plain arithmetic.
class PlaybackLeak {
public:
    // Closer than this to a sound of ours, an onset may be that sound.
    static constexpr qint64 nearNanoseconds = 8'000'000;
    // A stroke this much louder than the leak (+3.5 dB) is the drummer's.
    static constexpr float louderThanLeak = 1.5f;

    // The sounds of `practice` as played: each of its notes and a click on
    // every beat, the count-in's included.
    explicit PlaybackLeak(const PracticeFileStrokes& practice);

    // An onset heard at `nanoseconds` with `peak`, where `timeline` says
    // when each tick was heard: true when it is our own playback.
    bool isPlayback(const PlaybackTimeline& timeline, qint64 nanoseconds, float peak);

    // Whether the count-in came back through the microphone.
    bool leaks() const;
    float leakPeak() const { return loudestLeak; }

private:
    std::optional<qint64> distanceToSound(const PlaybackTimeline& timeline, qint64 nanoseconds,
                                          std::size_t* index) const;

    std::vector<qint64> soundTicks; // ascending, distinct
    qint64 firstBarTick = 0;
    qint64 beatTicks = 480;
    std::size_t countInClicks = 0;
    std::vector<bool> clickCameBack; // per count-in click
    float loudestLeak = 0;
};

// What the drummer is told when the room leaks, exactly as shown.
inline QString headphonesText() {
    return QStringLiteral("Use headphones: the microphone hears the playback");
}

} // namespace quintavo
