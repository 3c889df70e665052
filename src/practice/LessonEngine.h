#pragma once

#include "catalogue/Limb.h"
#include "sound/AudioOutputProblem.h"
#include "sound/ChannelSwitches.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace quintavo {

// What the lesson screen needs of sound: writing the song file and the
// playback engine's operations. The program uses the shared engine
// (sharedLessonEngine); tests of the screen's timing give it a stand-in
// that plays nothing and reports whatever position they set.
class LessonEngine {
public:
    virtual ~LessonEngine() = default;

    // Writes the generated file as "song.mid" and returns its path; on
    // failure prints "Couldn't write to temporary file. " and the reason and
    // returns nothing.
    virtual std::optional<QString> writeSong(const QByteArray& bytes) = 0;
    // Starts the file; false (after a console line) when no sound can be had.
    virtual bool play(const QString& path, const ChannelFlags& enabled) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setChannelMuted(bool muted, int channel) = 0;
    virtual void setTempo(int beatsPerMinute) = 0;
    virtual qint64 positionMilliseconds() const = 0;
    virtual qint64 lengthMilliseconds() const = 0;
    // How far the position runs ahead of what the loudspeaker plays: a
    // marker placed by position alone would run early by this much.
    virtual qint64 outputLatencyMilliseconds() const { return 0; }
    // The one listener for limb events, called on the main thread.
    virtual void setMidiEventHandler(std::function<void(Limb, int)> handler) = 0;
    // Why the last play found no audio output (driver, reason, the driver
    // to offer instead), or why the output went away; nothing when unknown.
    virtual std::optional<AudioOutputProblem> outputProblem() const { return std::nullopt; }
    // Called on the main thread when the output goes away while playing;
    // the engine has stopped by then.
    virtual void setOutputLostHandler(std::function<void(const AudioOutputProblem&)> handler) { (void)handler; }
};

// The process's engine (AudioPlayback::shared) behind this interface.
LessonEngine& sharedLessonEngine();

} // namespace quintavo
