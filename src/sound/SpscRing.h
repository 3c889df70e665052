#pragma once

#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstddef>

namespace quintavo {

// A fixed-size single-producer/single-consumer ring: a real-time thread (the
// audio callback, the MIDI input) pushes, the main thread pops, in order.
// Neither side blocks, locks or allocates. When the main thread falls so far
// behind that the ring is full, new entries are dropped and counted rather
// than waited for: the producing thread must never stall.
template <typename T, std::size_t Capacity>
class SpscRing {
public:
    static constexpr std::size_t capacity = Capacity;
    static_assert((capacity & (capacity - 1)) == 0, "indexes wrap by masking");

    // Producer side. False when the ring was full and the entry was dropped.
    bool push(const T& entry) noexcept {
        const std::size_t write = tail.load(std::memory_order_relaxed);
        if (write - head.load(std::memory_order_acquire) == capacity) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        entries[write & (capacity - 1)] = entry;
        // Sequentially consistent so that the wake-up protocol of
        // MainThreadWake can rely on one total order with its pending flag.
        tail.store(write + 1, std::memory_order_seq_cst);
        return true;
    }

    // Consumer side. False when the ring is empty.
    bool pop(T* entry) noexcept {
        const std::size_t read = head.load(std::memory_order_relaxed);
        if (read == tail.load(std::memory_order_seq_cst))
            return false;
        *entry = entries[read & (capacity - 1)];
        head.store(read + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: entries dropped since the last call.
    quint32 takeDroppedCount() noexcept { return dropped.exchange(0, std::memory_order_relaxed); }

private:
    // The indexes only grow; their difference is the fill level. Each sits
    // on its own cache line so the two threads do not fight over one.
    alignas(64) std::atomic<std::size_t> head{0};
    alignas(64) std::atomic<std::size_t> tail{0};
    alignas(64) std::atomic<quint32> dropped{0};
    std::array<T, capacity> entries{};
};

} // namespace quintavo
