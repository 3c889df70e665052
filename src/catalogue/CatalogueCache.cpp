/*
 * Turns a parsed catalogue into one flat byte buffer and back again. The writer walks genres,
 * their sub-genres and their patterns depth first. It appends each level to its own table of
 * fixed-size records and every text and lane to a shared pool; a parent names its children by
 * first index and count, and a pattern names its lane sets by index. The reader lays the tables
 * back to back after the header and repeats the same walk, checking every count, range, offset and
 * alignment before using it. A failed check throws a Rejection, which readCatalogueCache turns
 * into the reason it returns.
 */
#include "CatalogueCache.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace quintavo {

namespace {

// Layout, all integers little-endian:
//   header   magic, version, source size and checksum, counts, store totals
//   genres   identifier, first sub-genre, sub-genre count
//   subs     identifier, first pattern, pattern count
//   patterns five texts, five integers, lane set, fill count (-1: none), first
//            fill, a reserved zero
//   lanes    six byte runs and the bass loop's bars
//   pool     texts as UTF-16 and lane bytes, each followed by a zero so that
//            the pointed-at data ends as Qt's own strings do
// A text or byte run is a (pool offset, length) pair; texts start on even offsets.
constexpr char magic[8] = {'Q', 'N', 'T', 'V', 'C', 'A', 'T', '\n'};
// The reader rejects any other value, so a change to the layout needs a new number.
constexpr quint32 formatVersion = 1;
// Magic 8, version 4, checksum 4, source size 8, the two pattern totals 16 and four table counts
// 16 make 56 bytes; the rest up to 80 is zero.
constexpr qsizetype headerSize = 80;
constexpr qsizetype referenceSize = 8;
constexpr qsizetype genreSize = referenceSize + 8;
constexpr qsizetype subGenreSize = referenceSize + 8;
// Five references (40), five integers (40), then lane set, fill count, first fill and the reserved
// word (16): 96 bytes.
constexpr qsizetype patternSize = 5 * referenceSize + 5 * 8 + 16;
// Six lane references (48) and the bass loop's bar count (8): 56 bytes.
constexpr qsizetype laneSetSize = 6 * referenceSize + 8;
// Fill count meaning the pattern has no fills at all, as opposed to a count of zero, which reads
// back as an empty list.
constexpr quint32 noFills = 0xFFFFFFFFu;

// Thrown by every check below and caught only in readCatalogueCache; a pool that grows past 32-bit
// offsets throws it out of catalogueCacheBytes to its caller.
struct Rejection {
    QString reason;
};

class Writer {
public:
    void u32(quint32 value) { append(qToLittleEndian(value)); }
    void i64(qint64 value) { append(qToLittleEndian(value)); }
    void bytes(const char* data, qsizetype size) { out.append(data, size); }
    QByteArray out;

private:
    template <typename T>
    void append(T value) {
        // Values arrive already converted to little-endian, so copying their bytes gives the
        // file's byte order on any host.
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
};

// Collects texts and byte runs, handing back where each landed.
class PoolWriter {
public:
    // The length is in UTF-16 code units and the terminator is two bytes. Example: with the pool
    // at 5 bytes, "Rock" pads the pool to 6, takes bytes 6 to 13 plus 14 and 15 for the zero, and
    // returns (6, 4).
    std::pair<quint32, quint32> text(const QString& text) {
        alignToEven();
        return place(reinterpret_cast<const char*>(text.utf16()), text.size() * 2, text.size(), 2);
    }
    // Lane bytes need no alignment and get a one-byte terminator.
    std::pair<quint32, quint32> bytes(const QByteArray& bytes) {
        return place(bytes.constData(), bytes.size(), bytes.size(), 1);
    }
    QByteArray pool;

private:
    void alignToEven() {
        if (pool.size() % 2 != 0)
            pool.append('\0');
    }
    std::pair<quint32, quint32> place(const char* data, qsizetype byteCount, qsizetype length, int terminatorSize) {
        const qsizetype offset = pool.size();
        pool.append(data, byteCount);
        pool.append(terminatorSize, '\0');
        // Checked after appending, so the offset and length handed back always fit the 32-bit
        // fields.
        if (pool.size() > std::numeric_limits<quint32>::max())
            throw Rejection{QStringLiteral("the catalogue is too large for a cache")};
        return {static_cast<quint32>(offset), static_cast<quint32>(length)};
    }
};

void writeReference(Writer& records, std::pair<quint32, quint32> reference) {
    records.u32(reference.first);
    records.u32(reference.second);
}

// The order must match laneSetAt, which reads the six lanes back in this same order.
void writeLaneSet(Writer& lanes, PoolWriter& pool, const MIDI& midi) {
    for (const QByteArray* lane :
         {&midi.leftHand, &midi.leftFoot, &midi.rightFoot, &midi.rightHand, &midi.bass, &midi.crash})
        writeReference(lanes, pool.bytes(*lane));
    lanes.i64(midi.bassLoopBars);
}

// Reads fixed-size fields from one table of the cache; every read is
// checked against the table's end.
class Reader {
public:
    Reader(const char* begin, qsizetype size) : cursor(begin), end(begin + size) {}

