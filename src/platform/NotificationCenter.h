#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

namespace quintavo {

// Named notifications without sender or payload, delivered synchronously on
// the thread that posts them (the main thread, in this program).
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    static NotificationCenter& defaultCenter();

    void post(const QString& name);

    // Calls the handler for every post of the name until the context object
    // is destroyed or the returned connection is disconnected.
    QMetaObject::Connection observe(const QString& name, const QObject* context, std::function<void()> handler);

signals:
    void posted(const QString& name);
};

} // namespace quintavo
