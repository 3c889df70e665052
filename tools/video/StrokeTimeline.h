#pragma once

#include "content/Diagnostic.h"
#include "VideoSource.h"
#include "catalogue/Limb.h"

#include <QString>
#include <optional>
#include <vector>

namespace quintavo {

// How a stroke is played: the strokes of the lesson format plus the four
// stroke types of stick technique, which differ in where the stick starts
// and where it ends.
enum class StrokeKind { normal, accent, full, down, tap, up, wrist, finger, ghost, open, heel };

// Stick heights before and after a stroke, 0 (on the head) to 1 (high).
struct StrokeHeights {
    double start = 0;
    double end = 0;
};
StrokeHeights heightsOf(StrokeKind kind);
// "Full", "Down", "Tap", "Up", "Wrist", "Fingers" … as the video labels it;
// empty for strokes it does not name.
QString strokeLabel(StrokeKind kind);

struct VideoStroke {
    int tick = 0;
    StrokeKind kind = StrokeKind::normal;
    QString code;              // the instrument code, or "click"
    std::optional<Limb> limb;  // none for the metronome
    int channel = 0;
    int note = 0;
    int velocity = 0;          // 0: a motion that makes no sound (the heel)
    int lengthTicks = 0;       // until the release

    bool isHand() const { return limb == Limb::leftHand || limb == Limb::rightHand; }
};

// Every stroke of one pass of a video's rhythm, in time order; the video
// loops this pass.
struct StrokeTimeline {
    static constexpr int ticksPerBeat = 480;

    int tempo = 60;
    int beatsPerBar = 4;
    int loopTicks = 0;
    std::vector<VideoStroke> strokes;

    // The strokes of one limb (or of the metronome for none), in time order.
    std::vector<VideoStroke> strokesOf(std::optional<Limb> limb) const;
    int bars() const { return loopTicks / (beatsPerBar * ticksPerBeat); }
};

// Turns the rhythm grid into strokes, with the notes each limb plays on each
// instrument as the program's sound font has them.
std::optional<StrokeTimeline> buildTimeline(const VideoSource& source, Diagnostics* diagnostics);

// The same rhythm for a left-handed player: every hand stroke moves to the
// other hand, with that hand's note for the stroke. Fails with the reason
// when the other hand has no such stroke (the ride, for one).
std::optional<StrokeTimeline> mirroredForLeftHand(const StrokeTimeline& timeline, QString* error);

// Video time: 30 frames a second, 48 kHz sound, and the rhythm's ticks at
// its tempo, slowed down by a whole factor for the half-speed variant.
class VideoClock {
public:
    static constexpr int framesPerSecond = 30;
    static constexpr int sampleRate = 48000;
    static constexpr int samplesPerFrame = sampleRate / framesPerSecond;

    VideoClock(int tempo, int slowdown) : tempo(tempo), slowdown(slowdown) {}

    // Whether a tick starts a frame exactly, so a stroke's picture and its
    // sound meet on the same frame.
    bool isOnFrame(int tick) const;
    // The frame a tick falls in (the frame it starts, when on a frame).
    int frameAt(int tick) const;
    double tickAtFrame(int frame) const;
    qint64 sampleAt(int tick) const;
    double secondsAt(int tick) const;

private:
    int tempo;
    int slowdown;
};

} // namespace quintavo