    quint32 u32() { return take<quint32>(); }
    qint64 i64() { return take<qint64>(); }

private:
    template <typename T>
    T take() {
        // Bounds each read by the span the Reader was given, so a corrupt count cannot make a
        // record read past its table.
        if (end - cursor < static_cast<qsizetype>(sizeof(T)))
            throw Rejection{QStringLiteral("a record runs past its table")};
        const T value = qFromLittleEndian<T>(cursor);
        cursor += sizeof(T);
        return value;
    }

    const char* cursor;
    const char* end;
};

struct Table {
    qsizetype offset = 0;
    qsizetype count = 0;
};

class CacheReader {
public:
    CacheReader(const char* bytes, qsizetype size) : bytes(bytes), size(size) {}

    DataStore read(const SubGenreDisplayOverrides& overrides) {
        if (size < headerSize || std::memcmp(bytes, magic, sizeof magic) != 0)
            throw Rejection{QStringLiteral("not a catalogue cache")};
        Reader header(bytes + sizeof magic, headerSize - static_cast<qsizetype>(sizeof magic));
        if (header.u32() != formatVersion)
            throw Rejection{QStringLiteral("a catalogue cache of another version")};
        header.u32(); // checksum of the source
        header.i64(); // size of the source
        DataStore store;
        store.grooveCount = header.i64();
        store.exerciseCount = header.i64();
        // Tables follow the header in the writer's order, each starting where the last ended, and
        // whatever follows the lane table is the pool.
        qsizetype offset = headerSize;
        genres = table(offset, header.u32(), genreSize);
        subGenres = table(offset, header.u32(), subGenreSize);
        patterns = table(offset, header.u32(), patternSize);
        laneSets = table(offset, header.u32(), laneSetSize);
        poolStart = offset;
        // Example: 30 grooves and 10 exercises need exactly 40 pattern records; negative totals
        // are rejected before the sum is compared.
        if (store.grooveCount < 0 || store.exerciseCount < 0 ||
            store.grooveCount + store.exerciseCount != patterns.count)
            throw Rejection{QStringLiteral("the pattern counts disagree")};
        if (patterns.count == 0)
            throw Rejection{QStringLiteral("it holds no patterns")};

        Reader genreRecords(bytes + genres.offset, genres.count * genreSize);
        store.genres.reserve(genres.count);
        qsizetype nextSubGenre = 0;
        for (qsizetype g = 0; g < genres.count; ++g) {
            // Genres and sub-genres get a fresh QUuid at every load, so these identifiers differ
            // from one load to the next.
            Genre genre{QUuid::createUuid(), text(genreRecords), {}};
            const Table own = range(genreRecords, nextSubGenre, subGenres.count, "sub-genre");
            genre.subGenres.reserve(own.count);
            for (qsizetype s = own.offset; s < own.offset + own.count; ++s)
                genre.subGenres.append(subGenreAt(s, overrides));
            store.genres.append(std::move(genre));
        }
        // Every sub-genre and pattern record must have been claimed by some parent; lane sets are
        // reached only by index, so unused lane sets are not rejected.
        if (nextSubGenre != subGenres.count || nextPattern != patterns.count)
            throw Rejection{QStringLiteral("records outside every genre")};
        return store;
    }

private:
    Table table(qsizetype& offset, quint32 count, qsizetype recordSize) {
        const qsizetype length = static_cast<qsizetype>(count) * recordSize;
        if (length > size - offset)
            throw Rejection{QStringLiteral("a table runs past the end of the cache")};
        const Table result{offset, count};
        offset += length;
        return result;
    }

    // The next run of records a parent owns: they follow its predecessor's
    // without gap or overlap, so every record belongs to exactly one parent.
    Table range(Reader& parent, qsizetype& next, qsizetype available, const char* what) {
        // Example: if genre 0 claims sub-genres 0 to 2 (first 0, count 3), next becomes 3 and
        // genre 1 must start at 3; a first of 2 or 4 is rejected.
        const qsizetype first = parent.u32();
        const qsizetype count = parent.u32();
        if (first != next || count > available - first)
            throw Rejection{QStringLiteral("a %1 range is out of order or out of bounds").arg(QLatin1String(what))};
        next = first + count;
        return {first, count};
    }

