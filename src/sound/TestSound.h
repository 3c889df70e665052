#pragma once

#include "AudioDriverSelection.h"
#include "AudioOutputProblem.h"
#include "PlaybackSession.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace quintavo {

class AudioPlayback;

// "Test Sound": one bar of the metronome with a snare on two and four,
// played through a chosen output on the program's engine, in a session of
// its own (whatever listens to a lesson never hears it), and stopped once the
// bar has been heard. It reports how it went and the output latency the
// engine measured for that output.
class TestSound : public QObject {
    Q_OBJECT

public:
    static constexpr int tempo = 120;
    static constexpr int beatsPerBar = 4;
    static constexpr int snareNote = 38;
    // What the bar's last sounds ring on for after the bar.
    static constexpr qint64 ringMilliseconds = 400;

    // The file: the metronome's clicks on every beat and the snare, on the
    // tracks and channels the lessons use.
    static QByteArray file();
    static qint64 barMilliseconds() { return 60'000LL * beatsPerBar / tempo; }

    explicit TestSound(AudioPlayback& engine, QObject* parent = nullptr);
    ~TestSound() override;

    // Starts the bar through `output`; false (and finished already
    // emitted) when it cannot play. Replaces a test sound still playing.
    bool start(const AudioDriverSelection& output);
    bool isPlaying() const { return playing; }

signals:
    // The bar is over (or never started): nothing on success, else why not.
    // The latency is the engine's for the output, 0 when nothing played.
    void finished(const std::optional<AudioOutputProblem>& problem, qint64 outputLatencyNanoseconds);

private:
    void check();
    void finish(const std::optional<AudioOutputProblem>& problem);

    AudioPlayback& engine;
    std::shared_ptr<PlaybackSession> session;
    QTimer poll;
    bool playing = false;
    qint64 latencyNanoseconds = 0;
    QString songPath;
};

} // namespace quintavo
