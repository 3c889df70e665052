/*
 * Keeps the desktop screen saver off over D-Bus. Inhibit's reply is a cookie that is kept, and the
 * same cookie is handed back to UnInhibit to release the hold. A non-zero cookie is the only
 * record of a hold, and the destructor releases whatever is still held.
 */
#include "IdleTimer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace quintavo {

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

bool serviceAvailable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Checked before each inhibit, so a missing bus, interface or service leaves the cookie at 0.
    return bus.isConnected() && bus.interface() != nullptr && bus.interface()->isServiceRegistered(service).value();
}

} // namespace

IdleTimer::~IdleTimer() {
    setDisabled(false);
}

void IdleTimer::setDisabled(bool disabled) {
    // Asking for the state already in place does nothing, so a cookie is never overwritten while
    // held and never released twice.
    if (disabled == isInhibiting() || (disabled && !serviceAvailable()))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (disabled) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << QStringLiteral("Playing a drum lesson");
        // Waits at most 1000 ms; a failed or late reply leaves the cookie at 0, so isInhibiting
        // stays false.
        const QDBusReply<quint32> reply = bus.call(call, QDBus::Block, 1000);
        if (reply.isValid())
            cookie = reply.value();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    call << cookie;
    // The release is sent without waiting for a reply, and the cookie is cleared at once.
    bus.call(call, QDBus::NoBlock);
    cookie = 0;
}

} // namespace quintavo
