/*
 * Implements LessonEngine in memory: counters and recorded values show what the screen under test
 * asked for, and public flags make writeSong or play fail. Position and length read as zero unless
 * a play succeeded and no stop has followed. Tempo changes are only recorded while playing. Tests
 * move playback by writing position directly.
 */
#pragma once

#include "practice/LessonEngine.h"

#include <vector>

namespace quintavo {

// Stands in for FluidSynth where a test needs to set the playback position
// itself: it records what the screen asked for and plays nothing.
class FakeEngine : public LessonEngine {
public:
    bool failWrite = false;
    bool failPlay = false;
    bool playing = false;
    qint64 position = 0;
    qint64 length = 0;
    int writes = 0;
    int plays = 0;
    int stops = 0;
    QByteArray lastFile;
    ChannelFlags lastFlags{};
    std::vector<int> tempos;
    std::vector<std::pair<bool, int>> mutes;
    std::function<void(Limb, int)> handler;
    std::optional<AudioOutputProblem> problem;
    std::function<void(const AudioOutputProblem&)> outputLost;

    std::optional<QString> writeSong(const QByteArray& bytes) override {
        ++writes;
        if (failWrite)
            return std::nullopt;
        lastFile = bytes;
        // A path that is never opened; play ignores the path it receives.
        return QStringLiteral("/nonexistent/song.mid");
    }
    bool play(const QString&, const ChannelFlags& enabled) override {
        ++plays;
        // The flags are recorded even when play then fails.
        lastFlags = enabled;
        if (failPlay)
            return false;
        playing = true;
        // 30 minutes is 1,800,000 ms, long enough that a test can set positions without reaching
        // the end.
        length = 30 * 60 * 1000;
        position = 0;
        return true;
    }
    void stop() override {
        ++stops;
        playing = false;
        // Zeroes both values, so a later play starts again at 0 with a fresh length.
        position = length = 0;
    }
    bool isPlaying() const override { return playing; }
    void setChannelMuted(bool muted, int channel) override { mutes.emplace_back(muted, channel); }
    void setTempo(int beatsPerMinute) override {
        if (playing)
            tempos.push_back(beatsPerMinute);
    }
    qint64 positionMilliseconds() const override { return playing ? position : 0; }
    qint64 lengthMilliseconds() const override { return playing ? length : 0; }
    void setMidiEventHandler(std::function<void(Limb, int)> h) override { handler = std::move(h); }
    std::optional<AudioOutputProblem> outputProblem() const override { return problem; }
    void setOutputLostHandler(std::function<void(const AudioOutputProblem&)> h) override { outputLost = std::move(h); }
};

} // namespace quintavo
