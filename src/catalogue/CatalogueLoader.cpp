/*
 * Turns the drum-pattern property list into a DataStore, and prefers a prebuilt cache beside the
 * list when the cache's recorded size and checksum match the list's. A parse runs a nesting check
 * on the raw bytes, then the libplist parse, then buildCatalogue, which walks the genre, sub-genre
 * and pattern dictionaries and converts each pattern's fields and hex lane texts. Any structural
 * fault throws Rejection, and parseCatalogue returns its reason text, so no half-built store
 * escapes. loadCatalogue tries the cache first, then parses the list, and calls fatalStop after
 * printing the reason on stderr. identifierLess gives the order used by every sort here.
 */
#include "CatalogueLoader.h"

#include "CatalogueCache.h"
#include "HexLane.h"
#include "IntegerText.h"
#include "PropertyListDepth.h"

#include "platform/Bundle.h"
#include "platform/FatalError.h"

#include <QFile>

#include <plist/plist.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

namespace quintavo {

namespace {

// The user sees only this text; every fatal path in this file prints its detailed reason to stderr
// first.
constexpr const char* failureMessage = "Couldn't load drums patterns.";
// Index of the optional fifth entry, the bass lane; entries 0 to 3 are the four limbs.
constexpr size_t bassLaneEntry = 4;
constexpr size_t limbLaneCount = 4;
// Crash lane for every pattern's main MIDI, and for fills when the pattern has no text "crash"
// field.
constexpr std::string_view defaultCrashText = "39 40";

// Thrown inside the loader only, to abandon the whole list at the first fault.
struct Rejection {
    QString reason;
};

// Lets unique_ptr free the parsed tree with plist_free, so the tree is released even when a
// Rejection unwinds out of the walk.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using OwnedPlist = std::unique_ptr<void, PlistDeleter>;

bool isText(plist_t node) {
    return node != nullptr && plist_get_node_type(node) == PLIST_STRING;
}

// Uses the length libplist reports rather than a terminator.
QString textOf(plist_t node) {
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

// Calls visit(key, value) for every entry of a dictionary node.
template <typename Visit>
void forEachEntry(plist_t dictionary, Visit visit) {
    // The iterator is owned by unique_ptr with std::free, so it is released on the normal end and
    // also when visit throws.
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dictionary, &iterator);
    const std::unique_ptr<void, decltype(&std::free)> ownedIterator(iterator, &std::free);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, iterator, &key, &value);
        // A null value marks the end of the dictionary; the key is freed anyway in case the call
        // set it.
        if (value == nullptr) {
            std::free(key);
            return;
        }
        // The key is copied into a QString before its C buffer is freed, so visit never holds the
        // raw buffer.
        const QString keyText = QString::fromUtf8(key);
        std::free(key);
        visit(keyText, value);
    }
}

void requireDictionary(plist_t node, const QString& where) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_DICT)
        throw Rejection{where + QStringLiteral(" is not a dictionary")};
}

std::string_view utf8Of(plist_t node) {
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return {text, static_cast<size_t>(length)};
}

// Lane texts point into the parsed list, which outlives the conversion.
using LaneTexts = std::vector<std::string_view>;

// The strings of an array whose elements are all strings; nothing otherwise.
std::optional<LaneTexts> stringArray(plist_t node) {
    // A single non-string element discards the whole array, e.g. ["00 90", 5] gives nothing, which
    // callers read as no lanes.
    if (node == nullptr || plist_get_node_type(node) != PLIST_ARRAY)
        return std::nullopt;
    const uint32_t size = plist_array_get_size(node);
    LaneTexts strings;
    strings.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        const plist_t element = plist_array_get_item(node, i);
        if (!isText(element))
            return std::nullopt;
        strings.push_back(utf8Of(element));
    }
    return strings;
}

// The text after its first `count` characters (not bytes).
std::string_view dropCharacters(std::string_view utf8, int count) {
    // Counts UTF-8 lead bytes: each step passes one byte, then any 10xxxxxx continuation bytes.
    // Dropping 1 from "é 00" leaves " 00". A text shorter than count yields an empty view.
    size_t position = 0;
    for (int dropped = 0; dropped < count && position < utf8.size(); ++dropped) {
        ++position;
        while (position < utf8.size() && (static_cast<unsigned char>(utf8[position]) & 0xC0) == 0x80)
            ++position;
    }
    return utf8.substr(position);
}

// Rejects the list when the non-space character count is odd; pairs that are not hexadecimal are
// skipped silently by the conversion.
QByteArray laneBytes(std::string_view text, const QString& where) {
    std::optional<QByteArray> bytes = wholeLaneBytes(text);
    if (!bytes)
        throw Rejection{where + QStringLiteral(": lane text has an odd number of characters")};
    return std::move(*bytes);
}

