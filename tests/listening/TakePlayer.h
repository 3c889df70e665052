#pragma once

#include <QByteArray>
#include <QString>

#include <jack/types.h>

#include <atomic>
#include <vector>

namespace quintavo::test {

// Plays a take into its output port from the first cycle after start(),
// and says on which of the server's frames it began: a drummer in front of
// the microphone, on the server's own clock.
class TakePlayer {
public:
    TakePlayer(const QByteArray& server, std::vector<float> take);
    ~TakePlayer();
    TakePlayer(const TakePlayer&) = delete;
    TakePlayer& operator=(const TakePlayer&) = delete;
    bool isOpen() const { return client != nullptr && port != nullptr; }
    QString portName() const;
    void start() { playing.store(true, std::memory_order_release); }
    bool finished() const { return done.load(std::memory_order_acquire); }
    // Where on the take a frame of the server's clock fell, in milliseconds:
    // a server that falls behind skips cycles, so the take's samples and the
    // clock part ways; every cycle played is recorded. After finished().
    double takeMilliseconds(qint64 serverFrame) const;

private:
    static int process(jack_nframes_t frames, void* context);

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::vector<float> samples;
    std::size_t next = 0;
    std::atomic<bool> playing{false};
    std::atomic<bool> done{false};
    struct Cycle {
        qint64 serverFrame;
        qint64 sample;
    };
    std::vector<Cycle> cycles; // allocated up front, filled on JACK's thread
    std::atomic<std::size_t> cycleCount{0};
    int sampleRate = 48000;
};

} // namespace quintavo::test
