#pragma once

#include "input/Strokes.h"
#include "listening/CaptureStream.h"
#include "listening/HeardStrokes.h"
#include "listening/InputLevel.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace quintavo {

class KeyValueStore;

// The drummer's microphone as a source of strokes, beside the kit's MIDI
// input. While the settings make it the playing input it listens to the
// chosen device (an ALSA device — which reaches PulseAudio and PipeWire —
// or a JACK capture port), hands each onset on as a stroke stamped on the
// steady clock, with its loudness against its neighbours and, where the
// classifier is on, the piece its bands say; it watches the level ("the
// input is silent", "too loud: lower the gain") and a device that went
// away, which it tries again after a few seconds while playback goes on.
// Main thread only.
class Microphone : public QObject {
    Q_OBJECT

public:
    struct Source {
        QString id;    // as stored: "alsa:NAME" or "jack:PORT"
        QString label; // as the chooser shows it
    };

    explicit Microphone(KeyValueStore& settings, QObject* parent = nullptr);
    ~Microphone() override;

    // The inputs that can be listened to: ALSA's devices (the desktop's
    // own first), then the capture ports of a JACK server when one runs.
    static std::vector<Source> sources();

    // Opens the chosen device when the microphone is the playing input,
    // closes it otherwise (the settings' changes call it too).
    void follow();
    // Listens to `stream` as `name` (a test's server, a port opened elsewhere).
    void listenTo(std::unique_ptr<CaptureStream> stream, const QString& name);

    bool isListening() const { return stream != nullptr; }
    int sampleRate() const { return stream ? stream->sampleRate() : 0; }
    // One line on what it listens to, or why not.
    QString status() const { return statusText; }
    // "the input is silent", "too loud: lower the gain" or empty.
    QString levelProblem() const { return levelProblemText(level); }

    // How often the level is looked at and a lost device noticed; how long
    // before a lost device is tried again. Tests make them short.
    void setMeterInterval(int milliseconds) { meter.setInterval(milliseconds); }
    void setRetryInterval(int milliseconds) { firstRetryMilliseconds = nextRetryMilliseconds = milliseconds; }

    // The text shown when the device went away while listening.
    static QString lostText(const QString& reason);

signals:
    // Every onset as found (the latency calibration taps with them).
    void onsetHeard(const quintavo::CapturedOnset& onset);
    // A stroke to judge: stamped when played (the latency not yet taken
    // off), with its relative velocity and the peak it was heard at.
    void strokeHeard(quintavo::PlayedStroke stroke, float peak);
    // The loudest sample since the last look, ten times a second.
    void levelMeasured(float peak);
    void levelProblemChanged(const QString& problem);
    void statusChanged(const QString& status);

private:
    void open();
    void close();
    void drain();
    void look();
    void setStatus(const QString& text);

    KeyValueStore& settings;
    std::unique_ptr<CaptureStream> stream;
    QString openName;
    QString statusText;
    HearingMode mode = HearingMode::anyPiece;
    RunningLoudness loudness;
    InputLevelWatch level;
    QString shownProblem;
    QTimer meter;
    QTimer retry;
    // A device that does not open is tried again less and less often (ALSA
    // says why on stderr each time), one that went away soon.
    int firstRetryMilliseconds;
    int nextRetryMilliseconds;
};

} // namespace quintavo
