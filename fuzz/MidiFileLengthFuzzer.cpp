// The MIDI file-length reader, which the player and the renderer run on
// every file they are given, on arbitrary bytes.
#include "sound/MidiFileLength.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    const auto length = quintavo::MidiFileLength::read(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    if (length)
        (void)length->milliseconds(length->longestTrackTicks, length->microsecondsPerQuarter);
    return 0;
}
