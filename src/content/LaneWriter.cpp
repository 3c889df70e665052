/*
 * Turns a limb's strokes or a bass line into a lane of MIDI track events. Each builder gathers
 * note-ons and derives a release for every one of them. It then adds a closing event on the
 * boundary when no event already falls there, and hands the list to encode. encode sorts the
 * events by tick and writes each with a delta time and a full status byte. Releases are written as
 * note-ons at velocity 0, and laneText renders the bytes as spaced upper-case hex pairs.
 */
#include "LaneWriter.h"

#include "BassText.h"
#include "ContentRules.h"
#include "Instrument.h"

#include <algorithm>
#include <map>

namespace quintavo {

namespace {

// The enumerator order is encode's tie-break: at one tick a program change comes before a release,
// and a release before a note-on, so a note struck again on the tick it ends is closed before it
// restarts.
enum class Kind { programChange, release, noteOn };

struct TimedEvent {
    int tick = 0;
    Kind kind = Kind::noteOn;
    int data1 = 0;
    int data2 = 0;
};

// For example, 200 puts 0x48 into reversed, then 200 >> 7 = 1 adds 0x81, and the reversal writes
// 81 48; a delta of 0 writes the single byte 00.
void appendDelta(QByteArray& bytes, int delta) {
    // Variable-length quantity: seven bits per byte, most significant first,
    // the high bit set on every byte but the last.
    QByteArray reversed;
    reversed.append(static_cast<char>(delta & 0x7F));
    delta >>= 7;
    while (delta > 0) {
        reversed.append(static_cast<char>((delta & 0x7F) | 0x80));
        delta >>= 7;
    }
    std::reverse(reversed.begin(), reversed.end());
    bytes.append(reversed);
}

// The list is taken by value, so sorting leaves the caller's events alone; the channel is ORed
// into the status byte's low bits, with a program change carrying one data byte and a note-on two.
QByteArray encode(QList<TimedEvent> events, int channel) {
    // The full key makes the order independent of how the events were gathered; only exact
    // duplicates keep their insertion order.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.kind != b.kind)
            return static_cast<int>(a.kind) < static_cast<int>(b.kind);
        return a.data1 < b.data1;
    });
    QByteArray bytes;
    int previousTick = 0;
    for (const TimedEvent& event : events) {
        appendDelta(bytes, event.tick - previousTick);
        previousTick = event.tick;
        if (event.kind == Kind::programChange) {
            bytes.append(static_cast<char>(0xC0 | channel));
            bytes.append(static_cast<char>(event.data1));
            continue;
        }
        bytes.append(static_cast<char>(0x90 | channel));
        bytes.append(static_cast<char>(event.data1));
        bytes.append(static_cast<char>(event.kind == Kind::release ? 0 : event.data2));
    }
    return bytes;
}

// A harmless velocity-0 note-on that closes a lane on its boundary when its
// last release comes earlier: a note of the limb's own table, so even a
// strict reader of the lane sees nothing foreign.
int boundaryNote(Limb limb) {
    switch (limb) {
    case Limb::leftHand:
        return 38;
    case Limb::leftFoot:
        return barMarkerNote;
    case Limb::rightFoot:
        return 36;
    case Limb::rightHand:
        return 42;
    }
    return 0;
}

// An event of any kind already on the boundary tick ends the lane there, so nothing is added.
void closeOnBoundary(QList<TimedEvent>& events, int boundaryTick, int note) {
    const bool reachesBoundary =
        std::any_of(events.begin(), events.end(),
                    [boundaryTick](const TimedEvent& event) { return event.tick == boundaryTick; });
    if (!reachesBoundary)
        events.append(TimedEvent{boundaryTick, Kind::release, note, 0});
}

} // namespace

QByteArray limbLaneBytes(Limb limb, const QList<StrokeEvent>& events, int passTicks) {
    QList<TimedEvent> notesOn;
    // The bar marker sits at tick 0 of every left-foot pass, ahead of the limb's own strokes.
    if (limb == Limb::leftFoot)
        notesOn.append(TimedEvent{0, Kind::noteOn, barMarkerNote, barMarkerVelocity});
    for (const StrokeEvent& event : events) {
        if (event.limb == limb)
            notesOn.append(TimedEvent{event.tick, Kind::noteOn, event.note, event.velocity});
    }

    // Each note is released after releaseTicks, or when the same note comes
    // again sooner, and always by the end of the pass.
    std::map<int, QList<int>> ticksByNote;
    for (const TimedEvent& event : notesOn)
        ticksByNote[event.data1].append(event.tick);
    QList<TimedEvent> lane = notesOn;
    for (auto& [note, ticks] : ticksByNote) {
        std::sort(ticks.begin(), ticks.end());
        for (qsizetype index = 0; index < ticks.size(); ++index) {
            // For example, with passTicks 96 and the same note at ticks 0 and 48, the first
            // release is the smallest of releaseTicks, 96 and 48, and the last is clamped to 96.
            int release = std::min(ticks[index] + contentRules::releaseTicks, passTicks);
            if (index + 1 < ticks.size())
                release = std::min(release, ticks[index + 1]);
            lane.append(TimedEvent{release, Kind::release, note, 0});
        }
    }
    if (limb == Limb::rightHand)
        lane.append(TimedEvent{0, Kind::programChange, limbChannel(limb), 0});
    closeOnBoundary(lane, passTicks, boundaryNote(limb));
    return encode(lane, limbChannel(limb));
}

// Notes are laid end to end from tick 0; a note without a pitch is a rest that only moves the tick
// on, and each release is clamped to loopTicks.
QByteArray bassLaneBytes(const QList<BassNote>& notes, int loopTicks) {
    QList<TimedEvent> lane;
    int tick = 0;
    int lastPitch = lowestBassPitch;
    for (const BassNote& note : notes) {
        if (note.pitch) {
            lane.append(TimedEvent{tick, Kind::noteOn, *note.pitch, bassVelocity});
            lane.append(TimedEvent{std::min(tick + note.ticks, loopTicks), Kind::release, *note.pitch, 0});
            lastPitch = *note.pitch;
        }
        tick += note.ticks;
    }
    // The closing release uses the last pitch sounded, or lowestBassPitch when none was.
    closeOnBoundary(lane, loopTicks, lastPitch);
    return encode(lane, bassChannel);
}

QString laneText(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size() * 3);
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        if (index > 0)
            text += QLatin1Char(' ');
        text += QStringLiteral("%1")
                    .arg(static_cast<unsigned char>(bytes[index]), 2, 16, QLatin1Char('0'))
                    .toUpper();
    }
    return text;
}

QString bassLaneText(int bars, const QByteArray& bytes) {
    // The bar count is zero-padded to two digits, so 2 gives "02 " in front of the hex.
    return QStringLiteral("%1 ").arg(bars, 2, 10, QLatin1Char('0')) + laneText(bytes);
}

} // namespace quintavo
