/*
 * Parses a SoundFont 2 file held in memory into a SoundFont, and throws SoundFontError with a byte
 * offset when the layout is broken. parseSoundFont checks the RIFF header. readChunks and
 * readLists split the form into its typed LIST chunks. readInfo then takes the version and texts,
 * and readPresetsAndInstruments decodes the pdta tables. Each pdta table is a Table view of
 * fixed-size records ending in a terminal record, and readZones walks the header, bag, generator
 * and modulator tables together, checking every index before using it. All multi-byte fields are
 * read little-endian straight from `bytes`, which must stay alive while any Table points into it.
 */
#include "SoundFontParser.h"

#include <cstring>
#include <map>

namespace quintavo {

namespace {

// A chunk found by readChunks; `size` is the data length from its header, without the pad byte.
struct Chunk {
    std::string id;
    qsizetype offset = 0; // of the chunk's data, from the start of the file
    qsizetype size = 0;
};

// Prefixes every structural error with the offset where it was found, as in "at byte 20: ...".
[[noreturn]] void fail(qsizetype offset, const std::string& message) {
    throw SoundFontError("at byte " + std::to_string(offset) + ": " + message);
}

// Little-endian: bytes 0x34 0x12 give 0x1234. Each byte passes through quint8 first, so a char
// above 0x7F is not sign-extended.
quint16 readU16(const char* data) {
    return static_cast<quint16>(static_cast<quint8>(data[0]) | static_cast<quint8>(data[1]) << 8);
}

// Low half first, so bytes 78 56 34 12 give 0x12345678.
quint32 readU32(const char* data) {
    return static_cast<quint32>(readU16(data)) | static_cast<quint32>(readU16(data + 2)) << 16;
}

// A fixed-width name field ends at its first zero byte or, when it holds none, after all `length`
// bytes.
std::string readName(const char* data, std::size_t length) {
    std::size_t used = 0;
    while (used < length && data[used] != '\0')
        ++used;
    return std::string(data, used);
}

// The chunks laid out one after another from `begin` to `end`; each is padded
// to an even length as RIFF requires.
std::vector<Chunk> readChunks(QByteArrayView bytes, qsizetype begin, qsizetype end) {
    std::vector<Chunk> chunks;
    qsizetype position = begin;
    while (position < end) {
        // Eight bytes are needed for the id and the size; a shorter tail is an error rather than
        // being skipped.
        if (end - position < 8)
            fail(position, "chunk header cut short");
        Chunk chunk;
        chunk.id = std::string(bytes.data() + position, 4);
        chunk.size = static_cast<qsizetype>(readU32(bytes.data() + position + 4));
        chunk.offset = position + 8;
        // A chunk must fit inside its parent's range. Its pad byte is not required, so an
        // odd-sized final chunk may end exactly at `end`.
        if (chunk.size > end - chunk.offset)
            fail(position, "chunk '" + chunk.id + "' runs past the end of its list");
        chunks.push_back(chunk);
        // Example: a 5-byte chunk whose header is at 12 has its data at 20..24, and the next
        // header is at 20 + 5 + 1 = 26.
        position = chunk.offset + chunk.size + (chunk.size & 1);
    }
    return chunks;
}

// The LIST chunks of the form, by their list type ("INFO", "sdta", "pdta").
std::map<std::string, std::vector<Chunk>> readLists(QByteArrayView bytes, qsizetype formEnd) {
    std::map<std::string, std::vector<Chunk>> lists;
    // Top-level chunks start at byte 12, after "RIFF", the size and the "sfbk" form type; chunks
    // there that are not LIST are ignored.
    for (const Chunk& chunk : readChunks(bytes, 12, formEnd)) {
        if (chunk.id != "LIST")
            continue;
        if (chunk.size < 4)
            fail(chunk.offset, "LIST chunk without a list type");
        const std::string type(bytes.data() + chunk.offset, 4);
        // The sub-chunks start after the 4-byte list type. A later LIST of the same type replaces
        // an earlier one.
        lists[type] = readChunks(bytes, chunk.offset + 4, chunk.offset + chunk.size);
    }
    return lists;
}

// Returns the first chunk with the id, or null; each caller decides whether absence is an error.
const Chunk* findChunk(const std::vector<Chunk>& chunks, const char* id) {
    for (const Chunk& chunk : chunks) {
        if (chunk.id == id)
            return &chunk;
    }
    return nullptr;
}

// A pdta table: records of a fixed size, the last one being the terminal record.
struct Table {
    // `data` points into the parsed bytes, and `offset` is the same place as a file offset, used
    // only in error messages.
    const char* data = nullptr;
    qsizetype offset = 0;
    // Includes the terminal record, so the real entries are 0..count-2.
    qsizetype count = 0;
    qsizetype recordSize = 0;

