#pragma once

#include <QTemporaryDir>

namespace quintavo::test {

// Points every sound-server client of the test process, and of the programs
// it starts, away from the servers of the machine: JACK at a server name and
// PulseAudio (and PipeWire) at a socket that belong to this process and that
// nothing holds until a test starts a server there. A musician's own JACK or
// desktop server, whatever its rate or ports, then never changes a result,
// and no test plays into the user's loudspeakers. Libraries that start a
// server on demand (libjack, libpulse's autospawn) are told not to.
// Made first thing in a test main and kept until it returns.
class SoundServerIsolation {
public:
    SoundServerIsolation();
    SoundServerIsolation(const SoundServerIsolation&) = delete;
    SoundServerIsolation& operator=(const SoundServerIsolation&) = delete;

private:
    QTemporaryDir folder;
};

} // namespace quintavo::test
