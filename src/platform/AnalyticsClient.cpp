#include "AnalyticsClient.h"

#include "Console.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quintavo {

AnalyticsClient::AnalyticsClient(QObject* parent) : QObject(parent) {}

AnalyticsClient::~AnalyticsClient() = default;

void AnalyticsClient::start(const QString& identifier, const QUrl& address) {
    appIdentifier = identifier;
    endpoint = address;
    const bool web = address.isValid() && !address.host().isEmpty()
                     && (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
    enabled = web;
    if (!address.isEmpty() && !web)
        consoleLine(QStringLiteral("❌ Analytics endpoint is not a web address: ") + address.toString());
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
    // A redirect may only lead to an address at least as safe as the endpoint.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network->post(request, body(appIdentifier, name, parameters));
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        const bool succeeded = reply->error() == QNetworkReply::NoError;
        if (!succeeded)
            consoleLine(QStringLiteral("❌ Analytics signal not delivered: ") + reply->errorString());
        reply->deleteLater();
        emit delivered(name, succeeded);
    });
}

} // namespace quintavo
