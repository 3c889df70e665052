#include "JackDummyServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <jack/jack.h>

#include <atomic>

namespace quintavo::test {

namespace {

// Hang guards only: the server is normally up in a fraction of a second.
constexpr int startLimitMilliseconds = 15'000;

void quiet(const char*) {}

QByteArray uniqueName() {
    static std::atomic<int> counter{0};
    return "quintavo-test-" + QByteArray::number(QCoreApplication::applicationPid()) + "-" +
           QByteArray::number(counter.fetch_add(1));
}

} // namespace

JackDummyServer::JackDummyServer(int playbackPorts, int periodFrames)
    : serverName(uniqueName()), period(periodFrames), playbackPortCount(playbackPorts) {
    server.pointClientsAt(serverName);
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    start();
}

void JackDummyServer::start() {
    failure.clear();
    // Its messages are kept for the failure message; without real-time
    // scheduling, so that the machine's limits on it do not matter.
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("jackd"),
                 {QStringLiteral("--no-realtime"), QStringLiteral("-n"), QString::fromUtf8(serverName),
                  QStringLiteral("-d"), QStringLiteral("dummy"),
                  QStringLiteral("-r"), QString::number(sampleRate), QStringLiteral("-p"),
                  QString::number(period), QStringLiteral("-C"), QStringLiteral("0"), QStringLiteral("-P"),
                  QString::number(playbackPortCount)});
    if (!server.waitForStarted(startLimitMilliseconds)) {
        failure = QStringLiteral("jackd did not start (Debian package jackd2): ") + server.errorString();
        return;
    }
    // Ready when it takes a client.
    const QDeadlineTimer deadline(startLimitMilliseconds);
    while (!deadline.hasExpired() && server.state() == QProcess::Running) {
        // Named outright rather than through the environment, so that the
        // probe can only ever find this server.
        if (jack_client_t* client = jack_client_open(
                "quintavo-test-probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), nullptr,
                serverName.constData())) {
            jack_client_close(client);
            return;
        }
        QThread::msleep(20);
    }
    failure = QStringLiteral("jackd %1 took no client (%2); it said: %3")
                  .arg(QString::fromUtf8(serverName),
                       server.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"),
                       QString::fromLocal8Bit(server.readAll()).trimmed());
}

void JackDummyServer::stop() {
    server.stop();
}

void JackDummyServer::crash() {
    server.kill();
    server.waitForFinished(startLimitMilliseconds);
}

QString JackDummyServer::restart() {
    start();
    return failure;
}

} // namespace quintavo::test
