// The catalogue loader on arbitrary bytes, and for every catalogue it
// accepts, the MIDI files the lesson and fills screens would build from its
// patterns, read back by the length reader the player relies on.
#include "catalogue/CatalogueLoader.h"
#include "sound/MidiFileLength.h"
#include "sound/MidiGenerator.h"

#include <cstddef>
#include <cstdint>
#include <variant>

using namespace quintavo;

namespace {

// Enough patterns and fills to reach the generator's branches without
// spending the run on 30-minute files.
constexpr int patternsPerInput = 3;
constexpr qint64 fastestTempo = 300;

// Lane bytes come straight from the list, so a file may well be malformed;
// reading it must still be safe.
void readBack(const QByteArray& file) {
    (void)MidiFileLength::read(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto parsed = parseCatalogue(bytes, {{QStringLiteral("01A"), QStringLiteral("02B")}});
    const DataStore* store = std::get_if<DataStore>(&parsed);
    if (store == nullptr)
        return 0;
    int generated = 0;
    for (const Genre& genre : store->genres) {
        for (const SubGenre& subGenre : genre.subGenres) {
            (void)subGenre.name();
            for (const Pattern& pattern : subGenre.patterns) {
                if (generated++ == patternsPerInput)
                    return 0;
                (void)pattern.fullName();
                (void)pattern.secondaryName();
                (void)store->patternNamed(pattern.name());
                const qint64 beats = pattern.beatsPerBar();
                readBack(MidiGenerator::generate(pattern.midi, true, beats, fastestTempo, std::nullopt, 0));
                if (pattern.fills && !pattern.fills->isEmpty())
                    readBack(MidiGenerator::generate(pattern.midi, true, beats, fastestTempo,
                                                            pattern.fills->first(), 0));
            }
        }
    }
    return 0;
}
