#include "MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace quintavo {

void postToMain(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void runOnMainAfter(double delaySeconds, std::function<void()> task) {
    const int milliseconds = delaySeconds > 0 ? static_cast<int>(std::lround(delaySeconds * 1000.0)) : 0;
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, app, std::move(task));
        return;
    }
    // A timer belongs to the thread that starts it: hop to the main thread first.
    postToMain([milliseconds, app, task = std::move(task)]() mutable {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, app, std::move(task));
    });
}

} // namespace quintavo
