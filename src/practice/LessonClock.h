#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>

class QTimer;

namespace quintavo {

// Time as the lesson screen sees it: a monotonic clock, one-shot delays and
// repeating timers on the main thread. The screen and its logic take one of
// these instead of reading the clock or making timers themselves, so tests
// can run a 20-minute practice session in microseconds.
class LessonClock {
public:
    using TimerId = int;
    // No timer has this id; cancelling it does nothing.
    static constexpr TimerId noTimer = 0;

    virtual ~LessonClock() = default;

    // Seconds since an arbitrary origin.
    virtual double now() const = 0;
    // The same moment on the clock the engine stamps heard notes with
    // (std::chrono::steady_clock, nanoseconds). A clock that tests move has
    // no such origin and gives its own time in nanoseconds.
    virtual qint64 steadyNanoseconds() const { return static_cast<qint64>(now() * 1e9); }
    // Runs the task once after the delay.
    virtual TimerId runAfter(double delaySeconds, std::function<void()> task) = 0;
    // Runs the task every period, first one period from now, until cancelled.
    virtual TimerId repeat(double periodSeconds, std::function<void()> task) = 0;
    // Stops a timer; unknown and finished ids are ignored.
    virtual void cancel(TimerId timer) = 0;
};

// The real thing: QElapsedTimer and precise QTimers on the main event loop.
class EventLoopClock : public QObject, public LessonClock {
    Q_OBJECT
public:
    explicit EventLoopClock(QObject* parent = nullptr);
    ~EventLoopClock() override;

    double now() const override;
    qint64 steadyNanoseconds() const override;
    TimerId runAfter(double delaySeconds, std::function<void()> task) override;
    TimerId repeat(double periodSeconds, std::function<void()> task) override;
    void cancel(TimerId timer) override;

private:
    TimerId start(double seconds, bool repeating, std::function<void()> task);

    QElapsedTimer elapsed;
    QHash<TimerId, QTimer*> timers;
    TimerId nextId = 1;
};

} // namespace quintavo
