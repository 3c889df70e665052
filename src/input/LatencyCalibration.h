#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quintavo {

// Measures the kit's input latency: the program plays clicks, the drummer
// taps the snare with each, and the median of (tap − click) is the latency.
// Each tap answers the nearest click within half a click interval; a click
// answered twice keeps its first tap. The median ignores the odd tap that
// was off by a lot, which a mean would not. Times are steady-clock
// nanoseconds handed in by the caller.
class LatencyCalibration {
public:
    static constexpr int clickCount = 16;
    static constexpr qint64 beatsPerMinute = 100;
    // At least this many answered clicks give a result.
    static constexpr int fewestAnswers = 8;

    // The clicks as a Standard MIDI File: one bar of silence, then the
    // clicks on the metronome, each with a silent bar marker on the left
    // foot that the engine hands over as it is heard.
    static QByteArray clickFile();

    void clickHeard(qint64 nanoseconds);
    void tapped(qint64 nanoseconds);

    int clicksHeard() const { return static_cast<int>(clicks.size()); }
    int answers() const;
    // The median offset in whole milliseconds, once enough clicks were answered.
    std::optional<qint64> latencyMs() const;

private:
    std::vector<qint64> clicks;
    std::vector<std::optional<qint64>> offsets; // per click
    struct Tap {
        qint64 nanoseconds = 0;
        bool used = false;
    };
    std::vector<Tap> taps;
};

} // namespace quintavo
