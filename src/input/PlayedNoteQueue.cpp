#include "PlayedNoteQueue.h"

namespace quintavo {

void PlayedNoteQueue::post(const PlayedNote& note) noexcept {
    ring.push(note);
    wake.ring();
}

void PlayedNoteQueue::setSink(Sink newSink) {
    sink = std::move(newSink);
}

void PlayedNoteQueue::watch() {
    wake.watch([this] { deliverPending(); });
}

void PlayedNoteQueue::deliverPending() {
    wake.collect();
    // A sink that spins the event loop must not hand out later notes before
    // the one it is handling: the delivery under way drains the ring.
    if (delivering)
        return;
    delivering = true;
    PlayedNote note;
    while (ring.pop(&note)) {
        if (sink)
            sink(note);
    }
    delivering = false;
}

} // namespace quintavo
