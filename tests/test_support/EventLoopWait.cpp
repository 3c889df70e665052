#include "EventLoopWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace quintavo::test {

bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The dispatcher announces each time it has run what was ready and is
    // about to sleep: the one moment to look without polling.
    const QMetaObject::Connection idle = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            // Objects let go of (deleteLater) by the test's own code before
            // this loop started are only deleted when asked for here, as
            // the test's condition may wait for exactly that.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (condition())
                loop.quit();
        });
    limit.start(limitMilliseconds);
    loop.exec();
    QObject::disconnect(idle);
    return condition();
}

void runEventLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace quintavo::test
