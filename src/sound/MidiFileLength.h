#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace quintavo {

// The timing facts of a Standard MIDI File that the engine needs before
// FluidSynth has read the file (the player only loads it on its first audio
// callback): the length of its longest track and its tempo.
struct MidiFileLength {
    // Without a tempo event a file plays at 120 beats per minute.
    static constexpr qint64 defaultMicrosecondsPerQuarter = 500'000;

    qint64 longestTrackTicks = 0; // sum of all delta times, end of track included
    qint64 ticksPerQuarter = 480; // the header's division
    qint64 microsecondsPerQuarter = defaultMicrosecondsPerQuarter; // the first tempo event

    // Reads the header and every track chunk; unknown chunks are skipped.
    // Returns nothing, with the reason, when the bytes are not such a file
    // (or count time in SMPTE frames, which our files never do).
    static std::optional<MidiFileLength> read(QByteArrayView bytes, QString* error = nullptr);

    // Whole milliseconds of `ticks` at the given tempo, rounded down.
    qint64 milliseconds(qint64 ticks, qint64 microsecondsPerQuarterNote) const;
};

} // namespace quintavo
