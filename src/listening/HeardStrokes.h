#pragma once

#include "input/PracticeFileStrokes.h"
#include "input/Strokes.h"
#include "listening/OnsetDetector.h"

#include <array>
#include <vector>

namespace quintavo {

// How strokes heard by a microphone are told apart.
enum class HearingMode {
    // One sound for everything: each onset answers the nearest written
    // note of any piece, and notes struck together are one stroke.
    anyPiece,
    // A practice pad: only the hands' notes are asked for, on one surface.
    pad,
    // The bands say the piece: bass drum low, snare broadband, hi-hat and
    // cymbals high; each is judged on its own.
    byBand,
};

// A stroke from the microphone: what the kit's strokes carry, and its
// loudness against the take's own (1 to 127, 100 for the take's typical
// stroke), so dynamics are judged whatever the gain and the distance.
struct HeardStroke {
    PlayedStroke stroke;
    int velocity = 100;
};

// The pieces a mode judges, for both sides of the matcher: without the
// classifier every stroke is the one surface (listed as the snare); with
// it, the band that piece sounds in.
KitPiece heardPiece(KitPiece written, HearingMode mode);

// What the practice file asks of a microphone in that mode, heard from the
// file's start (nanoseconds at the file's tempo). Notes that sound together
// as one judged piece are one stroke.
std::vector<ExpectedStroke> expectedHeardStrokes(const PracticeFileStrokes& practice, HearingMode mode);

// The pieces an onset's bands stand for: one or more (a bass drum under a
// hi-hat is both), always at least one.
struct BandPieces {
    bool bassDrum = false;
    bool snare = false;
    bool hiHat = false;
};
BandPieces piecesFromBands(const HeardOnset& onset);
// The judged pieces an onset stands for in `mode`, written into `pieces`:
// one (the surface) without the classifier, one to three with it.
int heardPiecesOf(const HeardOnset& onset, HearingMode mode, std::array<KitPiece, 3>* pieces);

// The strokes of onsets found in a stream at `sampleRate`, with the stream's
// frame 0 at nanosecond 0 and `latencyNanoseconds` taken off each. The
// velocity compares each onset's peak with the median peak of all of them.
std::vector<HeardStroke> heardStrokes(const std::vector<HeardOnset>& onsets, int sampleRate, HearingMode mode,
                                      qint64 latencyNanoseconds = 0);

// The practice file as a microphone in `mode` hears it: pieces turned into
// the ones it can tell apart, a pad's feet left out, notes of one judged
// piece struck together made one. The live scorer takes this in place of
// the file's own strokes.
PracticeFileStrokes hearableStrokes(PracticeFileStrokes practice, HearingMode mode);

// Live, the take is not over when a stroke must be judged: its loudness is
// weighed against the median of the strokes just before it (and itself),
// which follows a drummer who gets louder over a take as the ear does.
class RunningLoudness {
public:
    static constexpr std::size_t strokesKept = 31;
    // The velocity of a stroke of `peak` against its neighbours; it joins them.
    int velocityOf(float peak);

private:
    std::array<float, strokesKept> recent{};
    std::size_t next = 0;
    std::size_t count = 0;
};

// Where a heard stroke's relative velocity changes step: a ghost note is
// under a third of its neighbours' level (−9 dB), an accent half as loud
// again (+3.5 dB). The kit's steps sit close above its typical velocity;
// heard, a typical stroke is 100 by construction and the natural spread of
// a drummer's even strokes stays within these.
VelocityThresholds heardVelocityThresholds();

// Velocity for a peak against the take's typical peak: loudness grows with
// the square of a drum's velocity, as the sound font plays it.
int relativeVelocity(float peak, float typicalPeak);

} // namespace quintavo