// An empty lane list gives a MIDI with no lanes and no crash. One to three lanes reject the list.
// The four limbs are read in the order left hand, left foot, right foot, right hand. A bass lane
// is read only when there are exactly five entries.
MIDI midiFromLanes(const LaneTexts& lanes, std::string_view crashText, const QString& where) {
    MIDI midi;
    if (lanes.empty())
        return midi;
    if (lanes.size() < limbLaneCount)
        throw Rejection{where + QStringLiteral(": a lane list needs four or five lanes, not %1").arg(lanes.size())};
    midi.leftHand = laneBytes(lanes[0], where);
    midi.leftFoot = laneBytes(lanes[1], where);
    midi.rightFoot = laneBytes(lanes[2], where);
    midi.rightHand = laneBytes(lanes[3], where);
    if (lanes.size() == bassLaneEntry + 1) {
        const std::string_view bassText = lanes[bassLaneEntry];
        // The bar count is the text before the first space. For "16 0090", barsText is "16", and
        // dropping three characters ("16 ") leaves the lane "0090".
        const QString barsText = QString::fromUtf8(bassText.substr(0, bassText.find(' ')));
        const std::optional<qint64> bars = parseIntegerText(barsText);
        if (!bars)
            throw Rejection{where + QStringLiteral(": the bass lane does not start with its bar count")};
        midi.bassLoopBars = *bars;
        midi.bass = laneBytes(dropCharacters(bassText, 3), where);
    }
    // A crash lane is added to every non-empty lane list.
    midi.crash = laneBytes(crashText, where);
    return midi;
}

Pattern patternFrom(const QString& identifier, plist_t dictionary, const QString& genreName,
                    const QString& subGenreIdentifier) {
    // Prefix for rejection messages, e.g. "subGenre/pattern".
    const QString where = subGenreIdentifier + QLatin1Char('/') + identifier;
    Pattern pattern;
    pattern.identifier = identifier;
    pattern.genreName = genreName;
    pattern.subGenreIdentifier = subGenreIdentifier;

    auto field = [dictionary](const char* key) { return plist_dict_get_item(dictionary, key); };
    // A field that is missing or is not a string gives nothing. The plain fields below then fall
    // back to empty text, or to 0 through integerFromText.
    auto textField = [&field](const char* key) -> std::optional<QString> {
        const plist_t node = field(key);
        return isText(node) ? std::optional<QString>(textOf(node)) : std::nullopt;
    };
    pattern.info = textField("description").value_or(QString());
    pattern.tempo = integerFromText(textField("tempo").value_or(QString()));
    pattern.difficulty = integerFromText(textField("difficulty").value_or(QString()));
    pattern.timeSignature = textField("timeSignature").value_or(QString());
    // Any "bars" node at all, whatever its type or value, gives 2.
    pattern.bars = field("bars") != nullptr ? 2 : 1;
    pattern.order = integerFromText(textField("order").value_or(QString()));
    // clickLevel is changed only when the field is present: "200" gives 127, and unreadable text
    // reads as 0 and becomes 1.
    if (const std::optional<QString> level = textField("clickLevel"))
        pattern.clickLevel = std::clamp<qint64>(integerFromText(*level), 1, 127);

    // A missing or mixed "midi" array becomes an empty lane list, so the result is an empty MIDI
    // and not a rejection.
    pattern.midi = midiFromLanes(stringArray(field("midi")).value_or(LaneTexts{}), defaultCrashText, where);

    // "fills" counts only as a whole: an array whose elements are all arrays of strings.
    const plist_t fillsNode = field("fills");
    if (fillsNode != nullptr && plist_get_node_type(fillsNode) == PLIST_ARRAY) {
        std::vector<LaneTexts> fillLanes;
        const uint32_t size = plist_array_get_size(fillsNode);
        for (uint32_t i = 0; i < size; ++i) {
            std::optional<LaneTexts> lanes = stringArray(plist_array_get_item(fillsNode, i));
            // The pattern then has no fills and "crash" is never read. A fill that is an
            // all-string array of one to three lanes still rejects the whole list, through
            // midiFromLanes.
            if (!lanes)
                return pattern;
            fillLanes.push_back(std::move(*lanes));
        }
        const plist_t crashNode = field("crash");
        // A view into the parsed tree, which stays alive until parseCatalogue returns.
        const std::string_view crash = isText(crashNode) ? utf8Of(crashNode) : defaultCrashText;
        QList<MIDI> fills;
        fills.reserve(static_cast<qsizetype>(fillLanes.size()));
        for (size_t i = 0; i < fillLanes.size(); ++i)
            fills.append(midiFromLanes(fillLanes[i], crash, where + QStringLiteral(" fill %1").arg(i + 1)));
        pattern.fills = std::move(fills);
    }
    return pattern;
}

