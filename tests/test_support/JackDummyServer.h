#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>

namespace quintavo::test {

// A real JACK server with its dummy back end (no sound card), under a name
// of its own (this process's id and a counter) so that parallel runs, and a
// server the user already runs under the default name, never meet it. While
// it lives, JACK_DEFAULT_SERVER names it for every client of the process and
// of the programs it starts.
class JackDummyServer {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int defaultPeriodFrames = 1024;

    // `periodFrames` is the server's buffer size, which clients render in.
    explicit JackDummyServer(int playbackPorts = 2, int periodFrames = defaultPeriodFrames);
    JackDummyServer(const JackDummyServer&) = delete;
    JackDummyServer& operator=(const JackDummyServer&) = delete;

    // Empty when the server answers clients; otherwise why not.
    const QString& problem() const { return failure; }

    const QByteArray& name() const { return serverName; }
    int periodFrames() const { return period; }

    // Ends the server (as a crash or a user would) and waits for its exit.
    void stop();
    // Kills the server outright (SIGKILL), leaving its socket file behind
    // as a crash does, and waits for its exit.
    void crash();
    // Starts it again under the same name; empty when it answers clients.
    QString restart();

private:
    void start();

    QByteArray serverName;
    int period;
    int playbackPortCount;
    ServerProcess server{"JACK_DEFAULT_SERVER"};
    QString failure;
};

} // namespace quintavo::test
