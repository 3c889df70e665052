#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>

namespace quintavo::test {

// A real JACK server with its dummy back end (no sound card), under a name
// of this test run's own so that parallel runs never meet. While it lives,
// JACK_DEFAULT_SERVER names it for every client of the process.
class JackDummyServer {
public:
    explicit JackDummyServer(int playbackPorts = 2);
    JackDummyServer(const JackDummyServer&) = delete;
    JackDummyServer& operator=(const JackDummyServer&) = delete;

    // Empty when the server answers clients; otherwise why not.
    const QString& problem() const { return failure; }

    // Ends the server (as a crash or a user would) and waits for its exit.
    void stop();

    static constexpr int sampleRate = 48000;
    static constexpr int periodFrames = 1024;

private:
    ServerProcess server{"JACK_DEFAULT_SERVER"};
    QString failure;
};

} // namespace quintavo::test
