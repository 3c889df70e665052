/*
 * Tests a fixed-capacity ring of playback events and the queue that carries events from another
 * thread to a sink on the main thread. The ring tests push and pop directly, in one thread or with
 * a producer thread pushing while the test thread pops, and check order, content and the dropped
 * count. The queue tests set a sink and post events, which then arrive either through the Qt event
 * loop after watch() or at once through deliverPending().
 */
#include "sound/LimbEventQueue.h"

#include "SoundTestSupport.h"
#include "sound/LimbEventRing.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace quintavo {
namespace {

// Consecutive numbers spread over the event's fields, so order and content
// are both checked.
PlaybackEvent numbered(std::size_t n) {
    // Bits 0–3, 4–10 and 11–17 of n land in the three fields, so n = 291 gives 3, 18, 0; every n
    // below 262'144 gives a distinct event, which covers the 200'000 of the two-thread test.
    return {PlaybackEvent::Kind::limbNote, static_cast<quint8>(n & 0x0F),
            static_cast<quint8>((n >> 4) & 0x7F), static_cast<quint8>((n >> 11) & 0x7F)};
}

TEST(LimbEventRing, KeepsOrderAcrossManyWrapArounds) {
    auto ring = std::make_unique<LimbEventRing>();
    std::size_t written = 0;
    std::size_t read = 0;
    // Uneven batches so that the indexes wrap at every possible offset.
    for (std::size_t batch = 1; read < 5 * LimbEventRing::capacity; batch = batch % 97 + 13) {
        for (std::size_t i = 0; i < batch; ++i)
            ASSERT_TRUE(ring->push(numbered(written++)));
        PlaybackEvent event;
        while (ring->pop(&event))
            ASSERT_EQ(event, numbered(read++));
    }
    EXPECT_EQ(ring->takeDroppedCount(), 0u);
}

TEST(LimbEventRing, FullRingDropsAndCountsInsteadOfWaiting) {
    auto ring = std::make_unique<LimbEventRing>();
    for (std::size_t i = 0; i < LimbEventRing::capacity; ++i)
        ASSERT_TRUE(ring->push(numbered(i)));
    EXPECT_FALSE(ring->push(numbered(99)));
    EXPECT_FALSE(ring->push(numbered(99)));
    // Each refused push counts once, and taking the count clears it.
    EXPECT_EQ(ring->takeDroppedCount(), 2u);
    EXPECT_EQ(ring->takeDroppedCount(), 0u);
    PlaybackEvent event;
    ASSERT_TRUE(ring->pop(&event));
    EXPECT_EQ(event, numbered(0));
    // One pop frees one slot, so the full ring accepts again.
    EXPECT_TRUE(ring->push(numbered(LimbEventRing::capacity)));
}

TEST(LimbEventRing, CarriesEverythingInOrderBetweenTwoThreads) {
    auto ring = std::make_unique<LimbEventRing>();
    constexpr std::size_t count = 200'000;
    // Neither side blocks: each yields and retries when the ring is full or empty.
    std::thread producer([&] {
        for (std::size_t n = 0; n < count;) {
            if (ring->push(numbered(n)))
                ++n;
            else
                std::this_thread::yield();
        }
    });
    std::size_t next = 0;
    PlaybackEvent event;
    while (next < count) {
        if (ring->pop(&event)) {
            ASSERT_EQ(event, numbered(next)) << "at " << next;
            ++next;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
}

// Events posted on another thread reach the sink on the main thread, in
// order, woken by the event loop alone (no polling on our side).
TEST(LimbEventQueue, WakesTheMainThreadAndDeliversInOrder) {
    LimbEventQueue queue;
    std::vector<PlaybackEvent> received;
    bool offMainThread = false;
    queue.setSink([&](const PlaybackEvent& event) {
        // Or-ing keeps one off-thread call remembered across later ones.
        offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        received.push_back(event);
    });
    queue.watch();
    constexpr std::size_t count = 3000;
    std::thread audio([&] {
        for (std::size_t n = 0; n < count; ++n) {
            queue.post(numbered(n));
            // Bursts and gaps, as a player delivers them per audio block.
            if (n % 50 == 49)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    const bool arrived = test::processEventsUntil([&] { return received.size() == count; }, 10'000);
    // Joined before the ASSERT, so an early return never destroys a joinable std::thread, which
    // would call std::terminate.
    audio.join();
    ASSERT_TRUE(arrived) << received.size() << " of " << count;
    EXPECT_FALSE(offMainThread);
    for (std::size_t n = 0; n < count; ++n)
        ASSERT_EQ(received[n], numbered(n)) << "at " << n;
}

TEST(LimbEventQueue, DeliversOnRequestWithoutAnEventLoop) {
    LimbEventQueue queue;
    std::vector<PlaybackEvent> received;
    queue.setSink([&](const PlaybackEvent& event) { received.push_back(event); });
    queue.post(numbered(1));
    queue.post(numbered(2));
    // With no watch() and no event loop, this call alone hands both posted events to the sink, in
    // order.
    queue.deliverPending();
    EXPECT_EQ(received, (std::vector<PlaybackEvent>{numbered(1), numbered(2)}));
}

} // namespace
} // namespace quintavo
