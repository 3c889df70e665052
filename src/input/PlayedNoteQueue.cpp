/*
 * Moves kit notes from the MIDI input's thread to the main thread. The input thread filters raw
 * messages in postNoteOn, pushes them onto the ring and rings the wake. Once watch has been
 * called, the wake runs deliverPending on the main thread, which drains the ring into the sink.
 */
#include "PlayedNoteQueue.h"

#include <chrono>

namespace quintavo {

namespace {

constexpr quint8 hiHatPedalController = 4;

} // namespace

qint64 PlayedNoteQueue::steadyNanoseconds() noexcept {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PlayedNoteQueue::postNoteOn(const unsigned char* message, std::size_t size, qint64 stampNanoseconds) noexcept {
    if (message == nullptr || size < 3)
        return;
    const unsigned char status = message[0];
    const unsigned char velocity = message[2];
    // Controller 4 on any channel is taken as the pedal; its value travels in velocity, with pedal
    // set.
    if ((status & 0xF0) == 0xB0 && message[1] == hiHatPedalController) {
        post({hiHatPedalController, static_cast<quint8>(message[2] & 0x7F), stampNanoseconds, true});
        return;
    }
    // The status's low nibble, the channel, is ignored and not carried, so every channel's note-on
    // counts.
    if ((status & 0xF0) != 0x90 || velocity == 0)
        return;
    post({static_cast<quint8>(message[1] & 0x7F), static_cast<quint8>(velocity & 0x7F), stampNanoseconds, false});
}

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
    // The wake is collected before the ring is drained, so a note pushed during the drain wakes a
    // later call.
    wake.collect();
    // A sink that spins the event loop must not hand out later notes before
    // the one it is handling: the delivery under way drains the ring.
    if (delivering)
        return;
    delivering = true;
    PlayedNote note;
    while (ring.pop(&note)) {
        // Without a sink, notes are still popped and so discarded.
        if (sink)
            sink(note);
    }
    delivering = false;
}

} // namespace quintavo
