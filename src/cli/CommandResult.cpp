#include "CommandResult.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace quintavo::cli {

namespace {

std::atomic<bool> interruption{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void noteInterruption(int) {
    interruption.store(true, std::memory_order_relaxed);
}

} // namespace

int report(int status, const QString& message) {
    std::fprintf(stderr, "quintavo-cli: %s\n", message.toUtf8().constData());
    return status;
}

void catchInterruptions() {
    struct sigaction action {};
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    // The first Ctrl-C asks the running command to finish cleanly; should it
    // be stuck where it never looks (a hanging sound server), a second one
    // ends the process. Restarting interrupted writes keeps output whole.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool wasInterrupted() {
    return interruption.load(std::memory_order_relaxed);
}

} // namespace quintavo::cli
