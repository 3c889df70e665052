#include "SoundServerIsolation.h"

#include <QCoreApplication>
#include <QDir>

namespace quintavo::test {

SoundServerIsolation::SoundServerIsolation() : folder(QDir::tempPath() + QStringLiteral("/quintavo-test-XXXXXX")) {
    const QByteArray own = "quintavo-test-" + QByteArray::number(QCoreApplication::applicationPid());
    // libjack reads the name at every client it opens; JackDummyServer sets
    // its own while it runs and puts this one back after.
    qputenv("JACK_DEFAULT_SERVER", own + "-absent");
    // FluidSynth's JACK driver opens its client without JackNoStartServer;
    // this keeps libjack from starting a server of the user's settings.
    qputenv("JACK_NO_START_SERVER", "1");
    // An explicit server also turns off libpulse's autospawn.
    const QByteArray runtime = folder.path().toUtf8();
    qputenv("PULSE_SERVER", "unix:" + runtime + "/absent");
    qputenv("PULSE_RUNTIME_PATH", runtime);
    qputenv("PIPEWIRE_RUNTIME_DIR", runtime);
    qputenv("PIPEWIRE_REMOTE", own + "-absent");
}

} // namespace quintavo::test
