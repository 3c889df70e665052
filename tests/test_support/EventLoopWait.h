#pragma once

#include <functional>

namespace quintavo::test {

// Runs the event loop until the condition holds or the limit passes, and
// says whether it holds. The loop sleeps between events: the condition is
// looked at each time the loop has run what was ready and is about to wait,
// so a benchmark measures the program and not a harness that spins a core
// (processEvents with a timeout never sleeps). The limit only ends a run
// that would otherwise hang; it is no timing expectation.
bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds);

// Runs the event loop, sleeping between events, for the given time.
void runEventLoopFor(int milliseconds);

} // namespace quintavo::test
