#include "MainThreadWake.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quintavo {

MainThreadWake::MainThreadWake() : descriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

MainThreadWake::~MainThreadWake() {
    // The notifier belongs to the application object, which may already be
    // gone when a shared owner is destroyed at exit.
    delete notifier.data();
    if (descriptor >= 0)
        ::close(descriptor);
}

void MainThreadWake::ring() noexcept {
    // The main thread clears `pending` before it drains (both sequentially
    // consistent, as is the ring's tail): if the flag was still set, that
    // drain has not started yet and will see the new entry; if it was clear,
    // this entry opens a new batch and rings the bell.
    if (!pending.exchange(true, std::memory_order_seq_cst) && descriptor >= 0) {
        const std::uint64_t one = 1;
        // A full counter (EAGAIN) still leaves the descriptor readable, which
        // is all the wake-up needs.
        [[maybe_unused]] const ssize_t written = ::write(descriptor, &one, sizeof one);
    }
}

void MainThreadWake::watch(std::function<void()> onWake) {
    if (notifier || descriptor < 0 || QCoreApplication::instance() == nullptr)
        return;
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier.data(), &QSocketNotifier::activated, notifier.data(),
                     [onWake = std::move(onWake)] { onWake(); });
}

void MainThreadWake::collect() noexcept {
    std::uint64_t count = 0;
    while (::read(descriptor, &count, sizeof count) < 0 && errno == EINTR) {
    }
    pending.store(false, std::memory_order_seq_cst);
}

} // namespace quintavo
