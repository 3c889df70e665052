#pragma once

#include <functional>

namespace quintavo {

// Runs a task on the main thread after a delay in seconds. The shell's
// delayed steps (prompts, reloads, layout synchronisation) go through one of
// these so that tests can run them at once instead of waiting.
using Scheduler = std::function<void(double seconds, std::function<void()> task)>;

// The program's scheduler: the main queue (runOnMainAfter).
Scheduler mainQueueScheduler();

} // namespace quintavo
