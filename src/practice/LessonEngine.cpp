/*
 * Adapts the process-wide AudioPlayback to the LessonEngine interface. Every call looks up
 * AudioPlayback::shared() at call time and forwards to it. sharedLessonEngine hands out one
 * function-local static adapter, so every caller shares the same adapter and the same engine.
 */
#include "LessonEngine.h"

#include "sound/AudioPlayback.h"
#include "sound/SongFile.h"

namespace quintavo {

namespace {

class SharedEngine final : public LessonEngine {
public:
    std::optional<QString> writeSong(const QByteArray& bytes) override { return writeSongFileOrReport(bytes); }
    bool play(const QString& path, const ChannelFlags& on) override {
        // The six flags go to the engine as separate arguments in channel order, true meaning the
        // channel plays.
        return engine().play(path, on[0], on[1], on[2], on[3], on[4], on[5]);
    }
    void stop() override { engine().stop(); }
    bool isPlaying() const override { return engine().isPlaying(); }
    void setChannelMuted(bool muted, int channel) override { engine().setChannelMuted(muted, channel); }
    void setTempo(int beatsPerMinute) override { engine().setTempo(beatsPerMinute); }
    qint64 positionMilliseconds() const override { return engine().positionMilliseconds(); }
    qint64 lengthMilliseconds() const override { return engine().lengthMilliseconds(); }
    // The engine reports nanoseconds, and integer division truncates: 12,999,999 ns reads as 12
    // ms.
    qint64 outputLatencyMilliseconds() const override { return engine().outputLatencyNanoseconds() / 1'000'000; }
    void setMidiEventHandler(std::function<void(Limb, int)> handler) override {
        // Assigning replaces any earlier handler, so only the latest listener is held.
        engine().midiEventHandler = std::move(handler);
    }
    std::optional<AudioOutputProblem> outputProblem() const override { return engine().lastOutputProblem(); }
    void setOutputLostHandler(std::function<void(const AudioOutputProblem&)> handler) override {
        engine().outputLostHandler = std::move(handler);
    }

private:
    static AudioPlayback& engine() { return AudioPlayback::shared(); }
};

} // namespace

LessonEngine& sharedLessonEngine() {
    static SharedEngine engine;
    return engine;
}

} // namespace quintavo