OwnedPlist parsePropertyList(const QByteArray& bytes) {
    // An empty input gives null, which parseCatalogue reports as "not a property list".
    if (bytes.isEmpty())
        return nullptr;
    plist_t root = nullptr;
    // Detects XML or binary by itself.
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    return OwnedPlist(root);
}

bool isExerciseGenre(const QString& genreIdentifier) {
    return genreIdentifier == QLatin1String("90Rudiments") || genreIdentifier == QLatin1String("96Technique");
}

// The dictionaries' iteration order is not relied on: every level is sorted before it is stored.
DataStore buildCatalogue(plist_t root, const SubGenreDisplayOverrides& overrides) {
    DataStore store;
    forEachEntry(root, [&](const QString& genreIdentifier, plist_t genreDictionary) {
        // Each level must be a dictionary; a value of any other type rejects the whole list.
        requireDictionary(genreDictionary, genreIdentifier);
        const bool exercise = isExerciseGenre(genreIdentifier);
        Genre genre{QUuid::createUuid(), genreIdentifier, {}};
        forEachEntry(genreDictionary, [&](const QString& subGenreIdentifier, plist_t subGenreDictionary) {
            requireDictionary(subGenreDictionary, genreIdentifier + QLatin1Char('/') + subGenreIdentifier);
            SubGenre subGenre{QUuid::createUuid(), subGenreIdentifier,
                              overrides.value(subGenreIdentifier, subGenreIdentifier), {}};
            forEachEntry(subGenreDictionary, [&](const QString& patternIdentifier, plist_t patternDictionary) {
                requireDictionary(patternDictionary, subGenreIdentifier + QLatin1Char('/') + patternIdentifier);
                subGenre.patterns.append(
                    patternFrom(patternIdentifier, patternDictionary, genre.name(), subGenreIdentifier));
                // Which counter grows is decided once per genre by isExerciseGenre.
                ++(exercise ? store.exerciseCount : store.grooveCount);
            });
            // Sub-genres without patterns are dropped, but a genre is kept even when all of its
            // sub-genres were dropped.
            if (subGenre.patterns.isEmpty())
                return;
            // The list runs in the teacher's order, easy to hard; the
            // identifiers (and with them favourites and completion marks)
            // stay as they are when a pattern moves.
            std::sort(subGenre.patterns.begin(), subGenre.patterns.end(), [](const Pattern& a, const Pattern& b) {
                // Sorted by order first. Two patterns that both have order 3 fall back to
                // identifierLess, so the result never depends on dictionary order.
                if (a.order != b.order)
                    return a.order < b.order;
                return identifierLess(a.identifier, b.identifier);
            });
            genre.subGenres.append(std::move(subGenre));
        });
        std::sort(genre.subGenres.begin(), genre.subGenres.end(),
                  [](const SubGenre& a, const SubGenre& b) { return identifierLess(a.identifier, b.identifier); });
        store.genres.append(std::move(genre));
    });
    std::sort(store.genres.begin(), store.genres.end(),
              [](const Genre& a, const Genre& b) { return identifierLess(a.identifier, b.identifier); });
    return store;
}

} // namespace

// Compares UTF-16 units, but lifts surrogates by 0x10000. A surrogate such as 0xD83D becomes
// 0x1D83D, so it sorts after 0xFFFD, as its scalar value does.
bool identifierLess(const QString& left, const QString& right) {
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        char32_t a = left[i].unicode();
        char32_t b = right[i].unicode();
        if (a == b)
            continue;
        // UTF-16 order puts surrogates (characters above U+FFFF) before
        // U+E000..U+FFFF; scalar order puts them after.
        if (QChar::isSurrogate(a))
            a += 0x10000;
        if (QChar::isSurrogate(b))
            b += 0x10000;
        return a < b;
    }
    // When one text is a prefix of the other, the shorter comes first: "ab" before "abc".
    return left.size() < right.size();
}

std::variant<DataStore, QString> parseCatalogue(const QByteArray& propertyList,
                                                const SubGenreDisplayOverrides& overrides) {
    // The nesting is checked on the raw bytes before libplist parses anything.
    if (!propertyListNestingWithin(propertyList))
        return QStringLiteral("arrays and dictionaries nested more than %1 deep (or, in a binary list, "
                              "references out of range or in a circle)")
            .arg(deepestPropertyListNesting);
    const OwnedPlist root = parsePropertyList(propertyList);
    if (!root)
        return QStringLiteral("not a property list");
    if (plist_get_node_type(root.get()) != PLIST_DICT)
        return QStringLiteral("the root is not a dictionary");
    try {
        // A Rejection thrown at any depth abandons the partly built store, and its reason becomes
        // the result.
        DataStore store = buildCatalogue(root.get(), overrides);
        // An empty list is no catalogue but a broken install: accepting it
        // would show empty screens and let the start-up clean-up throw away
        // every favourite and completion mark as unknown.
        if (store.grooveCount + store.exerciseCount == 0)
            return QStringLiteral("it holds no patterns");
        return store;
    } catch (const Rejection& rejection) {
        return rejection.reason;
    }
}

