#pragma once

#include <QtGlobal>

#include <optional>

namespace quintavo {

// Where the music stands as the loudspeaker plays it, in beats since the
// first pass of the pattern began, at any moment of the output stream's time
// (the caller turns the steady clock into stream time with the engine's
// latest estimate of when the stream is heard).
// Each pass opens with a bar marker that arrives with the time it is heard;
// that time anchors the position exactly, and between markers the position
// runs on at the tempo, so a reading at any frame is where the sound is,
// not where a tick counter has got to. Plain arithmetic, main thread only.
class HeardPosition {
public:
    // A new playback at this tempo; nothing is known until its first marker.
    void reset(qint64 tempo);

    // The marker that opens a pass was heard at `heardAtNanoseconds`; a pass
    // lasts `passBeats`. The first marker starts the count at beat 0; later
    // ones put the position on the nearest pass boundary, which corrects any
    // drift between the tempo arithmetic and the sound card.
    void passStarted(qint64 heardAtNanoseconds, double passBeats);

    // The tempo changes from `atNanoseconds` on (when the change is heard).
    void tempoChanged(qint64 tempo, qint64 atNanoseconds);

    bool isRunning() const { return anchorTime.has_value(); }
    int passesHeard() const { return passes; }

    // Beats since the first pass began, as heard at `nowNanoseconds`; never
    // negative, nothing before the first marker.
    std::optional<double> beatsAt(qint64 nowNanoseconds) const;

private:
    double beatsPerNanosecond() const;

    qint64 tempo = 1;
    std::optional<qint64> anchorTime;
    double anchorBeats = 0.0;
    int passes = 0;
};

} // namespace quintavo
