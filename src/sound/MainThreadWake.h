#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <functional>

namespace quintavo {

// Wakes the main thread's event loop from a real-time thread that has just
// pushed into an SpscRing: an eventfd the loop watches, written at most once
// per batch (eight bytes, never a wait), so what was pushed is handled as
// soon as the loop next turns instead of at the next timer tick.
class MainThreadWake {
public:
    MainThreadWake();
    ~MainThreadWake();
    MainThreadWake(const MainThreadWake&) = delete;
    MainThreadWake& operator=(const MainThreadWake&) = delete;

    // Producer thread, after its push: no lock, no allocation.
    void ring() noexcept;

    // Main thread: from now on the event loop calls `onWake` when rung.
    // Needs the QCoreApplication; without one (or before it exists) this
    // does nothing and the owner drains by hand. Calling it again is
    // harmless.
    void watch(std::function<void()> onWake);

    // Main thread, before it drains the ring: collects the wake-up, so a
    // push made from now on rings again.
    void collect() noexcept;

private:
    int descriptor = -1;
    // Set by the producer when it has written to the eventfd and the main
    // thread has not yet collected the wake-up; spares the producer a system
    // call per entry while a batch is waiting.
    std::atomic<bool> pending{false};
    QPointer<QSocketNotifier> notifier;
};

} // namespace quintavo
