// Measures how far the kit's lights are from the sound: starts a JACK server
// with its dummy back end (no sound card), plays a file of kicks through the
// real engine with FluidSynth's JACK driver, records the engine's output
// ports with a JACK client of its own, finds each kick's onset in the
// recording, and compares the time the loudspeaker would play it (the
// recorded cycle's time plus the playback latency JACK reports) with the
// time the engine handed the hit to the screen. It also samples the bar
// marker's place at every 60 Hz frame, as the practice player computes it
// from the heard bar markers, against the heard clock: the kicks' own heard
// times, one on every beat, joined by straight lines.
// Usage: quintavo-heard-offset [SECONDS]
#include "catalogue/Midi.h"
#include "practice/HeardPosition.h"
#include "sound/AudioPlayback.h"
#include "sound/PlaybackCallback.h"
#include "sound/MidiGenerator.h"
#include "sound/SongFile.h"

#include "JackDummyServer.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// What the recorder keeps, preallocated: samples and each cycle's time.
struct Recording {
    jack_client_t* client = nullptr;
    jack_port_t* input = nullptr;
    std::vector<float> samples;
    // First sample index of each cycle, and the steady clock time (µs) at
    // which the cycle was processed: the engine rendered it just before, in
    // the same cycle, and the back end plays it after its playback latency.
    std::vector<std::pair<std::size_t, qint64>> cycles;
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> cycleCount{0};
};

qint64 steadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int record(jack_nframes_t frames, void* data) {
    auto& r = *static_cast<Recording*>(data);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(r.input, frames));
    const std::size_t at = r.written.load(std::memory_order_relaxed);
    if (at + frames > r.samples.size())
        return 0;
    std::copy(in, in + frames, r.samples.begin() + static_cast<std::ptrdiff_t>(at));
    const std::size_t cycle = r.cycleCount.load(std::memory_order_relaxed);
    if (cycle < r.cycles.size())
        r.cycles[cycle] = {at, steadyMicroseconds()};
    r.cycleCount.store(cycle + 1, std::memory_order_release);
    r.written.store(at + frames, std::memory_order_release);
    return 0;
}