    const char* record(qsizetype index) const { return data + index * recordSize; }
    qsizetype recordOffset(qsizetype index) const { return offset + index * recordSize; }
};

// An empty chunk is rejected, so every table has at least its terminal record and count - 1 is
// never negative.
Table readTable(QByteArrayView bytes, const std::vector<Chunk>& pdta, const char* id, qsizetype recordSize) {
    const Chunk* chunk = findChunk(pdta, id);
    if (chunk == nullptr)
        throw SoundFontError(std::string("the pdta list has no '") + id + "' chunk");
    if (chunk->size % recordSize != 0 || chunk->size == 0)
        fail(chunk->offset, std::string("'") + id + "' chunk size " + std::to_string(chunk->size) +
                                " is not a whole number of " + std::to_string(recordSize) + "-byte records");
    return Table{bytes.data() + chunk->offset, chunk->offset, chunk->size / recordSize, recordSize};
}

// The index stored at `fieldOffset` of record `index`, checked to lie between
// the previous record's index and `limit`, so that every range is well formed.
qsizetype indexAt(const Table& table, qsizetype index, qsizetype fieldOffset, qsizetype limit,
                  const char* what) {
    const qsizetype value = readU16(table.record(index) + fieldOffset);
    // `limit` is the last record of the target table. Pointing at the terminal record is allowed,
    // and that is how the final range is closed.
    if (value > limit)
        fail(table.recordOffset(index),
             std::string(what) + " index " + std::to_string(value) + " is out of range");
    // Equal neighbours pass and give an empty range.
    if (index > 0 && value < static_cast<qsizetype>(readU16(table.record(index - 1) + fieldOffset)))
        fail(table.recordOffset(index), std::string(what) + " indexes run backwards");
    return value;
}

// Zones for the header records of `headers` (phdr or inst), whose bag index
// sits at `bagFieldOffset`; bags point into the generator and modulator tables.
std::vector<std::vector<Zone>> readZones(const Table& headers, qsizetype bagFieldOffset, const Table& bags,
                                         const Table& generators, const Table& modulators) {
    // Indexes may reach the terminal record of each target table but go no further, so record(g)
    // for any g below an end index stays inside its table.
    const qsizetype bagLimit = bags.count - 1;
    const qsizetype generatorLimit = generators.count - 1;
    const qsizetype modulatorLimit = modulators.count - 1;
    // Every bag, the terminal one included, is checked up front, so the loops below can read bag +
    // 1 and the generator and modulator records without further checks.
    for (qsizetype bag = 0; bag < bags.count; ++bag) {
        indexAt(bags, bag, 0, generatorLimit, "generator");
        indexAt(bags, bag, 2, modulatorLimit, "modulator");
    }
    std::vector<std::vector<Zone>> zonesPerHeader;
    // The terminal header is neither a preset nor an instrument; it only supplies the end bag of
    // the header before it. Example: bag indexes 0, 2, 2, 5 give three headers with 2, 0 and 3
    // zones.
    for (qsizetype header = 0; header + 1 < headers.count; ++header) {
        const qsizetype firstBag = indexAt(headers, header, bagFieldOffset, bagLimit, "bag");
        const qsizetype endBag = indexAt(headers, header + 1, bagFieldOffset, bagLimit, "bag");
        std::vector<Zone> zones;
        // bag + 1 is at most endBag, which the checks above keep within the bag table.
        for (qsizetype bag = firstBag; bag < endBag; ++bag) {
            Zone zone;
            const qsizetype firstGenerator = readU16(bags.record(bag));
            const qsizetype endGenerator = readU16(bags.record(bag + 1));
            for (qsizetype g = firstGenerator; g < endGenerator; ++g) {
                const char* record = generators.record(g);
                // Generator records are 4 bytes: a type, then a 16-bit amount reinterpreted as
                // signed.
                zone.generators.push_back({readU16(record), static_cast<qint16>(readU16(record + 2))});
            }
            const qsizetype firstModulator = readU16(bags.record(bag) + 2);
            const qsizetype endModulator = readU16(bags.record(bag + 1) + 2);
            for (qsizetype m = firstModulator; m < endModulator; ++m) {
                const char* record = modulators.record(m);
                // Modulator records are 10 bytes; only the amount at offset 4 is signed.
                zone.modulators.push_back({readU16(record), readU16(record + 2),
                                           static_cast<qint16>(readU16(record + 4)), readU16(record + 6),
                                           readU16(record + 8)});
            }
            zones.push_back(std::move(zone));
        }
        zonesPerHeader.push_back(std::move(zones));
    }
    return zonesPerHeader;
}

void readInfo(QByteArrayView bytes, const std::vector<Chunk>& info, SoundFont& font) {
    const Chunk* version = findChunk(info, "ifil");
    // ifil is required and must hold exactly two 16-bit numbers.
    if (version == nullptr || version->size != 4)
        throw SoundFontError("the INFO list has no 4-byte 'ifil' version chunk");
    font.versionMajor = readU16(bytes.data() + version->offset);
    font.versionMinor = readU16(bytes.data() + version->offset + 2);
    if (font.versionMajor != 2)
        fail(version->offset, "SoundFont version " + std::to_string(font.versionMajor) + " is not 2");
    for (const Chunk& chunk : info) {
        // ifil and iver are left out of the texts, and ifil is kept as the version numbers
        // instead. Every other INFO chunk is kept in file order.
        if (chunk.id != "ifil" && chunk.id != "iver")
            font.info.push_back(
                {chunk.id, readName(bytes.data() + chunk.offset, static_cast<std::size_t>(chunk.size))});
    }
}

void readPresetsAndInstruments(QByteArrayView bytes, const std::vector<Chunk>& pdta, SoundFont& font) {
    // A missing or misaligned table stops the parse before any record is decoded.
    const Table phdr = readTable(bytes, pdta, "phdr", 38);
    const Table pbag = readTable(bytes, pdta, "pbag", 4);
    const Table pmod = readTable(bytes, pdta, "pmod", 10);
    const Table pgen = readTable(bytes, pdta, "pgen", 4);
    const Table inst = readTable(bytes, pdta, "inst", 22);
    const Table ibag = readTable(bytes, pdta, "ibag", 4);
    const Table imod = readTable(bytes, pdta, "imod", 10);
    const Table igen = readTable(bytes, pdta, "igen", 4);
    const Table shdr = readTable(bytes, pdta, "shdr", 46);

    // phdr records are 38 bytes: the name at 0..19, program at 20, bank at 22, bag index at 24,
    // then library, genre and morphology as 32-bit values at 26, 30 and 34.
    std::vector<std::vector<Zone>> presetZones = readZones(phdr, 24, pbag, pgen, pmod);
    for (qsizetype i = 0; i + 1 < phdr.count; ++i) {
        const char* record = phdr.record(i);
        Preset preset;
        preset.name = readName(record, 20);
        preset.program = readU16(record + 20);
        preset.bank = readU16(record + 22);
        preset.library = readU32(record + 26);
        preset.genre = readU32(record + 30);
        preset.morphology = readU32(record + 34);
        // readZones returned one entry per non-terminal header, which matches this loop's range.
        preset.zones = std::move(presetZones[static_cast<std::size_t>(i)]);
        font.presets.push_back(std::move(preset));
    }

    // inst records are 22 bytes: a 20-byte name followed by the bag index at 20.
    std::vector<std::vector<Zone>> instrumentZones = readZones(inst, 20, ibag, igen, imod);
    for (qsizetype i = 0; i + 1 < inst.count; ++i) {
        Instrument instrument;
        instrument.name = readName(inst.record(i), 20);
        instrument.zones = std::move(instrumentZones[static_cast<std::size_t>(i)]);
        font.instruments.push_back(std::move(instrument));
    }

    // shdr records are 46 bytes; the terminal record is skipped here, as in the loops above.
    for (qsizetype i = 0; i + 1 < shdr.count; ++i) {
        const char* record = shdr.record(i);
        SampleHeader sample;
        sample.name = readName(record, 20);
        sample.start = readU32(record + 20);
        sample.end = readU32(record + 24);
        sample.loopStart = readU32(record + 28);
        sample.loopEnd = readU32(record + 32);
        sample.sampleRate = readU32(record + 36);
        sample.originalPitch = static_cast<quint8>(record[40]);
        // Pitch correction is the only signed byte in the record.
        sample.pitchCorrection = static_cast<qint8>(record[41]);
        sample.link = readU16(record + 42);
        sample.type = readU16(record + 44);
        font.samples.push_back(std::move(sample));
    }
}

} // namespace

SoundFont parseSoundFont(QByteArrayView bytes) {
    // Twelve bytes cover "RIFF", the form size and the form type.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        throw SoundFontError("not a RIFF file");
    if (std::memcmp(bytes.data() + 8, "sfbk", 4) != 0)
        throw SoundFontError("RIFF form is '" + std::string(bytes.data() + 8, 4) + "', not 'sfbk'");
    const qsizetype formSize = static_cast<qsizetype>(readU32(bytes.data() + 4));
    // The form size counts from byte 8 and includes the 4-byte form type, so it must be at least 4
    // and fit in the bytes after the first 8. Any bytes past the form are ignored.
    if (formSize < 4 || formSize > bytes.size() - 8)
        fail(4, "RIFF size " + std::to_string(formSize) + " does not match the file size " +
                    std::to_string(bytes.size()));

    const std::map<std::string, std::vector<Chunk>> lists = readLists(bytes, 8 + formSize);
    const auto info = lists.find("INFO");
    const auto sdta = lists.find("sdta");
    const auto pdta = lists.find("pdta");
    if (info == lists.end() || sdta == lists.end() || pdta == lists.end())
        throw SoundFontError("the file lacks one of the INFO, sdta and pdta lists");

    SoundFont font;
    readInfo(bytes, info->second, font);
    // The smpl chunk is optional; without it, sampleData stays as SoundFont constructs it.
    if (const Chunk* samples = findChunk(sdta->second, "smpl"); samples != nullptr) {
        if (samples->size % 2 != 0)
            fail(samples->offset, "odd number of bytes in 16-bit sample data");
        font.sampleData = QByteArray::fromRawData(bytes.data() + samples->offset, samples->size);
    }
    // pdta is read after INFO, so a version error is reported before any table error.
    readPresetsAndInstruments(bytes, pdta->second, font);
    return font;
}

} // namespace quintavo
