/*
 * Lists ALSA's recording devices, opens one by name or from configuration text, sets up its
 * hardware and runs a capture thread over it. open and openDefined only obtain a non-blocking PCM
 * handle; configure sets format, channels, rate and period, builds the object, starts the stream
 * and only then starts the thread on run. The thread waits and reads a period into interleaved;
 * convert mixes it to mono and raises the peak, and the detector's onsets go through the ring with
 * a wake to the main thread. The threads share only the ring, the wake and the atomics, and the
 * destructor stops and joins the thread before closing the device.
 */
#include "AlsaCapture.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace quintavo {

namespace {

// Stamps onsets on the steady clock, the clock the kit's strokes are stamped on.
qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the thread waits for a period before it looks whether it is
// asked to stop.
constexpr int waitMilliseconds = 100;
// The ring of periods the device fills while the thread is busy.
constexpr int bufferPeriods = 4;
// Only a request: set_rate_near may grant another rate, and the detector is given the rate
// actually granted.
constexpr int preferredRate = 48000;
// A device that gives nothing, neither sound nor error, for this many
// waits in a row has gone quiet for good (a stream that ran out).
constexpr int emptyWaitsBeforeDry = 20;
// Stored in lostError beside ALSA's negative error codes; as a positive value it cannot be
// mistaken for one of them.
constexpr int ranDry = 1;

// Returns an empty string when the hint lacks the field; ALSA's copy of the string is freed once
// it has been converted.
QString hintOf(void* hint, const char* field) {
    char* value = snd_device_name_get_hint(hint, field);
    if (value == nullptr)
        return QString();
    QString text = QString::fromUtf8(value);
    std::free(value);
    return text;
}

// Ranks "default" as 0, "pulse" as 1, "pipewire" as 2 and every other name as 3.
int desktopRank(const QString& name) {
    static const std::array<const char*, 3> desktop{"default", "pulse", "pipewire"};
    for (std::size_t i = 0; i < desktop.size(); ++i)
        if (name == QLatin1String(desktop[i]))
            return static_cast<int>(i);
    return static_cast<int>(desktop.size());
}

} // namespace

std::vector<AlsaCapture::Device> AlsaCapture::captureDevices() {
    std::vector<Device> devices;
    void** hints = nullptr;
    // Hints are requested for all cards; if the request fails, the result is an empty list.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr)
        return devices;
    for (void** hint = hints; *hint != nullptr; ++hint) {
        const QString name = hintOf(*hint, "NAME");
        const QString direction = hintOf(*hint, "IOID");
        // No direction given: the device does both.
        if (name.isEmpty() || direction == QLatin1String("Output") || name == QLatin1String("null"))
            continue;
        // A description spread over several lines becomes one line joined by " — "; with no
        // description, the device name stands in.
        QString description = hintOf(*hint, "DESC").replace(QLatin1Char('\n'), QStringLiteral(" — "));
        devices.push_back({name, description.isEmpty() ? name : description});
    }
    // The names have already been copied into QStrings, so the hint list can be freed before
    // sorting.
    snd_device_name_free_hint(hints);
    // Because the sort is stable, devices of equal rank keep ALSA's listing order.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const Device& a, const Device& b) { return desktopRank(a.name) < desktopRank(b.name); });
    return devices;
}

