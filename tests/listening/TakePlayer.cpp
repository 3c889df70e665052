/*
 * Plays a prepared take through a JACK output port. For every cycle it plays, it records the
 * server frame the cycle began on and the take sample it started with. The process callback runs
 * on JACK's thread and shares state only through atomics. start() sets playing, the callback sets
 * done after the last sample, and cycleCount publishes recorded cycles for takeMilliseconds.
 */
#include "TakePlayer.h"

#include <jack/jack.h>

namespace quintavo::test {

TakePlayer::TakePlayer(const QByteArray& server, std::vector<float> take) : samples(std::move(take)) {
    // Connects only to the named server and never starts one. On failure, client stays null and
    // isOpen() is false.
    client = jack_client_open("quintavo-test-drummer", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                              nullptr, server.constData());
    if (client == nullptr)
        return;
    sampleRate = static_cast<int>(jack_get_sample_rate(client));
    // Sized before activation, so the callback never allocates. With cycles of 16 frames or more,
    // every played cycle fits: 48000 samples give 3016 entries, where 256-frame cycles need 188.
    // Once the list is full, further cycles go unrecorded.
    cycles.resize(samples.size() / 16 + 16);
    port = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, &TakePlayer::process, this);
    jack_activate(client);
}

TakePlayer::~TakePlayer() {
    if (client != nullptr)
        jack_client_close(client);
}

double TakePlayer::takeMilliseconds(qint64 serverFrame) const {
    const std::size_t count = cycleCount.load(std::memory_order_acquire);
    const Cycle* cycle = nullptr;
    // Cycles are stored in time order, so the scan stops at the first one starting after the frame
    // and keeps the last one at or before it. A frame before the first cycle gives −1.
    for (std::size_t i = 0; i < count && cycles[i].serverFrame <= serverFrame; ++i)
        cycle = &cycles[i];
    if (cycle == nullptr)
        return -1;
    // A cycle starting at server frame 1000 on sample 512, asked about frame 1100 at 48000 Hz,
    // gives (512 + 100) × 1000 / 48000 = 12.75 ms.
    return static_cast<double>(cycle->sample + serverFrame - cycle->serverFrame) * 1000.0 / sampleRate;
}

QString TakePlayer::portName() const { return QString::fromUtf8(jack_port_name(port)); }

int TakePlayer::process(jack_nframes_t frames, void* context) {
    auto* self = static_cast<TakePlayer*>(context);
    auto* out = static_cast<float*>(jack_port_get_buffer(self->port, frames));
    // The buffer is cleared first, so the port outputs silence before start() and after the take
    // ends.
    for (jack_nframes_t i = 0; i < frames; ++i)
        out[i] = 0;
    if (!self->playing.load(std::memory_order_acquire) || self->done.load(std::memory_order_relaxed))
        return 0;
    const std::size_t count = self->cycleCount.load(std::memory_order_relaxed);
    if (count < self->cycles.size()) {
        self->cycles[count] = {static_cast<qint64>(jack_last_frame_time(self->client)),
                               static_cast<qint64>(self->next)};
        // The release store comes after the entry is written, so a reader that loads the count
        // with acquire sees the entry complete.
        self->cycleCount.store(count + 1, std::memory_order_release);
    }
    for (jack_nframes_t i = 0; i < frames && self->next < self->samples.size(); ++i)
        out[i] = self->samples[self->next++];
    if (self->next >= self->samples.size())
        self->done.store(true, std::memory_order_release);
    return 0;
}

} // namespace quintavo::test
