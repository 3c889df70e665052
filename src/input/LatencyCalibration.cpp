/*
 * Builds the calibration's click file and pairs the clicks the engine reports with the drummer's
 * taps to measure input latency. clickFile writes a three-track Standard MIDI File: tempo, silent
 * markers and metronome clicks. clickHeard and tapped may come in either order, and each searches
 * the other side's list, so a tap can answer a click heard just before or just after it. clicks
 * and offsets grow together, one entry per heard click, and a tap is marked used once it answers a
 * click. latencyMs takes the median of the answered offsets once there are enough.
 */
#include "LatencyCalibration.h"

#include <algorithm>
#include <cmath>

namespace quintavo {

namespace {

// One click interval in nanoseconds: at 100 beats per minute, 60e9 / 100 = 600,000,000 (0.6 s), so
// a tap pairs with a click only within 300 ms of it.
constexpr qint64 intervalNanoseconds = 60'000'000'000 / LatencyCalibration::beatsPerMinute;

// Writes a MIDI variable-length quantity: seven bits per byte, most significant first, with the
// top bit set on every byte but the last, so 1920 becomes 0x8F 0x00 and 480 becomes 0x83 0x60.
void putVariableLength(QByteArray& out, quint32 value) {
    QByteArray bytes;
    bytes.prepend(static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.prepend(static_cast<char>((value & 0x7F) | 0x80));
    out.append(bytes);
}

// Writes the low `count` bytes of value, most significant first; 600,000 in three bytes is 0x09
// 0x27 0xC0.
void putBigEndian(QByteArray& out, quint32 value, int count) {
    for (int i = count - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Wraps events in an MTrk chunk and closes it with an end-of-track meta event; the chunk length
// counts those four closing bytes as well as the events.
QByteArray track(const QByteArray& events) {
    QByteArray chunk("MTrk");
    putBigEndian(chunk, static_cast<quint32>(events.size() + 4), 4);
    chunk.append(events);
    chunk.append("\x00\xFF\x2F\x00", 4);
    return chunk;
}

} // namespace

QByteArray LatencyCalibration::clickFile() {
    constexpr quint32 ticksPerQuarter = 480;
    QByteArray tempo;
    tempo.append("\x00\xFF\x51\x03", 4);
    // The tempo in microseconds per quarter: 60,000,000 / 100 = 600,000.
    putBigEndian(tempo, static_cast<quint32>(60'000'000 / beatsPerMinute), 3);

    // Metronome on channel 4 (program 4), the marker on channel 1 (program 1).
    QByteArray clicks("\x00\xC4\x04", 3);
    QByteArray markers("\x00\xC1\x01", 3);
    for (int click = 0; click < clickCount; ++click) {
        // The first click waits four quarters (1920 ticks); each later one waits 479, because the
        // previous click's release already took one tick, so clicks stay 480 ticks apart.
        const quint32 delta = click == 0 ? 4 * ticksPerQuarter : ticksPerQuarter - 1;
        putVariableLength(clicks, delta);
        clicks.append("\x94\x25\x64", 3);
        // Each note-on is released one tick later by a note-on of velocity zero.
        putVariableLength(clicks, 1);
        clicks.append("\x94\x25\x00", 3);
        putVariableLength(markers, delta);
        markers.append("\x91\x18\x01", 3);
        putVariableLength(markers, 1);
        markers.append("\x91\x18\x00", 3);
    }
    // A beat of silence after the last click leaves room for a late tap.
    putVariableLength(clicks, ticksPerQuarter);
    // The click track ends with a control change on the clicks' channel, after that silent beat.
    clicks.append("\xB4\x7B\x00", 3);

    // Header: six bytes of fields, format 1, three tracks and 480 ticks per quarter.
    QByteArray file("MThd", 4);
    putBigEndian(file, 6, 4);
    putBigEndian(file, 1, 2);
    putBigEndian(file, 3, 2);
    putBigEndian(file, ticksPerQuarter, 2);
    file.append(track(tempo));
    file.append(track(markers));
    file.append(track(clicks));
    return file;
}

void LatencyCalibration::clickHeard(qint64 nanoseconds) {
    clicks.push_back(nanoseconds);
    offsets.emplace_back();
    // A tap may have come a little before its click: the nearest one still free answers it.
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < taps.size(); ++i)
        if (!taps[i].used && (!nearest || std::abs(taps[i].nanoseconds - nanoseconds) <
                                              std::abs(taps[*nearest].nanoseconds - nanoseconds)))
            nearest = i;
    // Pairing only within half an interval; doubling the distance keeps the test in integers. Taps
    // that already answered an earlier click were skipped by the search.
    if (nearest && std::abs(taps[*nearest].nanoseconds - nanoseconds) * 2 < intervalNanoseconds) {
        taps[*nearest].used = true;
        offsets.back() = taps[*nearest].nanoseconds - nanoseconds;
    }
}

void LatencyCalibration::tapped(qint64 nanoseconds) {
    taps.push_back({nanoseconds, false});
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < clicks.size(); ++i)
        if (!nearest || std::abs(clicks[i] - nanoseconds) < std::abs(clicks[*nearest] - nanoseconds))
            nearest = i;
    // A tap searches every heard click, answered or not; if the nearest one already has an offset,
    // the tap stays unused so a click heard later can still claim it.
    if (nearest && std::abs(clicks[*nearest] - nanoseconds) * 2 < intervalNanoseconds && !offsets[*nearest]) {
        offsets[*nearest] = nanoseconds - clicks[*nearest];
        taps.back().used = true;
    }
}

int LatencyCalibration::answers() const {
    // Counts the clicks that have an offset, whichever side made the pair.
    return static_cast<int>(std::count_if(offsets.begin(), offsets.end(), [](const auto& o) { return o.has_value(); }));
}

std::optional<qint64> LatencyCalibration::latencyMs() const {
    std::vector<qint64> values;
    for (const std::optional<qint64>& offset : offsets)
        if (offset)
            values.push_back(*offset);
    // Fewer than fewestAnswers answered clicks give no result.
    if (static_cast<int>(values.size()) < fewestAnswers)
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // With an even count the two middle values are averaged: for eight offsets, values[3] and
    // values[4].
    const double median = values.size() % 2 == 1 ? static_cast<double>(values[middle])
                                                 : (static_cast<double>(values[middle - 1]) + values[middle]) / 2.0;
    // Nanoseconds become whole milliseconds, rounded half away from zero; a median of 31,600,000
    // ns gives 32.
    return static_cast<qint64>(std::llround(median / 1e6));
}

} // namespace quintavo