std::unique_ptr<AlsaCapture> AlsaCapture::open(const QString& device, const OnsetDetector::Settings& detector,
                                               int periodFrames, QString* error) {
    snd_pcm_t* pcm = nullptr;
    // Opened non-blocking, so the read in run returns -EAGAIN instead of waiting when no frames
    // are ready.
    const int opened = snd_pcm_open(&pcm, device.toUtf8().constData(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (opened < 0) {
        if (error)
            *error = QStringLiteral("%1 does not open: %2").arg(device, QString::fromUtf8(snd_strerror(opened)));
        return nullptr;
    }
    return configure(pcm, device, detector, periodFrames, error);
}

std::unique_ptr<AlsaCapture> AlsaCapture::openDefined(const QByteArray& definition, const QString& name,
                                                      const OnsetDetector::Settings& detector, int periodFrames,
                                                      QString* error) {
    snd_config_t* config = nullptr;
    snd_input_t* input = nullptr;
    // Each step runs only if the one before it succeeded; `result` carries the first failure into
    // the error message.
    int result = snd_config_top(&config);
    if (result >= 0)
        result = snd_input_buffer_open(&input, definition.constData(), static_cast<ssize_t>(definition.size()));
    if (result >= 0) {
        result = snd_config_load(config, input);
        snd_input_close(input);
    }
    snd_pcm_t* pcm = nullptr;
    if (result >= 0)
        result = snd_pcm_open_lconf(&pcm, name.toUtf8().constData(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK, config);
    // The configuration tree is deleted whether or not the open succeeded.
    if (config != nullptr)
        snd_config_delete(config);
    if (result < 0) {
        if (error)
            *error = QStringLiteral("%1 does not open: %2").arg(name, QString::fromUtf8(snd_strerror(result)));
        return nullptr;
    }
    return configure(pcm, name, detector, periodFrames, error);
}

// Owns `pcm` from here on: fail closes it before any object exists, and once the object is built
// its destructor does. The detector settings are taken by value so that their sample rate can be
// set to the rate the device grants.
std::unique_ptr<AlsaCapture> AlsaCapture::configure(snd_pcm_t* pcm, const QString& name,
                                                    OnsetDetector::Settings detector, int periodFrames,
                                                    QString* error) {
    const auto fail = [&](const char* what, int code) -> std::unique_ptr<AlsaCapture> {
        if (error)
            *error = QStringLiteral("%1: %2 (%3)").arg(name, QLatin1String(what), QString::fromUtf8(snd_strerror(code)));
        snd_pcm_close(pcm);
        return nullptr;
    };
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_alloca(&params);
    int result = snd_pcm_hw_params_any(pcm, params);
    if (result < 0)
        return fail("it offers no way to record", result);
    snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
    // Float needs no conversion; cards that record only whole numbers are
    // read as 16 or 32 bits.
    Sample format = Sample::float32;
    // Tries float first, then 16-bit and then 32-bit integers; a format that is refused leaves the
    // parameters open for the next attempt.
    if (snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_FLOAT_LE) < 0) {
        format = Sample::int16;
        if (snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S16_LE) < 0) {
            format = Sample::int32;
            result = snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S32_LE);
            if (result < 0)
                return fail("it records in no format we read", result);
        }
    }
    // One channel where the device offers it; else its fewest, mixed down.
    unsigned int channels = 1;
    // If mono is refused, the device's smallest channel count is used; convert averages the
    // channels, so a stereo-only card gives (L + R) / 2.
    if (snd_pcm_hw_params_set_channels(pcm, params, 1) < 0) {
        snd_pcm_hw_params_get_channels_min(params, &channels);
        result = snd_pcm_hw_params_set_channels(pcm, params, channels);
        if (result < 0)
            return fail("no channel count fits", result);
    }
    unsigned int rate = preferredRate;
    result = snd_pcm_hw_params_set_rate_near(pcm, params, &rate, nullptr);
    if (result < 0)
        return fail("no sample rate fits", result);
    // The period is at least 16 frames and the device may round it. The buffer holds about four
    // periods while the thread is busy. Both requests are adjusted in place, and the granted
    // values are read back after snd_pcm_hw_params.
    snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(std::max(periodFrames, 16));
    snd_pcm_hw_params_set_period_size_near(pcm, params, &period, nullptr);
    snd_pcm_uframes_t buffer = period * bufferPeriods;
    snd_pcm_hw_params_set_buffer_size_near(pcm, params, &buffer);
    result = snd_pcm_hw_params(pcm, params);
    if (result < 0)
        return fail("the device refused its settings", result);
    // The buffers and the detector are sized from these granted values, not from the requested
    // ones.
    snd_pcm_hw_params_get_period_size(params, &period, nullptr);
    snd_pcm_hw_params_get_rate(params, &rate, nullptr);
    result = snd_pcm_prepare(pcm);
    if (result < 0)
        return fail("the device is not ready", result);
    detector.sampleRate = static_cast<int>(rate);
    std::unique_ptr<AlsaCapture> capture(new AlsaCapture(pcm, static_cast<int>(rate), static_cast<int>(channels),
                                                         static_cast<int>(period), format, detector));
    // The stream starts before the thread does. If it fails, `capture` is destroyed, and its
    // destructor closes pcm with no thread to join, which is why fail is not used here.
    result = snd_pcm_start(pcm);
    if (result < 0) {
        if (error)
            *error = QStringLiteral("%1: it does not start (%2)").arg(name, QString::fromUtf8(snd_strerror(result)));
        return nullptr;
    }
    // The thread captures a raw pointer; the destructor joins it before any member it uses goes
    // away.
    capture->thread = std::thread([self = capture.get()] { self->run(); });
    return capture;
}

// The interleaved buffer is sized for 4-byte samples, the widest format; 16-bit samples use half
// of it. For example, 256 frames of stereo take 2,048 bytes, and mono holds one float per frame.
AlsaCapture::AlsaCapture(snd_pcm_t* pcm, int rate, int channels, int period, Sample format,
                         const OnsetDetector::Settings& detector)
    : pcm(pcm), rate(rate), channels(channels), period(period), format(format), detector(detector),
      interleaved(static_cast<std::size_t>(period) * static_cast<std::size_t>(channels) * 4),
      mono(static_cast<std::size_t>(period)) {}

// Order matters: the thread sees the flag after at most one wait of waitMilliseconds, and pcm is
// closed only once the thread no longer reads it.
AlsaCapture::~AlsaCapture() {
    stopping.store(true, std::memory_order_release);
    if (thread.joinable())
        thread.join();
    snd_pcm_close(pcm);
}

// 0 gives an empty reason, ranDry gives the stream running out, and anything else is a negative
// ALSA code passed to snd_strerror.
QString AlsaCapture::lostReason() const {
    const int code = lostError.load(std::memory_order_acquire);
    if (code == 0)
        return QString();
    if (code == ranDry)
        return QStringLiteral("the input stopped sending sound");
    return QStringLiteral("the input went away (%1)").arg(QString::fromUtf8(snd_strerror(code)));
}

