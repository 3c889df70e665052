/*
 * Counts launches in two separate store counters. Each is read, checked and incremented on every
 * countLaunch, and each schedules its callback once, when it reads exactly its trigger value.
 */
#include "LaunchCounter.h"

#include "ShellKeys.h"

#include "platform/Console.h"
#include "platform/KeyValueStore.h"

namespace quintavo {

LaunchCounter::LaunchCounter(KeyValueStore& store, Scheduler scheduler) : store(store), schedule(std::move(scheduler)) {}

void LaunchCounter::countLaunch(const std::function<void()>& newsletter, const std::function<void()>& review) {
    const qint64 starts = store.integerValue(ShellKey::appStarts);
    // The check comes before the increment: a stored 5 means five earlier launches, so this is the
    // sixth.
    if (starts == 5)
        schedule(newsletterDelay, newsletter);
    store.setInteger(ShellKey::appStarts, starts + 1);

    const qint64 startsForReview = store.integerValue(ShellKey::appStartsForReview);
    // Equality rather than "at least" makes the review request fire once, as the counter passes
    // 10.
    if (startsForReview == 10)
        schedule(reviewDelay, review);
    store.setInteger(ShellKey::appStartsForReview, startsForReview + 1);
}

void requestReview() {
    consoleLine(std::string_view("Review request: no store to ask on this desktop"));
}

} // namespace quintavo
