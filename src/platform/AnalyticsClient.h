#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace quintavo {

// Sends usage signals ("Pattern Played" with its parameters) as one HTTP POST
// each to the endpoint the deployment names. Without an endpoint — the
// shipped default — the client is off: nothing is sent and no network object
// is even created. Main thread only.
//
// The body is one JSON object:
//   {"appIdentifier": "<uuid>", "signal": "<name>", "parameters": {"<key>": "<value>", ...}}
class AnalyticsClient : public QObject {
    Q_OBJECT

public:
    using Parameters = QList<QPair<QString, QString>>;

    explicit AnalyticsClient(QObject* parent = nullptr);
    ~AnalyticsClient() override;

    // Configures the client with the application identifier and the endpoint
    // (only http and https are used; anything else leaves the client off).
    void start(const QString& appIdentifier, const QUrl& endpoint);
    bool isEnabled() const { return enabled; }

    void signal(const QString& name, const Parameters& parameters = {});

    // The request body for a signal, as sent.
    static QByteArray body(const QString& appIdentifier, const QString& name, const Parameters& parameters);

signals:
    // A POST has been answered (or has failed); for tests and diagnostics.
    void delivered(const QString& name, bool succeeded);

private:
    bool enabled = false;
    QString appIdentifier;
    QUrl endpoint;
    QNetworkAccessManager* network = nullptr;
};

} // namespace quintavo