QByteArray kickLane() {
    // One bar of four kicks (note 36), each released 60 ticks later and the
    // next struck 420 ticks after that.
    QByteArray lane = QByteArray::fromHex("00922464");
    for (int beat = 0; beat < 4; ++beat) {
        lane += QByteArray::fromHex("3c922400");
        lane += beat < 3 ? QByteArray::fromHex("8324922464") : QByteArray::fromHex("8324922400");
    }
    return lane;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? std::max(5.0, std::atof(argv[1])) : 20.0;
    qputenv("QUINTAVO_AUDIO_DRIVER", "jack");

    // A server of this run's own, so that a JACK server the user runs is
    // neither measured nor disturbed.
    const quintavo::test::JackDummyServer jack;
    if (!jack.problem().isEmpty()) {
        std::fprintf(stderr, "quintavo-heard-offset: %s\n", qPrintable(jack.problem()));
        return 1;
    }
    Recording recording;
    recording.client = jack_client_open("recorder", JackNoStartServer, nullptr);
    if (recording.client == nullptr) {
        std::fprintf(stderr, "quintavo-heard-offset: could not reach the JACK server\n");
        return 1;
    }
    const double rate = jack_get_sample_rate(recording.client);
    recording.input = jack_port_register(recording.client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    recording.samples.resize(static_cast<std::size_t>((seconds + 5) * rate));
    recording.cycles.resize(recording.samples.size() / 64 + 1);
    jack_set_process_callback(recording.client, record, &recording);
    jack_activate(recording.client);

    quintavo::MIDI midi;
    midi.leftFoot = QByteArray::fromHex("00911801") + QByteArray::fromHex("8f00911800");
    midi.rightFoot = kickLane();
    const QByteArray song = quintavo::MidiGenerator::generate(midi, false, 4, 120, std::nullopt, 2);
    const std::optional<QString> path = quintavo::writeSongFileOrReport(song);
    if (!path)
        return 1;
    std::vector<qint64> shown;
    // The marker: the player's arithmetic over the heard bar markers (one
    // pass is a bar of four beats at 120), sampled every frame, and each
    // kick's heard time, which is beat k of the file for the k-th kick.
    constexpr qint64 tempo = 120;
    constexpr double passBeats = 4;
    quintavo::HeardPosition marker;
    marker.reset(tempo);
    // Each frame: when it was drawn and the marker's place then.
    std::vector<std::pair<qint64, double>> frames;
    // When the kit was told each kick is heard: kick k is beat k of the file.
    std::vector<qint64> kicksHeardAt;
    quintavo::AudioPlayback engine;
    auto played = engine.play(*path, {false, true, true, false, false, false});
    if (!played)
        return 1;
    const std::shared_ptr<quintavo::PlaybackSession> session = std::move(*played);
    // When the screen is told, which is when a kit would light.
    QObject::connect(session.get(), &quintavo::PlaybackSession::hitHeard, session.get(),
                     [&](quintavo::Limb limb, int key, qint64 heardAt, qint64 stream) {
                         if (limb == quintavo::Limb::rightFoot && key == 36) {
                             shown.push_back(steadyMicroseconds());
                             kicksHeardAt.push_back(heardAt);
                         }
                         if (limb == quintavo::Limb::leftFoot && key == quintavo::barMarkerNote)
                             marker.passStarted(stream, passBeats);
                     });
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        // As the practice player does: now in stream time, through the
        // engine's latest estimate of when the stream is heard.
        if (const std::optional<double> beats = marker.beatsAt(now - session->streamHeardAtNanoseconds()))
            frames.emplace_back(now, *beats);
    });
    frame.start(1000 / 60);
    // The engine's output ports, whatever FluidSynth named them.
    const QByteArray engineClient = "^quintavo-" + QByteArray::number(QCoreApplication::applicationPid()) + ":";
    const char** ports =
        jack_get_ports(recording.client, engineClient.constData(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    if (ports == nullptr || ports[0] == nullptr) {
        std::fprintf(stderr, "quintavo-heard-offset: the engine's JACK ports are missing\n");
        return 1;
    }
    jack_connect(recording.client, ports[0], jack_port_name(recording.input));
    jack_latency_range_t playback{0, 0};
    const char** speakers =
        jack_get_ports(recording.client, "system:playback", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
    if (speakers != nullptr && speakers[0] != nullptr)
        jack_port_get_latency_range(jack_port_by_name(recording.client, speakers[0]), JackPlaybackLatency, &playback);
    jack_free(ports);
    jack_free(speakers);

    // The receiver sleeps between events, as the program's does.
    quintavo::test::runEventLoopFor(static_cast<int>(seconds * 1000));
    session->stop();
    jack_deactivate(recording.client);

    // Onsets: a rise above a third of the loudest sample after 100 ms quiet.
    const std::size_t length = recording.written.load();
    float loudest = 0;
    for (std::size_t i = 0; i < length; ++i)
        loudest = std::max(loudest, std::abs(recording.samples[i]));
    std::vector<qint64> heard;
    std::size_t lastLoud = 0;
    bool any = false;
    const std::size_t cycles = recording.cycleCount.load();
    for (std::size_t i = 0; i < length; ++i) {
        if (std::abs(recording.samples[i]) < loudest / 3)
            continue;
        if (!any || i - lastLoud > static_cast<std::size_t>(rate / 10)) {
            // The cycle holding sample i, and its first frame's time.
            auto cycle = std::upper_bound(recording.cycles.begin(), recording.cycles.begin() + static_cast<std::ptrdiff_t>(cycles),
                                          std::pair<std::size_t, qint64>{i, std::numeric_limits<qint64>::max()});
            --cycle;
            const double offset = static_cast<double>(i - cycle->first) / rate * 1e6;
            heard.push_back(cycle->second + static_cast<qint64>(offset) +
                            static_cast<qint64>(playback.max / rate * 1e6));
        }
        any = true;
        lastLoud = i;
    }
    // The first kicks sound before the recorder is connected, so each hit is
    // paired with the nearest onset (kicks are 500 ms apart).
    std::vector<double> offsets;
    for (const qint64 time : shown) {
        const auto nearest = std::min_element(heard.begin(), heard.end(), [&](qint64 a, qint64 b) {
            return std::llabs(a - time) < std::llabs(b - time);
        });
        if (nearest != heard.end() && std::llabs(*nearest - time) < 250'000)
            offsets.push_back(static_cast<double>(time - *nearest) / 1000.0);
    }
    const std::size_t count = offsets.size();
    if (count < 4) {
        std::fprintf(stderr, "quintavo-heard-offset: %zu onsets and %zu hits: too few to compare\n", heard.size(),
                     shown.size());
        return 1;
    }
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    std::printf("JACK dummy at %.0f Hz, period %d, playback latency %u frames\n", rate, jack.periodFrames(),
                playback.max);
    std::printf("%zu kicks: picture minus sound, median |offset| %.2f ms, largest |offset| %.2f ms\n", count,
                std::abs(sorted[count / 2]), std::abs(sorted.back()));
    std::printf("first offsets (ms):");
    for (std::size_t i = 0; i < std::min<std::size_t>(count, 8); ++i)
        std::printf(" %.1f", offsets[i]);
    std::printf("\n");

    // Each frame between two kicks: where the heard clock that lights the
    // kit puts the music (between kick k at beat k and kick k + 1) against
    // the marker's place then. The clock's first estimate settles within
    // its two-second window; the figures after it are given apart.
    std::vector<double> markerErrors;
    std::vector<double> settledErrors;
    const double millisecondsPerBeat = 60'000.0 / tempo;
    for (const auto& [time, beats] : frames) {
        const auto after = std::upper_bound(kicksHeardAt.begin(), kicksHeardAt.end(), time);
        if (after == kicksHeardAt.begin() || after == kicksHeardAt.end())
            continue;
        const auto before = after - 1;
        const double k = static_cast<double>(before - kicksHeardAt.begin());
        const double share = static_cast<double>(time - *before) / static_cast<double>(*after - *before);
        markerErrors.push_back(std::abs(beats - (k + share)) * millisecondsPerBeat);
        if (time - frames.front().first >= 4'000'000'000LL)
            settledErrors.push_back(markerErrors.back());
    }
    for (auto* errors : {&markerErrors, &settledErrors}) {
        if (errors->empty())
            continue;
        std::sort(errors->begin(), errors->end());
        std::printf("%zu frames%s: marker against the heard clock, median %.2f ms, largest %.2f ms\n",
                    errors->size(), errors == &settledErrors ? " from 4 s on" : "", (*errors)[errors->size() / 2],
                    errors->back());
    }
    jack_client_close(recording.client);
    return 0;
}
