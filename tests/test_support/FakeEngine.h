#pragma once

#include <array>

#include "input/MidiFileNotes.h"
#include "practice/LessonClock.h"
#include "practice/PracticeServices.h"
#include "sound/PlaybackCallback.h"
#include "sound/PlaybackEngine.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace quintavo {

class FakeEngine;

// A session of the fake engine: it plays nothing, and hands its listeners
// the file's notes as the test moves the position past them.
class FakeSession final : public PlaybackSession {
public:
    explicit FakeSession(FakeEngine& engine) : engine(&engine) {}
    ~FakeSession() override;

    bool isPlaying() const override;
    void stop() override;
    void setChannelMuted(bool muted, int channel) override;
    void setChannelLevel(int level, int channel) override;
    void setTempo(int beatsPerMinute) override;
    qint64 positionMilliseconds() const override;
    qint64 lengthMilliseconds() const override;

    void end() {
        engine = nullptr;
        finish();
    }
    void emitHit(Limb limb, int note, qint64 heardAt) { emit hitHeard(limb, note, heardAt, heardAt); }
    void emitOutputLost(const AudioOutputProblem& problem) { emit outputLost(problem); }

private:
    FakeEngine* engine;
};

// Stands in for FluidSynth where a test needs to set the playback position
// itself: it records what the player asked for, plays nothing, and delivers
// the played file's notes (the bar markers among them) when the test moves
// the position past them with `advanceTo` or `advance`.
class FakeEngine : public PlaybackEngine {
public:
    bool failWrite = false;
    bool failPlay = false;
    // The console line of a failed play.
    QString failLine = QStringLiteral("❌ No audio output");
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
    std::array<int, instrumentChannelCount> levels{127, 127, 127, 127, 127, 127};
    std::optional<AudioOutputProblem> problem;
    // Stamps delivered notes with the time they are heard; null: time 0.
    const LessonClock* clock = nullptr;

    // What a screen under test is given: this engine, the clock, the store,
    // and a song writer that keeps the file here instead of on disk.
    PracticeServices services(LessonClock* testClock, ProgressStore* store) {
        clock = testClock;
        PracticeServices given;
        given.engine = this;
        given.clock = testClock;
        given.store = store;
        given.writeSong = [this](const QByteArray& bytes) -> std::optional<QString> {
            ++writes;
            if (failWrite)
                return std::nullopt;
            lastFile = bytes;
            return QStringLiteral("/nonexistent/song.mid");
        };
        return given;
    }

    Result<std::shared_ptr<PlaybackSession>, PlayFailure> play(const QString&, const ChannelFlags& enabled,
                                                                 const AudioDriverSelection* = nullptr) override {
        ++plays;
        lastFlags = enabled;
        endCurrent();
        if (failPlay)
            return PlayFailure{failLine, problem};
        playing = true;
        length = 30 * 60 * 1000;
        position = 0;
        delivered = 0;
        notes = MidiFileNotes::read(lastFile).value_or(MidiFileNotes{}).notes;
        auto made = std::make_shared<FakeSession>(*this);
        session = made.get();
        return std::shared_ptr<PlaybackSession>(std::move(made));
    }
    EngineState state() const override { return playing ? EngineState::playing : EngineState::idle; }

    // The session playing now, if any.
    FakeSession* current() const { return session; }

    // The position moves to `milliseconds`; every note of the file up to
    // there is heard now, in order.
    void advanceTo(qint64 milliseconds) {
        position = milliseconds;
        while (session != nullptr && delivered < notes.size() &&
               notes[delivered].nanoseconds / 1'000'000 <= milliseconds) {
            const MidiFileNotes::Note note = notes[delivered++];
            if (const std::optional<Limb> limb = limbForChannel(note.channel))
                hit(*limb, note.key);
        }
    }
    void advance(qint64 milliseconds) { advanceTo(position + milliseconds); }

    // A note of the playing session, heard now.
    void hit(Limb limb, int note) {
        if (session != nullptr)
            session->emitHit(limb, note, clock != nullptr ? clock->steadyNanoseconds() : 0);
    }
    // The output goes away under the playing session.
    void loseOutput(const AudioOutputProblem& lost) {
        FakeSession* ending = session;
        if (ending == nullptr)
            return;
        session = nullptr;
        playing = false;
        const QPointer<FakeSession> alive(ending);
        ending->emitOutputLost(lost);
        if (alive)
            ending->end();
    }

    void stopSession(FakeSession* stopping) {
        if (stopping != session)
            return;
        ++stops;
        endCurrent();
    }
    bool isCurrent(const FakeSession* asked) const { return asked == session && playing; }

private:
    void endCurrent() {
        FakeSession* ending = session;
        session = nullptr;
        playing = false;
        position = length = 0;
        if (ending != nullptr)
            ending->end();
    }

    FakeSession* session = nullptr;
    std::vector<MidiFileNotes::Note> notes;
    std::size_t delivered = 0;
};

inline FakeSession::~FakeSession() {
    if (engine != nullptr)
        engine->stopSession(this);
}
inline bool FakeSession::isPlaying() const {
    return engine != nullptr && engine->isCurrent(this);
}
inline void FakeSession::stop() {
    if (engine != nullptr)
        engine->stopSession(this);
    end();
}
inline void FakeSession::setChannelMuted(bool muted, int channel) {
    if (engine != nullptr)
        engine->mutes.emplace_back(muted, channel);
}
inline void FakeSession::setChannelLevel(int level, int channel) {
    if (engine != nullptr && channel >= 0 && channel < instrumentChannelCount)
        engine->levels[static_cast<std::size_t>(channel)] = level;
}
inline void FakeSession::setTempo(int beatsPerMinute) {
    if (engine != nullptr && engine->playing)
        engine->tempos.push_back(beatsPerMinute);
}
inline qint64 FakeSession::positionMilliseconds() const {
    return isPlaying() ? engine->position : 0;
}
inline qint64 FakeSession::lengthMilliseconds() const {
    return isPlaying() ? engine->length : 0;
}

} // namespace quintavo
