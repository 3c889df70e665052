#pragma once

#include <functional>

namespace quintavo {

// Runs the task on the main thread's event loop as soon as it gets there.
// Safe to call from any thread once the QCoreApplication exists.
void postToMain(std::function<void()> task);

// Schedules the task on the main thread after the delay (in seconds) and
// returns at once. Safe to call from any thread.
void runOnMainAfter(double delaySeconds, std::function<void()> task);

} // namespace quintavo
