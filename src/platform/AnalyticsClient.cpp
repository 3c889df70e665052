#include "AnalyticsClient.h"

#include "Console.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace quintavo {

AnalyticsClient::AnalyticsClient(QObject* parent) : QObject(parent) {}

AnalyticsClient::~AnalyticsClient() = default;

namespace {

// Nothing the endpoint says is read: the answer is dropped as it arrives,
// and one longer than this is cut off (an endpoint answering a gigabyte must
// not leave it in memory).
constexpr qint64 longestAnswerBytes = 64 * 1024;

bool isLoopback(const QString& host) {
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

void AnalyticsClient::start(const QString& identifier, const QUrl& address) {
    appIdentifier = identifier;
    endpoint = address;
    const bool web = address.isValid() && !address.host().isEmpty() &&
                     (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
    // Plain http only to this machine (a local collector, the tests):
    // signals crossing a network are encrypted.
    const bool safe = web && (address.scheme() == QLatin1String("https") || isLoopback(address.host()));
    enabled = safe;
    if (!address.isEmpty() && !web)
        consoleLine(QStringLiteral("❌ Analytics endpoint is not a web address: ") + address.toString());
    else if (web && !safe)
        consoleLine(QStringLiteral("❌ Analytics endpoint is not https (plain http only to this machine): ") +
                    address.toString());
}

QByteArray AnalyticsClient::body(const QString& identifier, const QString& name, const Parameters& parameters) {
    QJsonObject values;
    for (const auto& [key, value] : parameters)
        values.insert(key, value);
    const QJsonObject root{
        {QStringLiteral("appIdentifier"), identifier},
        {QStringLiteral("signal"), name},
        {QStringLiteral("parameters"), values},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void AnalyticsClient::signal(const QString& name, const Parameters& parameters) {
    if (!enabled)
        return;
    if (!network)
        network = new QNetworkAccessManager(this);
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A redirect may only lead to the same scheme, host and port: the
    // signal goes nowhere the deployment did not name.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network->post(request, body(appIdentifier, name, parameters));
    // The answer waits in the socket rather than in memory while it is dropped.
    reply->setReadBufferSize(16 * 1024);
    const auto answered = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::readyRead, this, [reply, answered] {
        *answered += reply->skip(reply->bytesAvailable());
        if (*answered > longestAnswerBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, name, answered] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool cutOff = *answered > longestAnswerBytes;
        // A cut-off answer was still an answer: its status says whether the signal arrived.
        const bool succeeded = cutOff ? status >= 200 && status < 300 : reply->error() == QNetworkReply::NoError;
        if (!succeeded)
            consoleLine(QStringLiteral("❌ Analytics signal not delivered: ") +
                        (status >= 300 && status < 400 ? QStringLiteral("the endpoint redirects elsewhere")
                                                       : reply->errorString()));
        reply->deleteLater();
        emit delivered(name, succeeded);
    });
}

} // namespace quintavo
