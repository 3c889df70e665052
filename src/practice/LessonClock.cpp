/*
 * Runs the lesson clock on the Qt event loop. Each delay or repeat gets its own heap QTimer,
 * stored under a fresh id. Cancel is the one path that removes a timer from the table, and
 * one-shot timers cancel themselves before their task runs. The destructor deletes whatever timers
 * remain.
 */
#include "LessonClock.h"

#include <QTimer>

#include <chrono>
#include <cmath>

namespace quintavo {

EventLoopClock::EventLoopClock(QObject* parent) : QObject(parent) {
    elapsed.start();
}

EventLoopClock::~EventLoopClock() {
    qDeleteAll(timers);
}

double EventLoopClock::now() const {
    return static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
}

qint64 EventLoopClock::steadyNanoseconds() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LessonClock::TimerId EventLoopClock::runAfter(double delaySeconds, std::function<void()> task) {
    return start(delaySeconds, false, std::move(task));
}

LessonClock::TimerId EventLoopClock::repeat(double periodSeconds, std::function<void()> task) {
    return start(periodSeconds, true, std::move(task));
}

void EventLoopClock::cancel(TimerId timer) {
    // take removes the entry, so a second cancel of the same id, or of noTimer (ids start at 1),
    // finds nothing.
    if (QTimer* found = timers.take(timer)) {
        found->stop();
        // The timer may be the one whose task is running now.
        found->deleteLater();
    }
}

LessonClock::TimerId EventLoopClock::start(double seconds, bool repeating, std::function<void()> task) {
    const TimerId id = nextId++;
    auto* timer = new QTimer;
    // The 60 Hz position tick must not be rounded to a coarse timer slot.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    // Negative delays count as 0, and seconds round to whole milliseconds: 0.0166 s becomes 17 ms.
    timer->setInterval(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0)));
    QObject::connect(timer, &QTimer::timeout, this, [this, id, repeating, task = std::move(task)] {
        // The id is dropped before the task runs, so a cancel of it from inside the task does
        // nothing.
        if (!repeating)
            cancel(id);
        task();
    });
    timers.insert(id, timer);
    timer->start();
    return id;
}

} // namespace quintavo
