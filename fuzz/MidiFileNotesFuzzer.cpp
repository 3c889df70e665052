// The reader of recorded performances (any program's Standard MIDI File,
// running status, system-exclusive events, SMPTE time), which `score` runs on
// whatever file it is given, on arbitrary bytes.
#include "input/MidiFileNotes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    const auto notes = quintavo::MidiFileNotes::read(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    if (notes && !notes->notes.empty()) {
        // Times beyond the last note follow the last tempo.
        (void)notes->nanosecondsAt(notes->notes.back().tick + 1);
        (void)notes->nanosecondsAt(notes->notes.back().tick * 2);
    }
    return 0;
}
