#include "LimbEventQueue.h"

#include "platform/Console.h"

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quintavo {

LimbEventQueue::LimbEventQueue() : wakeDescriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LimbEventQueue::~LimbEventQueue() {
    // The notifier belongs to the application object, which may already be
    // gone when the shared engine is destroyed at exit.
    delete notifier.data();
    if (wakeDescriptor >= 0)
        ::close(wakeDescriptor);
}

void LimbEventQueue::post(const PlaybackEvent& event) noexcept {
    ring.push(event);
    // The main thread clears wakePending before it drains (both sequentially
    // consistent, as is the ring's tail): if the flag was still set, that
    // drain has not started yet and will see this event; if it was clear, we
    // are the first of a new batch and ring the bell.
    if (!wakePending.exchange(true, std::memory_order_seq_cst) && wakeDescriptor >= 0) {
        const std::uint64_t one = 1;
        // A full counter (EAGAIN) still leaves the descriptor readable, which
        // is all the wake-up needs.
        [[maybe_unused]] const ssize_t written = ::write(wakeDescriptor, &one, sizeof one);
    }
}

void LimbEventQueue::setSink(Sink newSink) {
    sink = std::move(newSink);
}

void LimbEventQueue::watch() {
    if (notifier || wakeDescriptor < 0 || QCoreApplication::instance() == nullptr)
        return;
    notifier = new QSocketNotifier(wakeDescriptor, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier.data(), &QSocketNotifier::activated, notifier.data(),
                     [this] { deliverPending(); });
}

void LimbEventQueue::deliverPending() {
    // Collect the wake-up first, also when called from inside a delivery
    // (a listener that spins the event loop): a readable eventfd left behind
    // would wake the loop again and again.
    std::uint64_t count = 0;
    while (::read(wakeDescriptor, &count, sizeof count) < 0 && errno == EINTR) {
    }
    wakePending.store(false, std::memory_order_seq_cst);
    // The delivery under way goes on popping until the ring is empty, so a
    // nested call leaves the events to it: handing out later events before
    // the one being handled has finished would break their order.
    if (delivering)
        return;
    delivering = true;
    PlaybackEvent event;
    while (ring.pop(&event)) {
        if (sink)
            sink(event);
    }
    delivering = false;
    if (const quint32 lost = ring.takeDroppedCount(); lost > 0)
        consoleLine(QStringLiteral("❌ Dropped %1 playback events: the main thread fell behind").arg(lost));
}

} // namespace quintavo
