#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>

namespace quintavo {

// A note-on from the kit, stamped on the steady clock as it arrived.
struct PlayedNote {
    quint8 note = 0;
    quint8 velocity = 0;
    qint64 stampNanoseconds = 0;
};

// Carries notes from the MIDI input's thread to the main thread: a fixed
// single-producer/single-consumer ring and an eventfd the main event loop
// watches. Posting is a ring push and, once per batch, a write(2) of eight
// bytes: no lock, no allocation, never a wait. A full ring drops the note
// and counts it (a main thread that stalls for a thousand strokes has lost
// them anyway).
class PlayedNoteQueue {
public:
    static constexpr std::size_t capacity = 1024;
    static_assert((capacity & (capacity - 1)) == 0, "indexes wrap by masking");
    using Sink = std::function<void(const PlayedNote&)>;

    PlayedNoteQueue();
    ~PlayedNoteQueue();
    PlayedNoteQueue(const PlayedNoteQueue&) = delete;
    PlayedNoteQueue& operator=(const PlayedNoteQueue&) = delete;

    // Input thread.
    void post(const PlayedNote& note) noexcept;

    // Main thread: where notes go, and from when the event loop delivers them.
    void setSink(Sink sink);
    void watch();
    // Main thread: hands every queued note to the sink now.
    void deliverPending();
    // Main thread: notes dropped since the last call.
    quint32 takeDroppedCount() noexcept { return dropped.exchange(0, std::memory_order_relaxed); }

private:
    alignas(64) std::atomic<std::size_t> head{0};
    alignas(64) std::atomic<std::size_t> tail{0};
    alignas(64) std::atomic<quint32> dropped{0};
    std::atomic<bool> wakePending{false};
    std::array<PlayedNote, capacity> entries{};
    int wakeDescriptor = -1;
    QPointer<QSocketNotifier> notifier;
    Sink sink;
    bool delivering = false;
};

} // namespace quintavo
