#pragma once

#include "TakeMaker.h"

#include <QString>

#include <vector>

namespace quintavo::test {

// A take of the test set: which pattern, played how, through what room, and
// spoilt how. Shared by the library's tests and the command line's.
struct TakeRecipe {
    const char* name;
    const char* genre;
    int subGenre;
    qint64 tempo;
    bool pad;              // hands only, on one snare sample
    double shiftMs;        // every stroke this late (negative: early)
    int removeEvery;       // every n-th written stroke not played; 0: none
    int extras;            // strokes added where nothing is written
    int sampleRate;
    int format;            // SF_FORMAT_…
    int channels;
    int bars;
};

// The takes, their planted strokes (after removal and addition) and the
// counts a judge should find.
struct BuiltTake {
    std::vector<float> samples;
    int sampleRate = 0;
    std::vector<double> plantedMs;   // distinct stroke times, in order
    int removed = 0;
    int added = 0;
    double seconds = 0;
};

BuiltTake buildTake(const TakeRecipe& recipe, const Room& room = {});

const std::vector<TakeRecipe>& takeRecipes();

// How well onsets found match the strokes planted: each planted stroke
// takes the nearest onset within 20 ms that no other took.
struct DetectionFigures {
    double foundPercent = 0;
    double falsePercent = 0;
    double meanErrorMs = 0;
    double worstErrorMs = 0;
};
DetectionFigures compare(const std::vector<double>& plantedMs, const std::vector<double>& heardMs);

} // namespace quintavo::test
