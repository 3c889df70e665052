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
    qint64 firstFrame() const { return startFrame.load(std::memory_order_acquire); }

private:
    static int process(jack_nframes_t frames, void* context);

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::vector<float> samples;
    std::size_t next = 0;
    std::atomic<bool> playing{false};
    std::atomic<bool> done{false};
    std::atomic<qint64> startFrame{-1};
};

} // namespace quintavo::test
