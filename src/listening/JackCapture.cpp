#include "JackCapture.h"

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

namespace quintavo {

namespace {

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::unique_ptr<JackCapture> JackCapture::open(const QByteArray& server, const QString& name,
                                               const OnsetDetector::Settings& detector, QString* error) {
    jack_status_t status{};
    const int options = JackNoStartServer | (server.isEmpty() ? 0 : JackServerName);
    jack_client_t* client = jack_client_open(name.toUtf8().constData(), static_cast<jack_options_t>(options),
                                             &status, server.constData());
    if (client == nullptr) {
        if (error)
            *error = QStringLiteral("no JACK server takes a client (status 0x%1)").arg(static_cast<int>(status), 0, 16);
        return nullptr;
    }
    OnsetDetector::Settings settings = detector;
    settings.sampleRate = static_cast<int>(jack_get_sample_rate(client));
    std::unique_ptr<JackCapture> capture(new JackCapture(client, settings));
    capture->input = jack_port_register(client, "microphone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_on_info_shutdown(client, &JackCapture::serverShutDown, capture.get());
    if (capture->input == nullptr || jack_set_process_callback(client, &JackCapture::process, capture.get()) != 0 ||
        jack_activate(client) != 0) {
        if (error)
            *error = QStringLiteral("JACK refused the microphone's port");
        return nullptr;
    }
    return capture;
}

JackCapture::JackCapture(jack_client_t* client, const OnsetDetector::Settings& detector)
    : client(client), rate(detector.sampleRate), detector(detector) {
    steadyMinusJack = steadyNanoseconds() - static_cast<qint64>(jack_get_time()) * 1000;
}

JackCapture::~JackCapture() {
    // A client of a server that went away is never called again, not even
    // to close: libjack would touch what the server took with it.
    if (!gone.load(std::memory_order_acquire))
        jack_client_close(client);
}

QString JackCapture::lostReason() const {
    return serverWentAway() ? QStringLiteral("the JACK server stopped") : QString();
}

int JackCapture::periodFrames() const { return static_cast<int>(jack_get_buffer_size(client)); }

QStringList JackCapture::capturePorts() const {
    QStringList ports;
    const unsigned long physical = JackPortIsPhysical | JackPortIsOutput;
    for (const unsigned long flags : {physical, static_cast<unsigned long>(JackPortIsOutput)}) {
        const char** names = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
        if (names == nullptr)
            continue;
        const QString own = QString::fromUtf8(jack_get_client_name(client)) + QLatin1Char(':');
        for (const char** name = names; *name != nullptr; ++name) {
            const QString port = QString::fromUtf8(*name);
            if (!port.startsWith(own) && !ports.contains(port))
                ports.append(port);
        }
        jack_free(names);
    }
    return ports;
}

bool JackCapture::listenTo(const QString& port) {
    const int result = jack_connect(client, port.toUtf8().constData(), jack_port_name(input));
    return result == 0 || result == EEXIST;
}

// JACK's process thread: reads the port's buffer, finds onsets and hands
// them over. The detector and the ring were allocated before; nothing here
// locks, allocates or waits.
int JackCapture::process(jack_nframes_t frames, void* context) {
    auto* self = static_cast<JackCapture*>(context);
    const auto* samples = static_cast<const float*>(jack_port_get_buffer(self->input, frames));
    // The cycle's first frame on the server's clock, and when it began:
    // cheap reads of the engine's own state, as JACK documents them for the
    // process thread. The clock runs on over cycles a late server skips, so
    // an onset is placed from the cycle it was found in.
    const jack_nframes_t cycleFrame = jack_last_frame_time(self->client);
    const jack_time_t cycleMicroseconds = jack_frames_to_time(self->client, cycleFrame);
    const double periodMicroseconds = 1e6 * frames / self->rate;
    float loudest = 0;
    for (jack_nframes_t i = 0; i < frames; ++i)
        loudest = std::max(loudest, samples[i] < 0 ? -samples[i] : samples[i]);
    float before = self->peak.load(std::memory_order_relaxed);
    while (loudest > before && !self->peak.compare_exchange_weak(before, loudest, std::memory_order_acq_rel)) {
    }
    // A sound card's samples of this cycle were captured over the period
    // before it; another client's were written in this very cycle.
    const qint64 fedBefore = self->detector.position();
    const qint64 capturedNanoseconds =
        static_cast<qint64>(cycleMicroseconds) * 1000 - static_cast<qint64>(periodMicroseconds * 1000.0);
    std::array<HeardOnset, 8> found{};
    const int count = self->detector.process(samples, static_cast<int>(frames), found.data(),
                                             static_cast<int>(found.size()));
    for (int i = 0; i < count; ++i) {
        const HeardOnset& onset = found[static_cast<std::size_t>(i)];
        const qint64 framesIn = onset.frame - fedBefore; // negative for an attack of an earlier cycle
        CapturedOnset captured;
        captured.onset = onset;
        captured.serverFrame = static_cast<qint64>(cycleFrame) + framesIn;
        captured.stampNanoseconds =
            capturedNanoseconds + framesIn * 1'000'000'000LL / self->rate + self->steadyMinusJack;
        self->onsets.push(captured);
    }
    if (count > 0)
        self->wake.ring();
    self->cycles.fetch_add(1, std::memory_order_acq_rel);
    return 0;
}

void JackCapture::serverShutDown(jack_status_t, const char*, void* context) {
    static_cast<JackCapture*>(context)->gone.store(true, std::memory_order_release);
}

} // namespace quintavo
