/*
 * Opens the device chosen in the settings, either a JACK port or an ALSA device, and turns each
 * onset it reports into stroke signals for the judge. The constructor ties settings changes, a
 * meter timer and a one-shot retry timer to follow, look and open: follow decides whether to
 * listen, open builds the stream or schedules a retry, listenTo resets the per-stream state, drain
 * turns queued onsets into signals, and look polls the level and notices a lost device. The
 * stream, the running loudness and the level watch are shared state, reset whenever a stream is
 * taken on or closed.
 */
#include "Microphone.h"

#include "listening/AlsaCapture.h"
#include "listening/JackCapture.h"
#include "listening/MicrophoneSettings.h"
#include "platform/KeyValueStore.h"

#include <algorithm>
#include <array>

namespace quintavo {

namespace {

// A stored device id starts with one of these prefixes; an id with neither is taken as an ALSA
// name as it stands.
const QString alsaPrefix = QStringLiteral("alsa:");
const QString jackPrefix = QStringLiteral("jack:");
// At 256 frames a period, 5 ms at 48 kHz: the detector decides within
// about two periods of an attack.
constexpr int periodFrames = 256;
// Ten looks a second: InputLevelWatch keeps 30 looks, so its three-second window holds only at
// this interval.
constexpr int meterMilliseconds = 100;
constexpr int retryMilliseconds = 3000;
constexpr int longestRetryMilliseconds = 60'000;

OnsetDetector::Settings detectorFor(const KeyValueStore& settings) {
    OnsetDetector::Settings detector;
    detector.threshold = MicrophoneSettings::detectorThreshold(MicrophoneSettings::sensitivity(settings));
    return detector;
}

} // namespace

Microphone::Microphone(KeyValueStore& settings, QObject* parent)
    : QObject(parent), settings(settings), firstRetryMilliseconds(retryMilliseconds),
      nextRetryMilliseconds(retryMilliseconds) {
    MicrophoneSettings::registerDefaults(settings);
    meter.setInterval(meterMilliseconds);
    retry.setSingleShot(true);
    connect(&meter, &QTimer::timeout, this, &Microphone::look);
    connect(&retry, &QTimer::timeout, this, &Microphone::follow);
    // A change to any of these four keys drops the current stream and starts over at once with the
    // shortest retry delay, so a new device, sensitivity or hearing mode takes effect without a
    // restart; other keys are ignored.
    connect(&settings, &KeyValueStore::valueChanged, this, [this](const QString& key) {
        if (key == MicrophoneSettings::playingInputKey || key == MicrophoneSettings::deviceKey ||
            key == MicrophoneSettings::sensitivityKey || key == MicrophoneSettings::hearingKey) {
            close();
            nextRetryMilliseconds = firstRetryMilliseconds;
            follow();
        }
    });
}

Microphone::~Microphone() = default;

QString Microphone::lostText(const QString& reason) {
    return tr("The microphone went away (%1). Playback goes on; it is listened to again when it returns.")
        .arg(reason);
}

std::vector<Microphone::Source> Microphone::sources() {
    std::vector<Source> found;
    for (const AlsaCapture::Device& device : AlsaCapture::captureDevices())
        found.push_back({alsaPrefix + device.name, device.description});
    QString error;
    // Only a server that already runs is asked: listing never starts one.
    if (const std::unique_ptr<JackCapture> jack =
            JackCapture::open(QByteArray(), QStringLiteral("quintavo-microphone-list"), OnsetDetector::Settings{}, &error))
        for (const QString& port : jack->capturePorts())
            found.push_back({jackPrefix + port, tr("JACK: %1").arg(port)});
    return found;
}

void Microphone::follow() {
    if (!MicrophoneSettings::usesMicrophone(settings)) {
        close();
        setStatus(QString());
        return;
    }
    if (!stream)
        open();
}

void Microphone::open() {
    const QString id = MicrophoneSettings::device(settings);
    const OnsetDetector::Settings detector = detectorFor(settings);
    QString error;
    std::unique_ptr<CaptureStream> opened;
    if (id.startsWith(jackPrefix)) {
        std::unique_ptr<JackCapture> jack =
            JackCapture::open(QByteArray(), QStringLiteral("quintavo-microphone"), detector, &error);
        // If the client opened but the port would not connect, the client is dropped with `jack`
        // and the error replaced; if no client opened, `jack` is null, the else branch moves a
        // null and the open's own error stands.
        if (jack && !jack->listenTo(id.mid(jackPrefix.size())))
            error = tr("JACK does not connect %1").arg(id.mid(jackPrefix.size()));
        else
            opened = std::move(jack);
    } else {
        const QString name = id.startsWith(alsaPrefix) ? id.mid(alsaPrefix.size()) : id;
        opened = AlsaCapture::open(name, detector, periodFrames, &error);
    }
    if (!opened) {
        setStatus(tr("No sound from the microphone: %1. It is tried again from time to time.").arg(error));
        retry.start(nextRetryMilliseconds);
        // Each failure doubles the wait up to the cap: from 3000 ms it goes 6000, 12000, 24000,
        // 48000, then stays at 60000.
        nextRetryMilliseconds = std::min(nextRetryMilliseconds * 2, longestRetryMilliseconds);
        return;
    }
    // The shown name is the id after its first colon, so "jack:system:capture_1" reads
    // "system:capture_1"; an id with no colon is shown whole, as indexOf gives -1.
    listenTo(std::move(opened), id.mid(id.indexOf(QLatin1Char(':')) + 1));
}

void Microphone::listenTo(std::unique_ptr<CaptureStream> given, const QString& name) {
    close();
    stream = std::move(given);
    openName = name;
    nextRetryMilliseconds = firstRetryMilliseconds;
    // The hearing mode is read once per stream; a change of it reopens through the constructor's
    // handler.
    mode = MicrophoneSettings::hearing(settings);
    loudness = RunningLoudness();
    level.reset();
    stream->watch([this] { drain(); });
    meter.start();
    setStatus(tr("Listening to %1. Strokes are judged while a lesson plays.").arg(name));
}

void Microphone::close() {
    meter.stop();
    retry.stop();
    stream.reset();
    openName.clear();
    if (!shownProblem.isEmpty()) {
        shownProblem.clear();
        emit levelProblemChanged(shownProblem);
    }
}

void Microphone::drain() {
    if (!stream)
        return;
    stream->collectWake();
    CapturedOnset captured;
    // The loop checks `stream` on every pass, so a slot connected to these signals that closes the
    // microphone ends it.
    while (stream && stream->pop(&captured)) {
        emit onsetHeard(captured);
        // Velocity is found once per onset, so every piece its bands yield carries the same
        // velocity, and the onset joins the running loudness once.
        const int velocity = loudness.velocityOf(captured.onset.peak);
        std::array<KitPiece, 3> pieces{};
        const int count = heardPiecesOf(captured.onset, mode, &pieces);
        for (int i = 0; i < count; ++i)
            emit strokeHeard(PlayedStroke{captured.stampNanoseconds, pieces[static_cast<std::size_t>(i)], velocity,
                                          HiHatOpening::unknown},
                             captured.onset.peak);
    }
}

void Microphone::look() {
    if (!stream)
        return;
    const QString lost = stream->lostReason();
    if (!lost.isEmpty()) {
        // Onsets already queued are handed on before the stream is dropped; the retry uses the
        // first delay, as a lost device is expected back soon.
        drain();
        close();
        setStatus(lostText(lost));
        nextRetryMilliseconds = firstRetryMilliseconds;
        retry.start(nextRetryMilliseconds);
        return;
    }
    const float peak = stream->takePeak();
    level.measured(peak);
    emit levelMeasured(peak);
    // Too loud is reported before silent; the signal fires only when the text changes.
    const QString problem = levelProblemText(level);
    if (problem != shownProblem) {
        shownProblem = problem;
        emit levelProblemChanged(problem);
    }
}

void Microphone::setStatus(const QString& text) {
    if (text == statusText)
        return;
    statusText = text;
    emit statusChanged(text);
}

} // namespace quintavo