    // The length counts units of unitSize, so the check compares in units: with 10 pool bytes,
    // offset 4 and UTF-16, (10 - 4) / 2 = 3 leaves room for a length of 2 plus its terminator.
    std::pair<const char*, qsizetype> run(Reader& records, int unitSize) {
        const qsizetype offset = records.u32();
        const qsizetype length = records.u32();
        const qsizetype poolSize = size - poolStart;
        // The data and its terminating zero lie inside the pool.
        if (offset > poolSize || length + 1 > (poolSize - offset) / unitSize)
            throw Rejection{QStringLiteral("a text or lane lies outside the pool")};
        const char* data = bytes + poolStart + offset;
        // The address itself is tested, not the offset, so bytes that start on an odd address fail
        // for every text.
        if (reinterpret_cast<quintptr>(data) % unitSize != 0)
            throw Rejection{QStringLiteral("a text is not aligned for UTF-16")};
        return {data, length};
    }

    QString text(Reader& records) {
        const auto [data, length] = run(records, 2);
        // fromRawData makes no copy, so the string reads straight from the cache bytes.
        return QString::fromRawData(reinterpret_cast<const QChar*>(data), length);
    }

    QByteArray lane(Reader& records) {
        const auto [data, length] = run(records, 1);
        return QByteArray::fromRawData(data, length);
    }

    SubGenre subGenreAt(qsizetype index, const SubGenreDisplayOverrides& overrides) {
        Reader record(bytes + subGenres.offset + index * subGenreSize, subGenreSize);
        SubGenre subGenre{QUuid::createUuid(), text(record), {}, {}};
        // Overrides are looked up by the stored identifier; a sub-genre without an override shows
        // its identifier.
        subGenre.displayIdentifier = overrides.value(subGenre.identifier, subGenre.identifier);
        // nextPattern is a member, not a local like nextSubGenre, because pattern ranges must
        // continue across every sub-genre of every genre.
        const Table own = range(record, nextPattern, patterns.count, "pattern");
        if (own.count == 0)
            throw Rejection{QStringLiteral("a sub-genre without patterns")};
        subGenre.patterns.reserve(own.count);
        // own.offset is a record index, turned into a byte position by patternSize.
        Reader patternRecords(bytes + patterns.offset + own.offset * patternSize, own.count * patternSize);
        for (qsizetype p = 0; p < own.count; ++p)
            subGenre.patterns.append(pattern(patternRecords));
        return subGenre;
    }

    Pattern pattern(Reader& record) {
        Pattern pattern;
        pattern.identifier = text(record);
        pattern.genreName = text(record);
        pattern.subGenreIdentifier = text(record);
        pattern.info = text(record);
        pattern.timeSignature = text(record);
        pattern.tempo = record.i64();
        pattern.difficulty = record.i64();
        pattern.bars = record.i64();
        pattern.order = record.i64();
        pattern.clickLevel = record.i64();
        pattern.midi = laneSetAt(record.u32());
        const quint32 fillCount = record.u32();
        const qsizetype firstFill = record.u32();
        record.u32(); // reserved
        // Example: with 10 lane sets, fills starting at 8 pass with a count of 2 but are rejected
        // with a count of 3; comparing against laneSets.count - firstFill avoids adding the two.
        if (fillCount != noFills) {
            if (firstFill > laneSets.count || static_cast<qsizetype>(fillCount) > laneSets.count - firstFill)
                throw Rejection{QStringLiteral("a pattern's fills lie outside the lane table")};
            QList<MIDI> fills;
            fills.reserve(fillCount);
            for (quint32 f = 0; f < fillCount; ++f)
                fills.append(laneSetAt(firstFill + f));
            pattern.fills = std::move(fills);
        }
        return pattern;
    }

    MIDI laneSetAt(qsizetype index) {
        // Callers pass values built from u32 fields, so the index is never negative and only the
        // upper bound needs checking.
        if (index >= laneSets.count)
            throw Rejection{QStringLiteral("a lane set outside the lane table")};
        Reader record(bytes + laneSets.offset + index * laneSetSize, laneSetSize);
        MIDI midi;
        midi.leftHand = lane(record);
        midi.leftFoot = lane(record);
        midi.rightFoot = lane(record);
        midi.rightHand = lane(record);
        midi.bass = lane(record);
        midi.crash = lane(record);
        midi.bassLoopBars = record.i64();
        return midi;
    }