// Reads each sample with memcpy from the byte buffer and scales integers into [−1, 1); for
// example, int16 −32768 / 32768 gives −1.0. Channels are averaged per frame.
void AlsaCapture::convert(int frames) {
    float loudest = 0;
    for (int frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel) {
            const std::size_t at = static_cast<std::size_t>(frame * channels + channel);
            float value = 0;
            switch (format) {
            case Sample::float32: {
                std::memcpy(&value, interleaved.data() + at * 4, 4);
                break;
            }
            case Sample::int16: {
                qint16 whole = 0;
                std::memcpy(&whole, interleaved.data() + at * 2, 2);
                value = static_cast<float>(whole) / 32768.0f;
                break;
            }
            case Sample::int32: {
                qint32 whole = 0;
                std::memcpy(&whole, interleaved.data() + at * 4, 4);
                value = static_cast<float>(whole) / 2147483648.0f;
                break;
            }
            }
            sum += value;
        }
        const float sample = sum / static_cast<float>(channels);
        mono[static_cast<std::size_t>(frame)] = sample;
        // The peak is taken after mixing, so channels in opposite phase lower it.
        loudest = std::max(loudest, sample < 0 ? -sample : sample);
    }
    // Raises the shared peak only when this period was louder. On failure compare_exchange_weak
    // reloads `before`, so the loop ends once the stored value is at least `loudest`; takePeak
    // then resets it to 0.
    float before = peak.load(std::memory_order_relaxed);
    while (loudest > before && !peak.compare_exchange_weak(before, loudest, std::memory_order_acq_rel)) {
    }
}

// The capture thread: waits for a period, reads it, finds its onsets and
// hands them over. Everything it touches was allocated when opened.
void AlsaCapture::run() {
    std::array<HeardOnset, 8> found{};
    int emptyWaits = 0;
    while (!stopping.load(std::memory_order_acquire)) {
        // Positive when frames are ready, 0 on timeout. The flag is checked again right after the
        // wait, so the destructor waits about one timeout at most.
        const int ready = snd_pcm_wait(pcm, waitMilliseconds);
        if (stopping.load(std::memory_order_acquire))
            break;
        const snd_pcm_sframes_t got = snd_pcm_readi(pcm, interleaved.data(), static_cast<snd_pcm_uframes_t>(period));
        if (got == -EAGAIN || got == 0) {
            // Nothing yet. A device that stays empty though it said it was
            // ready has nothing more to give.
            if (ready > 0 && ++emptyWaits >= emptyWaitsBeforeDry) {
                lostError.store(ranDry, std::memory_order_release);
                break;
            }
            continue;
        }
        if (got == -EPIPE || got == -ESTRPIPE) {
            // The thread was late and the device overran (or the machine
            // slept): the frames in between are lost, the stream goes on.
            overrunCount.fetch_add(1, std::memory_order_acq_rel);
            // Capture needs an explicit restart after recovery. If recovery or the restart fails,
            // the code falls through and the EPIPE or ESTRPIPE code is stored as the lost error.
            if (snd_pcm_recover(pcm, static_cast<int>(got), 1) >= 0 && snd_pcm_start(pcm) >= 0)
                continue;
        }
        if (got < 0) {
            lostError.store(static_cast<int>(got), std::memory_order_release);
            break;
        }
        emptyWaits = 0;
        // The last frame read was captured `delay` frames before now.
        snd_pcm_sframes_t delay = 0;
        // Frames still held by the device behind the last frame read; treated as 0 if it cannot be
        // queried.
        if (snd_pcm_delay(pcm, &delay) < 0)
            delay = 0;
        const qint64 now = steadyNanoseconds();
        const int frames = static_cast<int>(got);
        convert(frames);
        // Onset frames are on the detector's running frame count, the frames read since the device
        // was opened, so fedAfter − onset.frame counts the frames from the onset to the end of
        // this period.
        const qint64 fedBefore = detector.position();
        const qint64 fedAfter = fedBefore + frames;
        const int count = detector.process(mono.data(), frames, found.data(), static_cast<int>(found.size()));
        for (int i = 0; i < count; ++i) {
            const HeardOnset& onset = found[static_cast<std::size_t>(i)];
            CapturedOnset captured;
            captured.onset = onset;
            captured.serverFrame = onset.frame;
            // For example, at 48,000 Hz with fedAfter 96,000, an onset at frame 95,520 and a delay
            // of 240, the onset is 720 frames ago: 720 × 10⁹ / 48,000 = 15,000,000 ns before now.
            const qint64 framesAgo = fedAfter - onset.frame + static_cast<qint64>(delay);
            captured.stampNanoseconds = now - framesAgo * 1'000'000'000LL / rate;
            onsets.push(captured);
        }
        // The main thread is woken only when onsets were pushed.
        if (count > 0)
            wake.ring();
        // The position is published after the period's onsets are in the ring.
        read.store(fedAfter, std::memory_order_release);
    }
    // Whatever happened, the main thread looks at what is left.
    wake.ring();
}

} // namespace quintavo
