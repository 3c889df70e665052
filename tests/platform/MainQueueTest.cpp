/*
 * Tests postToMain and runOnMainAfter, which hand tasks to the main thread's event loop. Tasks
 * posted from a worker thread must run on the main thread in the order they were posted. Delayed
 * tasks must wait for the loop, and a shorter delay runs before a longer one posted earlier.
 * processEventsUntil spins the loop through test::waitUntil until a condition holds.
 */
#include "platform/MainQueue.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace quintavo {
namespace {

// Runs the event loop until the condition holds or a generous limit passes.
template <typename Condition>
bool processEventsUntil(Condition condition) {
    return test::waitUntil(condition, 5000);
}

TEST(MainQueue, RunsTasksFromOtherThreadsOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::vector<QThread*> runners;
    // order and runners are captured by reference but touched only by the tasks, which run on the
    // main thread, never by the worker itself.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 0; i < 100; ++i)
            postToMain([&order, &runners, i] {
                order.push_back(i);
                runners.push_back(QThread::currentThread());
            });
    }));
    worker->start();
    // Waiting for the worker ensures all 100 tasks are posted before the loop runs any of them.
    worker->wait();
    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 100; }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    for (QThread* runner : runners)
        EXPECT_EQ(runner, QCoreApplication::instance()->thread());
}

TEST(MainQueue, RunsDelayedTasksLaterNotAtOnce) {
    bool fromMain = false;
    bool fromWorker = false;
    // Neither task can run before 624 even with a tiny delay, because only the event loop runs
    // them and nothing spins it before then.
    runOnMainAfter(0.01, [&] { fromMain = true; });
    std::unique_ptr<QThread> worker(QThread::create([&] { runOnMainAfter(0.01, [&] { fromWorker = true; }); }));
    worker->start();
    worker->wait();
    EXPECT_FALSE(fromMain) << "the task waits for the event loop";
    EXPECT_TRUE(processEventsUntil([&] { return fromMain && fromWorker; }));
}

TEST(MainQueue, KeepsTheOrderOfDelays) {
    std::vector<int> order;
    // Posted first but with the longer delay, so it must run second. Tasks run in order of their
    // delays, not of posting.
    runOnMainAfter(0.05, [&] { order.push_back(2); });
    runOnMainAfter(0.0, [&] { order.push_back(1); });
    ASSERT_TRUE(processEventsUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace quintavo
