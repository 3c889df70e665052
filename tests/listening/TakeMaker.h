#pragma once

#include "catalogue/Limb.h"
#include "catalogue/Pattern.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace quintavo::test {

// One stroke of the sound font, rendered by the program's own offline
// renderer with its effects off, as mono samples at the renderer's rate.
struct StrokeSample {
    std::vector<float> samples;
    int sampleRate = 0;
};
StrokeSample renderedStroke(Limb limb, int note, int velocity = 100);

// A stroke placed in a take: when its sound starts and how loud.
struct PlantedStroke {
    double milliseconds = 0;
    const StrokeSample* sample = nullptr;
    double gain = 1;
};

// How a take is spoilt the way a room and a microphone spoil it.
struct Room {
    double noiseDb = -30; // white noise's RMS against the take's peak; 0: none
    bool reverb = true;   // a short synthetic room (about 0.25 s of decay)
    quint32 seed = 1;
};

// A take: the planted strokes mixed, through the room, normalised to a
// peak of −3 dB full scale, `seconds` long.
std::vector<float> mixedTake(const std::vector<PlantedStroke>& strokes, int sampleRate, double seconds,
                             const Room& room);

// The practice file's strokes of the first `bars` bars after the count-in
// (ms from the file's start), with the limb and piece that plays them.
struct WrittenStroke {
    double milliseconds = 0;
    Limb limb = Limb::leftHand;
    int note = 38;
    int velocity = 100;
};
std::vector<WrittenStroke> writtenStrokes(const Pattern& pattern, qint64 tempo, bool countIn, int bars);

// Writes mono samples to a file libsndfile can make: `format` is an SF_FORMAT
// value; `channels` copies of the signal (one inverted half never: a real
// stereo microphone hears the same stroke on both).
bool writeTake(const QString& path, const std::vector<float>& mono, int sampleRate, int format, int channels = 1);

// The first pattern of a sub-genre (by index) of the named genre.
const Pattern& firstPatternOf(const QString& genre, int subGenre = 0);

} // namespace quintavo::test
