#pragma once

#include "Scheduler.h"

#include <functional>

namespace quintavo {

class KeyValueStore;

// Counts window set-ups in the per-user store: the sixth ever offers the
// newsletter (4 s after the window shows), the eleventh asks for a review
// (5 s after). Each happens once, because the counters only grow; every
// window counts, additional windows too.
class LaunchCounter {
public:
    static constexpr double newsletterDelay = 4.0;
    static constexpr double reviewDelay = 5.0;

    LaunchCounter(KeyValueStore& store, Scheduler scheduler);

    // The last step of every window set-up.
    void countLaunch(const std::function<void()>& newsletter, const std::function<void()>& requestReview);

private:
    KeyValueStore& store;
    Scheduler schedule;
};

// There is no store on this desktop to ask for a review; the request is kept
// as a console line so the schedule stays visible.
void requestReview();

} // namespace quintavo
