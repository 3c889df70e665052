#include "platform/AnalyticsClient.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

namespace quintavo {
namespace {

// This value is passed to start verbatim and compared verbatim against the "appIdentifier" field
// of each body.
constexpr auto appIdentifier = "DED7A10D-AAC7-41E8-8BF3-68F6689A2DB9";

template <typename Condition>
bool processEventsUntil(Condition condition) {
    // This returns the result of test::waitUntil with a limit of 10000, so callers can ASSERT on
    // whether the condition came true.
    return test::waitUntil(condition, 10000);
}

// A real HTTP server on the loopback interface that records every request it
// receives and answers each with the given status.
class LoopbackHttpServer : public QObject {
public:
    // Each field is raw bytes from the request. body is exactly Content-Length bytes, and empty
    // when that header is absent.
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
    };

    // `headers` go into every answer; `answerBytes` of body follow it, written
    // as fast as the client takes them.
    explicit LoopbackHttpServer(int status = 204, QByteArray headers = {}, qint64 answerBytes = 0)
        : status(status), headers(std::move(headers)), answerBytes(answerBytes) {
        // With no port given the system picks a free one, which address() reads back.
        server.listen(QHostAddress::LocalHost);
        // Every pending connection is drained on each signal. connections counts them, so a test
        // can prove that nothing ever connected.
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QUrl address(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }

    QList<Request> requests;
    int connections = 0;

private:
    // Bytes gather per socket because a request can arrive over several readyRead calls. Header
    // lines are split on '\n', and trimming drops the '\r'. Names are lowercased, so header
    // matching ignores case.
    void read(QTcpSocket* socket) {
        QByteArray& buffer = pending[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong();
            else if (name == "content-type")
                request.contentType = value;
        }
        // The request waits until its header and whole body have arrived. For example, a header
        // ending at offset 100 with Content-Length 20 needs 124 bytes, and its body is bytes 104
        // to 123.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // The parsed request is removed from the buffer, so a later request on the same connection
        // starts at offset 0.
        buffer.remove(0, headerEnd + 4 + length);
        requests.append(request);
        // headers are inserted raw, so each line passed in must end in "\r\n". Content-Length
        // announces the full answerBytes before any of the body is written.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n" + headers +
                      "Content-Length: " + QByteArray::number(answerBytes) + "\r\n\r\n");
        if (answerBytes > 0) {
            // Each bytesWritten signal calls answer again to top the queue back up until the whole
            // body has gone.
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { answer(socket); });
            answer(socket);
        }
    }

    // Keeps a megabyte in the socket's queue until the whole answer went.
    void answer(QTcpSocket* socket) {
        // The queue is refilled only while fewer than 1 MiB are waiting, so at most about 2 MiB
        // sit queued at once. For 1 GiB, an empty queue takes one 1 MiB chunk and then stops.
        static const QByteArray chunk(1024 * 1024, 'x');
        while (answerWritten < answerBytes && socket->bytesToWrite() < chunk.size()) {
            // The last chunk shrinks to whatever remains.
            const qint64 size = std::min<qint64>(chunk.size(), answerBytes - answerWritten);
            socket->write(chunk.constData(), size);
            answerWritten += size;
        }
    }

public:
    // This counts bytes handed to the socket, not bytes the client read. The huge-answer test
    // bounds it.
    qint64 answerWritten = 0;

private:
    int status;
    QByteArray headers;
    qint64 answerBytes;
    QTcpServer server;
    // Holds the partial bytes of each open connection.
    QHash<QTcpSocket*, QByteArray> pending;
};

// These three parameters are checked one by one in the JSON test.
const AnalyticsClient::Parameters playedParameters{
    {QStringLiteral("genre"), QStringLiteral("Rock & Pop")},
    {QStringLiteral("subGenre"), QStringLiteral("Classic Rock")},
    {QStringLiteral("name"), QStringLiteral("Four on the Floor")},
};

// Sends one signal to `endpoint` and waits for its outcome.
QList<bool> outcomesOfOneSignal(const QUrl& endpoint) {
    AnalyticsClient client;
    client.start(QString::fromLatin1(appIdentifier), endpoint);
    QList<bool> outcomes;
    // The lambda captures outcomes by reference, so the list fills while the event loop runs
    // inside processEventsUntil.
    QObject::connect(&client, &AnalyticsClient::delivered, [&](const QString&, bool ok) { outcomes.append(ok); });
    client.signal(QStringLiteral("Pattern Played"), playedParameters);
    processEventsUntil([&] { return outcomes.size() == 1; });
    // If the wait runs out, whatever arrived so far is returned, and the caller's comparison
    // fails.
    return outcomes;
}