namespace {

// A regular file's bytes mapped read-only, or nothing (missing, empty, not a
// regular file: a FIFO would block the read, a device could be endless).
struct MappedFile {
    const char* data = nullptr;
    qsizetype size = 0;
};

std::optional<MappedFile> mapRegularFile(const QString& path) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the fstat check below then
    // rejects it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<MappedFile> mapped;
    // Files that are not regular, or that are empty, give nothing.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void* address = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (address != MAP_FAILED)
            mapped = MappedFile{static_cast<const char*>(address), static_cast<qsizetype>(status.st_size)};
    }
    ::close(descriptor);
    // The descriptor is closed before this return; under POSIX the mapping stays valid after the
    // close.
    return mapped;
}

// Size and checksum of the property list, read in pieces so that even a huge
// list never sits in memory whole; nothing when it cannot be read.
std::optional<CatalogueSource> sourceOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CatalogueSource source;
    // A single 1 MiB buffer is reused for every read.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    // Seeds the running checksum with the value for empty input, so continuing it piece by piece
    // can match the checksum the cache records.
    quint32 checksum = catalogueSourceOf(nullptr, 0).checksum;
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        // A read error gives nothing, and the caller then rejects the cache.
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        checksum = continueCatalogueChecksum(checksum, piece.constData(), read);
        source.size += static_cast<quint64>(read);
    }
    source.checksum = checksum;
    return source;
}

// The catalogue from the cache beside the list when the cache was made from
// exactly this list; nothing otherwise, with the reason on stderr. The cache
// stays mapped for the rest of the process, as the store's texts and lanes
// point into it. The list's checksum is taken on another thread while the
// cache is read, so that the check costs no time on two cores.
std::optional<DataStore> catalogueFromCache(const QString& path, const SubGenreDisplayOverrides& overrides) {
    const QString cachePath = catalogueCachePath(path);
    // When there is no cache file, the result is quietly nothing and no message is printed.
    const std::optional<MappedFile> cache = mapRegularFile(cachePath);
    if (!cache)
        return std::nullopt;
    // The list's checksum is computed on its own thread while the cache is decoded.
    std::future<std::optional<CatalogueSource>> listed = std::async(std::launch::async, sourceOfFile, path);
    std::variant<DataStore, QString> read = readCatalogueCache(cache->data, cache->size, overrides);
    const std::optional<CatalogueSource> madeFrom = catalogueCacheSource(cache->data, cache->size);
    // get() waits for the thread on every path, so the thread has finished before this function
    // returns.
    const std::optional<CatalogueSource> actual = listed.get();
    QString reason;
    // Reasons are checked in order: a faulty cache, then an unreadable list, then a size or
    // checksum mismatch.
    if (const QString* fault = std::get_if<QString>(&read))
        reason = *fault;
    else if (!actual)
        reason = QStringLiteral("the property list cannot be read");
    else if (madeFrom != actual)
        reason = QStringLiteral("it was made from another version of the property list");
    // On success the mapping is never unmapped.
    if (reason.isEmpty())
        return std::get<DataStore>(std::move(read));
    std::fprintf(stderr, "%s: not used, %s\n", qPrintable(cachePath), qPrintable(reason));
    // The store is destroyed before the unmap, because its texts point into the mapping.
    read = QString(); // the store points into the mapping
    ::munmap(const_cast<char*>(cache->data), static_cast<size_t>(cache->size));
    return std::nullopt;
}

} // namespace

// The cache is tried first. When it is rejected, the whole list is read into memory and parsed.
DataStore loadCatalogue(const QString& path, const SubGenreDisplayOverrides& overrides) {
    if (std::optional<DataStore> cached = catalogueFromCache(path, overrides))
        return std::move(*cached);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        fatalStop(failureMessage, "DataStore");
    }
    auto parsed = parseCatalogue(file.readAll(), overrides);
    if (const QString* reason = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(*reason));
        fatalStop(failureMessage, "DataStore");
    }
    return std::get<DataStore>(std::move(parsed));
}

DataStore loadCatalogue(const SubGenreDisplayOverrides& overrides) {
    // The list is looked up as the bundle resource "DrumPatterns.plist".
    const std::optional<QString> path = Bundle::pathForResource(QStringLiteral("DrumPatterns"), QStringLiteral("plist"));
    if (!path) {
        std::fprintf(stderr, "DrumPatterns.plist is missing from %s\n", qPrintable(Bundle::resourceDirectory()));
        fatalStop(failureMessage, "DataStore");
    }
    return loadCatalogue(*path, overrides);
}

} // namespace quintavo
