// The importers of a user's grooves on arbitrary bytes: a Standard MIDI File
// (any drum track), a .drums text file, and a pasted share string. Whatever
// they accept must also compile or be refused in words.
#include "grooves/GroovePattern.h"
#include "grooves/GrooveShareString.h"
#include "grooves/GrooveText.h"
#include "grooves/MidiGrooveImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quintavo;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MidiGrooveOptions options;
    options.name = QStringLiteral("Fuzz");
    if (const auto imported = importMidiGroove(bytes, options))
        (void)groovePattern(imported->groove);
    if (size <= static_cast<size_t>(maximumGrooveFileBytes)) {
        const QString text = QString::fromUtf8(bytes);
        if (const auto read = readGrooveDrums(QStringLiteral("fuzz.drums"), text))
            (void)groovePattern(read->groove);
        (void)readGrooveShareString(text);
    }
    return 0;
}