TEST(AnalyticsClient, PostsEachSignalAsJsonWithTheIdentifierAndParameters) {
    LoopbackHttpServer server;
    AnalyticsClient client;
    client.start(QString::fromLatin1(appIdentifier), server.address(QStringLiteral("/signals")));
    ASSERT_TRUE(client.isEnabled());
    int answered = 0;
    // A success adds 1 and a failure adds 100, so the count reaches exactly 2 only for two
    // successes. Any failure jumps past 2, the wait runs out, and the count is printed.
    QObject::connect(&client, &AnalyticsClient::delivered, [&](const QString&, bool ok) { answered += ok ? 1 : 100; });

    client.signal(QStringLiteral("Pattern Played"), playedParameters);
    client.signal(QStringLiteral("Pattern Played"), playedParameters);
    ASSERT_TRUE(processEventsUntil([&] { return answered == 2; })) << answered;

    // Two signals must make two separate POSTs, not one batched body.
    ASSERT_EQ(server.requests.size(), 2);
    for (const auto& request : server.requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/signals");
        EXPECT_EQ(request.contentType, "application/json");
        const QJsonObject root = QJsonDocument::fromJson(request.body).object();
        EXPECT_EQ(root.value(QStringLiteral("appIdentifier")).toString(), QString::fromLatin1(appIdentifier));
        EXPECT_EQ(root.value(QStringLiteral("signal")).toString(), QStringLiteral("Pattern Played"));
        const QJsonObject parameters = root.value(QStringLiteral("parameters")).toObject();
        EXPECT_EQ(parameters.size(), 3);
        EXPECT_EQ(parameters.value(QStringLiteral("genre")).toString(), QStringLiteral("Rock & Pop"));
        EXPECT_EQ(parameters.value(QStringLiteral("subGenre")).toString(), QStringLiteral("Classic Rock"));
        EXPECT_EQ(parameters.value(QStringLiteral("name")).toString(), QStringLiteral("Four on the Floor"));
    }
}

// A status of 500 is reported as false, and the next signal is still sent.
TEST(AnalyticsClient, ARefusedSignalIsReportedAndTheNextStillGoes) {
    LoopbackHttpServer server(500);
    AnalyticsClient client;
    client.start(QString::fromLatin1(appIdentifier), server.address(QStringLiteral("/")));
    QList<bool> outcomes;
    QObject::connect(&client, &AnalyticsClient::delivered, [&](const QString&, bool ok) { outcomes.append(ok); });
    client.signal(QStringLiteral("Pattern Played"), playedParameters);
    ASSERT_TRUE(processEventsUntil([&] { return outcomes.size() == 1; }));
    client.signal(QStringLiteral("Pattern Played"), playedParameters);
    ASSERT_TRUE(processEventsUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (QList<bool>{false, false}));
    EXPECT_EQ(server.requests.size(), 2);
}

// An endpoint answering a gigabyte: the answer is dropped and cut off, not
// kept (three plays once left 1.2 GB resident).
TEST(AnalyticsClient, AHugeAnswerIsCutOffAndNotKept) {
    // The status alone decides the outcome, so a 200 with a gigabyte body still counts as
    // delivered.
    constexpr qint64 gigabyte = 1024LL * 1024 * 1024;
    LoopbackHttpServer server(200, {}, gigabyte);
    EXPECT_EQ(outcomesOfOneSignal(server.address(QStringLiteral("/"))), QList<bool>{true})
        << "the status said the signal arrived";
    // What the server could push before the client hung up: socket buffers, not the gigabyte.
    EXPECT_LT(server.answerWritten, 64 * 1024 * 1024);
}

// A 307 to another host would re-send the signal there: not followed.
TEST(AnalyticsClient, ARedirectToAnotherHostIsNotFollowed) {
    LoopbackHttpServer elsewhere;
    const QUrl other = elsewhere.address(QStringLiteral("/collect"));
    // The same machine under another name is another host to HTTP.
    const QByteArray location = "Location: http://localhost:" + QByteArray::number(other.port()) + "/collect\r\n";
    LoopbackHttpServer endpoint(307, location);
    EXPECT_EQ(outcomesOfOneSignal(endpoint.address(QStringLiteral("/"))), QList<bool>{false});
    EXPECT_EQ(endpoint.requests.size(), 1);
    // The other server must never even be connected to.
    EXPECT_EQ(elsewhere.connections, 0);
}

// Signals crossing a network are encrypted: plain http only to this machine.
TEST(AnalyticsClient, OnlyHttpsOrPlainHttpToThisMachineIsUsed) {
    const struct {
        const char* endpoint;
        bool enabled;
    } cases[] = {
        {"https://signals.example.org/v1", true},  {"http://signals.example.org/v1", false},
        {"http://127.0.0.1:9/v1", true},           {"http://localhost:9/v1", true},
        {"http://[::1]:9/v1", true},               {"http://192.168.1.20/v1", false},
    };
    for (const auto& c : cases) {
        AnalyticsClient client;
        client.start(QString::fromLatin1(appIdentifier), QUrl(QString::fromLatin1(c.endpoint)));
        EXPECT_EQ(client.isEnabled(), c.enabled) << c.endpoint;
    }
}

// Without a usable endpoint nothing may leave the machine: the loopback
// server stays ready throughout and must not see a single connection attempt.
TEST(AnalyticsClient, StaysSilentWithoutAWebEndpoint) {
    // The endpoints are an empty URL, a file URL, and an ftp URL to the loopback address.
    const QList<QUrl> endpoints{QUrl(), QUrl(QStringLiteral("file:///tmp/signals")),
                                QUrl(QStringLiteral("ftp://127.0.0.1/signals"))};
    for (const QUrl& endpoint : endpoints) {
        LoopbackHttpServer server;
        AnalyticsClient client;
        client.start(QString::fromLatin1(appIdentifier), endpoint);
        EXPECT_FALSE(client.isEnabled()) << endpoint.toString().toStdString();
        bool delivered = false;
        QObject::connect(&client, &AnalyticsClient::delivered, [&] { delivered = true; });
        client.signal(QStringLiteral("Pattern Played"), playedParameters);
        // One pass of the event loop gives any queued work a chance to run before the checks.
        QCoreApplication::processEvents();
        EXPECT_FALSE(delivered);
        EXPECT_TRUE(server.requests.isEmpty());
        EXPECT_EQ(server.connections, 0);
        // A disabled client must not even create child network objects.
        EXPECT_EQ(client.findChildren<QObject*>().size(), 0) << "no network object for a client that is off";
    }
}

} // namespace
} // namespace quintavo
