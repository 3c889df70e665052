#pragma once

#include "ServerProcess.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quintavo::test {

// A real PulseAudio server playing into its null sink, on a socket in a
// folder of this test's own; while it lives, PULSE_SERVER points this
// process's clients at it, so no desktop server is involved or disturbed.
class PulseAudioDummyServer {
public:
    PulseAudioDummyServer();
    PulseAudioDummyServer(const PulseAudioDummyServer&) = delete;
    PulseAudioDummyServer& operator=(const PulseAudioDummyServer&) = delete;

    // Empty when the server answers clients; otherwise why not (such as the
    // pulseaudio program missing: Debian package pulseaudio).
    const QString& problem() const { return failure; }

    // Ends the server and waits for its exit.
    void stop();

private:
    QTemporaryDir folder;
    ServerProcess server{"PULSE_SERVER"};
    QString failure;
};

} // namespace quintavo::test
