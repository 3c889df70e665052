/*
 * Runs a private pulseaudio that plays into a null sink, on a socket in this object's temporary
 * folder. It stays up only until a client can reach it, or records in `failure` why not. The
 * constructor points this process's clients at the socket, starts the server with an environment
 * cut off from any desktop server, and then polls reachability. `problem()` is empty on success.
 */
#include "PulseAudioDummyServer.h"

#include "sound/PulseAudioServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace quintavo::test {

namespace {

// Hang guards only: the server is normally up in a fraction of a second.
constexpr int startLimitMilliseconds = 15'000;

} // namespace

PulseAudioDummyServer::PulseAudioDummyServer() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        failure = QStringLiteral("no pulseaudio program here (Debian package pulseaudio)");
        return;
    }
    const QString socket = folder.filePath(QStringLiteral("native"));
    // This is set before the server starts, so the reachability probe below can only find this
    // socket.
    server.pointClientsAt("unix:" + socket.toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its own home and runtime folders: no user configuration, no cookie,
    // no D-Bus, nothing shared with a desktop server.
    environment.insert(QStringLiteral("HOME"), folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder.path());
    // `pointClientsAt` has already put PULSE_SERVER into this process's environment, which the
    // child would otherwise inherit.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    server.setProcessEnvironment(environment);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    // `-n` loads no default script, `--exit-idle-time=-1` keeps the server up with no clients, and
    // anonymous auth is needed because the private home holds no cookie.
    server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                           QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                           QStringLiteral("-L"),
                           QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                           QStringLiteral("-L"), QStringLiteral("module-null-sink")});
    if (!server.waitForStarted(startLimitMilliseconds)) {
        failure = QStringLiteral("pulseaudio did not start: ") + server.errorString();
        return;
    }
    const QDeadlineTimer deadline(startLimitMilliseconds);
    while (!deadline.hasExpired() && server.state() == QProcess::Running) {
        // No reason means that a client got through.
        if (!pulseAudioUnreachableReason())
            return;
        QThread::msleep(20);
    }
    // Reached when the 15 s deadline passes or the server process ends first.
    failure = QStringLiteral("pulseaudio took no client on %1").arg(socket);
}

void PulseAudioDummyServer::stop() {
    server.stop();
}

} // namespace quintavo::test
