#include "SoundServerIsolation.h"

#include <QCoreApplication>

namespace quintavo::test {

void isolateSoundServers() {
    // libjack reads the name at every client it opens; JackDummyServer sets
    // its own while it runs and puts this one back after.
    qputenv("JACK_DEFAULT_SERVER", "quintavo-test-" + QByteArray::number(QCoreApplication::applicationPid()) + "-absent");
    // FluidSynth's JACK driver opens its client without JackNoStartServer;
    // this keeps libjack from starting a server with the user's settings.
    qputenv("JACK_NO_START_SERVER", "1");
    // Nothing can be created beneath a device file, so no other user can
    // plant a server there either, and no folder is left behind by a test
    // process that exits without unwinding (death tests). An explicit
    // server also turns off libpulse's autospawn.
    qputenv("PULSE_SERVER", "unix:/dev/null/pulse/native");
    qputenv("PULSE_RUNTIME_PATH", "/dev/null/pulse");
    qputenv("PIPEWIRE_RUNTIME_DIR", "/dev/null/pipewire");
    qputenv("PIPEWIRE_REMOTE", "/dev/null/pipewire/pipewire-0");
}

} // namespace quintavo::test
