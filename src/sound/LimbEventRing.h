#pragma once

#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstddef>

namespace quintavo {

// What the playback callback hands to the main thread: a note-on the
// listener should see, or a note-on on a channel the program never writes,
// which the main thread reports (printing from the audio thread could block).
struct PlaybackEvent {
    enum class Kind : quint8 { limbNote, otherChannel };

    Kind kind = Kind::limbNote;
    quint8 channel = 0;
    quint8 key = 0;
    quint8 velocity = 0;
    // Which start of playback posted it, so that hits still queued when
    // playback stops are not shown during the next one.
    quint8 playback = 0;
    // Where the note lies in the output stream: frames the synthesizer had
    // rendered when it reached the note, and the steady clock (nanoseconds)
    // at that moment. The main thread shows a hit when it is heard, not when
    // it was rendered.
    quint64 frame = 0;
    qint64 renderedNanoseconds = 0;

    bool operator==(const PlaybackEvent&) const = default;
};

// A fixed-size single-producer/single-consumer ring of playback events: the
// audio thread pushes, the main thread pops, in order. Neither side blocks,
// locks or allocates. When the main thread falls so far behind that the ring
// is full, new events are dropped and counted rather than waited for: the
// audio thread must never stall.
class LimbEventRing {
public:
    // About a minute of the densest lanes; a main thread that stalls for
    // longer has bigger problems than a missed kit flash.
    static constexpr std::size_t capacity = 4096;
    static_assert((capacity & (capacity - 1)) == 0, "indexes wrap by masking");

    // Producer side. False when the ring was full and the event was dropped.
    bool push(const PlaybackEvent& event) noexcept {
        const std::size_t write = tail.load(std::memory_order_relaxed);
        if (write - head.load(std::memory_order_acquire) == capacity) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        entries[write & (capacity - 1)] = event;
        // Sequentially consistent so that the wake-up protocol of
        // LimbEventQueue can rely on one total order with its pending flag.
        tail.store(write + 1, std::memory_order_seq_cst);
        return true;
    }

    // Consumer side. False when the ring is empty.
    bool pop(PlaybackEvent* event) noexcept {
        const std::size_t read = head.load(std::memory_order_relaxed);
        if (read == tail.load(std::memory_order_seq_cst))
            return false;
        *event = entries[read & (capacity - 1)];
        head.store(read + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: events dropped since the last call.
    quint32 takeDroppedCount() noexcept { return dropped.exchange(0, std::memory_order_relaxed); }

private:
    // The indexes only grow; their difference is the fill level. Each sits
    // on its own cache line so the two threads do not fight over one.
    alignas(64) std::atomic<std::size_t> head{0};
    alignas(64) std::atomic<std::size_t> tail{0};
    alignas(64) std::atomic<quint32> dropped{0};
    std::array<PlaybackEvent, capacity> entries{};
};

} // namespace quintavo
