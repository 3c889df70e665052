/*
 * Forwards play and stop to the engine and keeps the session that play returns, wiring its
 * hitHeard and outputLost signals to two replaceable std::function handlers. The session object is
 * the connection context, so those lambdas are disconnected once the session is destroyed. Tempo
 * and mute changes go to the session and are dropped when none is held, while every read-only
 * query goes straight to the engine.
 */
#pragma once

#include "sound/AudioPlayback.h"

#include <QObject>

#include <functional>
#include <memory>

namespace quintavo::test {

// Drives the engine as a single caller would: one session at a time, the
// session's hits to one listener and its lost output to another, so the
// engine's own tests read as plays, stops and tempo changes.
class SessionDriver {
public:
    explicit SessionDriver(AudioPlayback& engine) : engine(engine) {}
    ~SessionDriver() { stop(); }

    std::function<void(Limb, int)> midiEventHandler;
    std::function<void(const AudioOutputProblem&)> outputLostHandler;

    bool play(const QString& path, bool leftHand, bool leftFoot, bool rightFoot, bool rightHand, bool metronome,
              bool bassLine, const AudioDriverSelection* output = nullptr) {
        auto played = engine.play(path, {leftHand, leftFoot, rightFoot, rightHand, metronome, bassLine}, output);
        if (!played)
            return false;
        // A session held from an earlier play is released here without its stop being called.
        session = std::move(*played);
        // The hit's qint64 argument is dropped, so handlers see only limb and key; the lambda
        // reads midiEventHandler at each signal, so a handler assigned after play still takes
        // effect.
        QObject::connect(session.get(), &PlaybackSession::hitHeard, session.get(), [this](Limb limb, int key, qint64) {
            if (midiEventHandler)
                midiEventHandler(limb, key);
        });
        QObject::connect(session.get(), &PlaybackSession::outputLost, session.get(),
                         [this](const AudioOutputProblem& problem) {
                             if (outputLostHandler)
                                 outputLostHandler(problem);
                         });
        return true;
    }
    // The session is stopped before the engine and only then released; with no session held, only
    // engine.stop runs.
    void stop() {
        if (session)
            session->stop();
        engine.stop();
        session.reset();
    }
    void setTempo(int beatsPerMinute) {
        if (session)
            session->setTempo(beatsPerMinute);
    }
    void setChannelMuted(bool muted, int channel) {
        if (session)
            session->setChannelMuted(muted, channel);
    }

    bool isPlaying() const { return engine.isPlaying(); }
    int bpm() const { return engine.bpm(); }
    bool isChannelEnabled(int channel) const { return engine.isChannelEnabled(channel); }
    qint64 positionMilliseconds() const { return engine.positionMilliseconds(); }
    qint64 lengthMilliseconds() const { return engine.lengthMilliseconds(); }
    qint64 outputLatencyNanoseconds() const { return engine.outputLatencyNanoseconds(); }
    QString outputDriver() const { return engine.outputDriver(); }
    double sampleRate() const { return engine.sampleRate(); }
    const std::optional<AudioOutputProblem>& lastOutputProblem() const { return engine.lastOutputProblem(); }

    // Held by reference: the engine must outlive the driver, because the destructor calls stop,
    // which calls into it.
    AudioPlayback& engine;
    std::shared_ptr<PlaybackSession> session;
};

} // namespace quintavo::test
