#pragma once

namespace quintavo::test {

// Points every sound-server client of the test process, and of the programs
// it starts, away from the servers of the machine: JACK at a server name of
// this process's own, PulseAudio and PipeWire at places beneath /dev/null,
// where no server can ever listen. A musician's own JACK or desktop server,
// whatever its rate or ports, then never changes a result, and no test plays
// into the user's loudspeakers. Libraries that start a server on demand
// (libjack, libpulse's autospawn) are told not to. Called first thing in a
// test main; the test servers set their own names while they run.
void isolateSoundServers();

} // namespace quintavo::test
