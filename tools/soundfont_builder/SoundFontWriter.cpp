/*
 * Turns a SoundFont into the bytes of a SoundFont 2 file. Little-endian helpers build the fields,
 * chunk and list wrap data in RIFF headers, and the INFO, sdta and pdta lists are joined under a
 * "RIFF" "sfbk" header. presetChunks and instrumentChunks each fill a ZoneTables, whose running
 * counts become the bag indexes stored in headers and bags, and then close it with its terminal
 * records. Each size limit (20-byte names, 16-bit indexes, 32-bit RIFF size) throws SoundFontError
 * rather than truncating.
 */
#include "SoundFontWriter.h"

#include <limits>

namespace quintavo {

namespace {

// Writes the low 16 bits, low byte first; any higher bits are dropped.
void appendU16(QByteArray& out, quint32 value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// Example: 0x12345678 becomes 78 56 34 12.
void appendU32(QByteArray& out, quint32 value) {
    appendU16(out, value & 0xFFFF);
    appendU16(out, value >> 16);
}

// Names in the pdta tables are 20 bytes; shorter names are padded with zeros.
void appendName(QByteArray& out, const std::string& name) {
    if (name.size() > 20)
        throw SoundFontError("name '" + name + "' is longer than 20 bytes");
    out.append(name.data(), static_cast<qsizetype>(name.size()));
    // A name of exactly 20 bytes gets no zero terminator, which the parser's readName accepts.
    out.append(QByteArray(static_cast<qsizetype>(20 - name.size()), '\0'));
}

QByteArray chunk(const char* id, const QByteArray& data) {
    QByteArray out(id, 4);
    // The size field holds the unpadded data length; the pad byte below only keeps the next chunk
    // at an even offset.
    appendU32(out, static_cast<quint32>(data.size()));
    out.append(data);
    if (data.size() % 2 != 0)
        out.append('\0');
    return out;
}

QByteArray list(const char* type, const QByteArray& chunks) {
    // The LIST data is its four-byte type followed by the sub-chunks, so the type is counted in
    // the LIST size.
    return chunk("LIST", QByteArray(type, 4) + chunks);
}

// Index tables count in 16 bits.
quint16 index16(std::size_t value, const char* what) {
    // The limit is 65535, and a count equal to it is still accepted.
    if (value > std::numeric_limits<quint16>::max())
        throw SoundFontError(std::string("too many ") + what + " for 16-bit indexes");
    return static_cast<quint16>(value);
}

QByteArray infoList(const SoundFont& font) {
    QByteArray version;
    // The version chunk comes first, ahead of every text.
    appendU16(version, font.versionMajor);
    appendU16(version, font.versionMinor);
    QByteArray chunks = chunk("ifil", version);
    for (const InfoText& entry : font.info) {
        if (entry.id.size() != 4)
            throw SoundFontError("INFO chunk id '" + entry.id + "' is not four characters");
        // Texts end in a zero byte and have an even length, padded with a second zero.
        QByteArray text(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
        text.append('\0');
        // Example: "abc" becomes "abc\0" (4 bytes), and "ab" becomes "ab\0\0".
        if (text.size() % 2 != 0)
            text.append('\0');
        chunks += chunk(entry.id.c_str(), text);
    }
    return list("INFO", chunks);
}

// The bag, modulator and generator tables for the zones of all presets (or of
// all instruments), each closed by its terminal record.
struct ZoneTables {
    QByteArray bags;
    QByteArray modulators;
    QByteArray generators;
    // Counts of the records written so far, which are also the index of the next record in each
    // table.
    std::size_t bagCount = 0;
    std::size_t modulatorCount = 0;
    std::size_t generatorCount = 0;

    // The bag records the current counts before the zone's own records are added, so it points at
    // the first of them; the next bag, or the terminal one, marks where they end.
    void add(const Zone& zone) {
        appendU16(bags, index16(generatorCount, "generators"));
        appendU16(bags, index16(modulatorCount, "modulators"));
        ++bagCount;
        for (const Modulator& modulator : zone.modulators) {
            appendU16(modulators, modulator.source);
            appendU16(modulators, modulator.destination);
            appendU16(modulators, static_cast<quint16>(modulator.amount));
            appendU16(modulators, modulator.amountSource);
            appendU16(modulators, modulator.transform);
            ++modulatorCount;
        }
        for (const Generator& generator : zone.generators) {
            appendU16(generators, generator.type);
            appendU16(generators, static_cast<quint16>(generator.amount));
            ++generatorCount;
        }
    }

    // Must be called once, after the last add. The terminal bag holds the totals that close the
    // last zone's range, and all-zero terminal modulator and generator records follow.
    void close() {
        appendU16(bags, index16(generatorCount, "generators"));
        appendU16(bags, index16(modulatorCount, "modulators"));
        modulators.append(QByteArray(10, '\0'));
        generators.append(QByteArray(4, '\0'));
    }
};

QByteArray presetChunks(const SoundFont& font) {
    QByteArray headers;
    ZoneTables tables;
    for (const Preset& preset : font.presets) {
        appendName(headers, preset.name);
        appendU16(headers, preset.program);
        appendU16(headers, preset.bank);
        // A header's bag index is the bag count before its zones are added; the next header
        // supplies the end.
        appendU16(headers, index16(tables.bagCount, "preset zones"));
        appendU32(headers, preset.library);
        appendU32(headers, preset.genre);
        appendU32(headers, preset.morphology);
        for (const Zone& zone : preset.zones)
            tables.add(zone);
    }
    // The terminal "EOP" header carries the total bag count, which closes the last preset's range.
    // Each record is 20 + 2 + 2 + 2 + 4 + 4 + 4 = 38 bytes, as the parser expects.
    appendName(headers, "EOP");
    appendU16(headers, 0);
    appendU16(headers, 0);
    appendU16(headers, index16(tables.bagCount, "preset zones"));
    appendU32(headers, 0);
    appendU32(headers, 0);
    appendU32(headers, 0);
    tables.close();
    return chunk("phdr", headers) + chunk("pbag", tables.bags) + chunk("pmod", tables.modulators) +
           chunk("pgen", tables.generators);
}

QByteArray instrumentChunks(const SoundFont& font) {
    QByteArray headers;
    ZoneTables tables;
    for (const Instrument& instrument : font.instruments) {
        appendName(headers, instrument.name);
        // Same scheme as the presets, in 22-byte records.
        appendU16(headers, index16(tables.bagCount, "instrument zones"));
        for (const Zone& zone : instrument.zones)
            tables.add(zone);
    }
    appendName(headers, "EOI");
    appendU16(headers, index16(tables.bagCount, "instrument zones"));
    tables.close();
    return chunk("inst", headers) + chunk("ibag", tables.bags) + chunk("imod", tables.modulators) +
           chunk("igen", tables.generators);
}

QByteArray sampleHeaderChunk(const SoundFont& font) {
    QByteArray headers;
    for (const SampleHeader& sample : font.samples) {
        appendName(headers, sample.name);
        appendU32(headers, sample.start);
        appendU32(headers, sample.end);
        appendU32(headers, sample.loopStart);
        appendU32(headers, sample.loopEnd);
        appendU32(headers, sample.sampleRate);
        headers.append(static_cast<char>(sample.originalPitch));
        headers.append(static_cast<char>(sample.pitchCorrection));
        appendU16(headers, sample.link);
        appendU16(headers, sample.type);
    }
    appendName(headers, "EOS");
    // The EOS record is a 20-byte name followed by 26 zero bytes, the same 46 bytes as the records
    // above.
    headers.append(QByteArray(26, '\0'));
    return chunk("shdr", headers);
}

} // namespace

QByteArray serializeSoundFont(const SoundFont& font) {
    // Rejected because the points are 16-bit, which needs an even byte count.
    if (font.sampleData.size() % 2 != 0)
        throw SoundFontError("sample data has an odd number of bytes");
    // The pdta chunks are written in the order phdr, pbag, pmod, pgen, inst, ibag, imod, igen,
    // shdr.
    const QByteArray body =
        infoList(font) + list("sdta", chunk("smpl", font.sampleData)) +
        list("pdta", presetChunks(font) + instrumentChunks(font) + sampleHeaderChunk(font));
    // The RIFF size field counts the body plus the 4-byte "sfbk", so the body may be at most 2^32
    // - 5 bytes.
    if (body.size() > std::numeric_limits<quint32>::max() - 4)
        throw SoundFontError("the font is too large for a RIFF file");
    QByteArray file("RIFF");
    appendU32(file, static_cast<quint32>(body.size() + 4));
    file.append("sfbk");
    file.append(body);
    return file;
}

} // namespace quintavo