    const char* bytes;
    qsizetype size;
    Table genres;
    Table subGenres;
    Table patterns;
    Table laneSets;
    qsizetype poolStart = 0;
    qsizetype nextPattern = 0;
};

} // namespace

quint32 continueCatalogueChecksum(quint32 checksum, const char* bytes, qsizetype size) {
    uLong running = checksum;
    // zlib takes lengths as unsigned int: feed it in pieces.
    constexpr qsizetype piece = 1 << 30;
    // Pieces of 2^30 bytes stay below the unsigned int limit: 3 GiB is fed as three pieces of 1
    // GiB.
    for (qsizetype done = 0; done < size; done += piece)
        running = crc32(running, reinterpret_cast<const Bytef*>(bytes + done),
                        static_cast<uInt>(std::min(piece, size - done)));
    return static_cast<quint32>(running);
}

CatalogueSource catalogueSourceOf(const char* bytes, qsizetype size) {
    // This is zlib's starting value for an empty input, so a list read in pieces and one read at
    // once give the same checksum.
    const quint32 empty = static_cast<quint32>(crc32(0L, Z_NULL, 0));
    return {static_cast<quint64>(size), continueCatalogueChecksum(empty, bytes, size)};
}

QByteArray catalogueCacheBytes(const DataStore& store, const CatalogueSource& source) {
    Writer genres;
    Writer subGenres;
    Writer patterns;
    Writer laneSets;
    PoolWriter pool;
    quint32 subGenreCount = 0;
    quint32 patternCount = 0;
    quint32 laneSetCount = 0;
    for (const Genre& genre : store.genres) {
        writeReference(genres, pool.text(genre.identifier));
        // The first index is the count written so far, taken before this genre's sub-genres are
        // counted, which is what range expects on reading.
        genres.u32(subGenreCount);
        genres.u32(static_cast<quint32>(genre.subGenres.size()));
        for (const SubGenre& subGenre : genre.subGenres) {
            ++subGenreCount;
            writeReference(subGenres, pool.text(subGenre.identifier));
            subGenres.u32(patternCount);
            subGenres.u32(static_cast<quint32>(subGenre.patterns.size()));
            for (const Pattern& pattern : subGenre.patterns) {
                ++patternCount;
                for (const QString* text : {&pattern.identifier, &pattern.genreName, &pattern.subGenreIdentifier,
                                            &pattern.info, &pattern.timeSignature})
                    writeReference(patterns, pool.text(*text));
                for (qint64 value : {pattern.tempo, pattern.difficulty, pattern.bars, pattern.order, pattern.clickLevel})
                    patterns.i64(value);
                // A pattern's own lane set takes the next index and its fills take the ones
                // straight after it: at index 5 with two fills, they take 6 and 7 and the next
                // pattern starts at 8.
                patterns.u32(laneSetCount++);
                writeLaneSet(laneSets, pool, pattern.midi);
                if (!pattern.fills) {
                    // No fills: the marker, then a zero first fill and the reserved zero.
                    patterns.u32(noFills);
                    patterns.u32(0);
                    patterns.u32(0);
                    continue;
                }
                patterns.u32(static_cast<quint32>(pattern.fills->size()));
                patterns.u32(laneSetCount);
                patterns.u32(0);
                for (const MIDI& fill : *pattern.fills) {
                    writeLaneSet(laneSets, pool, fill);
                    ++laneSetCount;
                }
            }
        }
    }

    Writer header;
    header.bytes(magic, sizeof magic);
    header.u32(formatVersion);
    header.u32(source.checksum);
    header.i64(static_cast<qint64>(source.size));
    header.i64(store.grooveCount);
    header.i64(store.exerciseCount);
    for (quint32 count : {static_cast<quint32>(store.genres.size()), subGenreCount, patternCount, laneSetCount})
        header.u32(count);
    // Pads the 56 bytes of fields with zeros up to headerSize.
    header.out.append(headerSize - header.out.size(), '\0');

    // Every record is a multiple of eight bytes long, so the pool starts on
    // an even offset and its texts stay aligned for UTF-16.
    return header.out + genres.out + subGenres.out + patterns.out + laneSets.out + pool.pool;
}

// Reads only the header, without checking the tables, so deciding whether a cache is stale costs
// no walk of the file.
std::optional<CatalogueSource> catalogueCacheSource(const char* bytes, qsizetype size) {
    if (size < headerSize || std::memcmp(bytes, magic, sizeof magic) != 0)
        return std::nullopt;
    Reader header(bytes + sizeof magic, headerSize - static_cast<qsizetype>(sizeof magic));
    if (header.u32() != formatVersion)
        return std::nullopt;
    CatalogueSource source;
    source.checksum = header.u32();
    source.size = static_cast<quint64>(header.i64());
    return source;
}

std::variant<DataStore, QString> readCatalogueCache(const char* bytes, qsizetype size,
                                                    const SubGenreDisplayOverrides& overrides) {
    try {
        // A fresh reader is made for each call, so its nextPattern starts at zero every time.
        return CacheReader(bytes, size).read(overrides);
    } catch (const Rejection& rejection) {
        return rejection.reason;
    }
}

QString catalogueCachePath(const QString& propertyListPath) {
    const QFileInfo list(propertyListPath);
    // completeBaseName drops only the last suffix: "a.b.plist" becomes "a.b.cache".
    return list.dir().filePath(list.completeBaseName() + QStringLiteral(".cache"));
}

} // namespace quintavo
