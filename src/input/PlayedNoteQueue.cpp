#include "PlayedNoteQueue.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quintavo {

PlayedNoteQueue::PlayedNoteQueue() : wakeDescriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

PlayedNoteQueue::~PlayedNoteQueue() {
    delete notifier.data();
    if (wakeDescriptor >= 0)
        ::close(wakeDescriptor);
}

void PlayedNoteQueue::post(const PlayedNote& note) noexcept {
    const std::size_t write = tail.load(std::memory_order_relaxed);
    if (write - head.load(std::memory_order_acquire) == capacity) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    entries[write & (capacity - 1)] = note;
    tail.store(write + 1, std::memory_order_seq_cst);
    // The main thread clears the flag before it drains: if it was still set,
    // that drain has not begun and will see this note; if it was clear, this
    // note opens a new batch and rings the bell.
    if (!wakePending.exchange(true, std::memory_order_seq_cst) && wakeDescriptor >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeDescriptor, &one, sizeof one);
    }
}

void PlayedNoteQueue::setSink(Sink newSink) {
    sink = std::move(newSink);
}

void PlayedNoteQueue::watch() {
    if (notifier || wakeDescriptor < 0 || QCoreApplication::instance() == nullptr)
        return;
    notifier = new QSocketNotifier(wakeDescriptor, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier.data(), &QSocketNotifier::activated, notifier.data(), [this] { deliverPending(); });
}

void PlayedNoteQueue::deliverPending() {
    std::uint64_t count = 0;
    while (::read(wakeDescriptor, &count, sizeof count) < 0 && errno == EINTR) {
    }
    wakePending.store(false, std::memory_order_seq_cst);
    if (delivering)
        return;
    delivering = true;
    for (;;) {
        const std::size_t read = head.load(std::memory_order_relaxed);
        if (read == tail.load(std::memory_order_seq_cst))
            break;
        const PlayedNote note = entries[read & (capacity - 1)];
        head.store(read + 1, std::memory_order_release);
        if (sink)
            sink(note);
    }
    delivering = false;
}

} // namespace quintavo
