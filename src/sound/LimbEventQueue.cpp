#include "LimbEventQueue.h"

#include "platform/Console.h"

#include <QString>

namespace quintavo {

void LimbEventQueue::post(const PlaybackEvent& event) noexcept {
    ring.push(event);
    wake.ring();
}

void LimbEventQueue::setSink(Sink newSink) {
    sink = std::move(newSink);
}

void LimbEventQueue::watch() {
    wake.watch([this] { deliverPending(); });
}

void LimbEventQueue::deliverPending() {
    // Collect the wake-up first, also when called from inside a delivery
    // (a listener that spins the event loop): a readable eventfd left behind
    // would wake the loop again and again.
    wake.collect();
    // The delivery under way goes on popping until the ring is empty, so a
    // nested call leaves the events to it: handing out later events before
    // the one being handled has finished would break their order.
    if (delivering)
        return;
    delivering = true;
    PlaybackEvent event;
    while (ring.pop(&event)) {
        if (sink)
            sink(event);
    }
    delivering = false;
    if (const quint32 lost = ring.takeDroppedCount(); lost > 0)
        consoleLine(QStringLiteral("❌ Dropped %1 playback events: the main thread fell behind").arg(lost));
}

} // namespace quintavo
