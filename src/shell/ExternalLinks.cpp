/*
 * Sends every address that leaves the program through one check. isOpenableExternally admits http
 * and https with a host, and mailto with a path. desktopUrlOpener runs that check before
 * QDesktopServices and logs either failure. unopenedAddressText gives the message shown when
 * nothing opened. mainQueueScheduler adapts runOnMainAfter to the Scheduler type.
 */
#include "ExternalLinks.h"

#include "Scheduler.h"

#include "platform/Console.h"
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace quintavo {

Scheduler mainQueueScheduler() {
    return [](double seconds, std::function<void()> task) { runOnMainAfter(seconds, std::move(task)); };
}

bool isOpenableExternally(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

UrlOpener desktopUrlOpener() {
    return [](const QUrl& url) {
        if (!isOpenableExternally(url)) {
            consoleLine(QStringLiteral("❌ Not opening address: ") + url.toDisplayString());
            return false;
        }
        // The opener returns false both for a refused address and for a desktop failure; only the
        // console line tells them apart.
        if (!QDesktopServices::openUrl(url)) {
            consoleLine(QStringLiteral("❌ No program opened: ") + url.toDisplayString());
            return false;
        }
        return true;
    };
}

QString unopenedAddressText(const QUrl& address) {
    return QCoreApplication::translate("Quintavo", "No browser or mail program opened %1. Copy the address to "
                                                   "open it yourself.")
        .arg(address.toDisplayString());
}

} // namespace quintavo
