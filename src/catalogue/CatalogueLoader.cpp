#include "CatalogueLoader.h"

#include "HexLane.h"
#include "IntegerText.h"

#include "platform/Bundle.h"
#include "platform/FatalError.h"

#include <QFile>

#include <plist/plist++.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace quintavo {

namespace {

constexpr const char* failureMessage = "Couldn't load drums patterns.";
constexpr qsizetype bassLaneEntry = 4;
constexpr qsizetype limbLaneCount = 4;
constexpr const char* defaultCrashText = "39 40";

// Thrown inside the loader only, to abandon the whole list at the first fault.
struct Rejection {
    QString reason;
};

QString textOf(const PList::Node* node) {
    return QString::fromStdString(static_cast<const PList::String*>(node)->GetValue());
}

bool isText(const PList::Node* node) {
    return node != nullptr && node->GetType() == PLIST_STRING;
}

const PList::Dictionary* asDictionary(PList::Node* node, const QString& where) {
    if (node == nullptr || node->GetType() != PLIST_DICT)
        throw Rejection{where + QStringLiteral(" is not a dictionary")};
    return static_cast<const PList::Dictionary*>(node);
}

// A field of the pattern dictionary, or null when it is missing.
const PList::Node* field(const PList::Dictionary& pattern, const char* key) {
    auto it = const_cast<PList::Dictionary&>(pattern).Find(key);
    return it == const_cast<PList::Dictionary&>(pattern).End() ? nullptr : it->second;
}

// The strings of an array whose elements are all strings; nothing otherwise.
std::optional<QStringList> stringArray(const PList::Node* node) {
    if (node == nullptr || node->GetType() != PLIST_ARRAY)
        return std::nullopt;
    auto* array = const_cast<PList::Array*>(static_cast<const PList::Array*>(node));
    QStringList strings;
    const unsigned int size = array->GetSize();
    strings.reserve(size);
    for (unsigned int i = 0; i < size; ++i) {
        const PList::Node* element = (*array)[i];
        if (!isText(element))
            return std::nullopt;
        strings.append(textOf(element));
    }
    return strings;
}

QByteArray laneBytes(const QString& text, const QString& where) {
    if (laneCharacterCount(text) % 2 != 0)
        throw Rejection{where + QStringLiteral(": lane text has an odd number of characters")};
    return hexLaneBytes(text);
}

MIDI midiFromLanes(const QStringList& lanes, const QString& crashText, const QString& where) {
    MIDI midi;
    if (lanes.isEmpty())
        return midi;
    if (lanes.size() < limbLaneCount)
        throw Rejection{where + QStringLiteral(": a lane list needs four or five lanes, not %1").arg(lanes.size())};
    midi.leftHand = laneBytes(lanes[0], where);
    midi.leftFoot = laneBytes(lanes[1], where);
    midi.rightFoot = laneBytes(lanes[2], where);
    midi.rightHand = laneBytes(lanes[3], where);
    if (lanes.size() == bassLaneEntry + 1) {
        const QString& bassText = lanes[bassLaneEntry];
        const QString barsText = bassText.section(QLatin1Char(' '), 0, 0);
        const std::optional<qint64> bars = parseIntegerText(barsText);
        if (!bars)
            throw Rejection{where + QStringLiteral(": the bass lane does not start with its bar count")};
        midi.bassLoopBars = *bars;
        midi.bass = laneBytes(bassText.mid(3), where);
    }
    midi.crash = laneBytes(crashText, where);
    return midi;
}

Pattern patternFrom(const QString& identifier, const PList::Dictionary& dictionary, const QString& genreName,
                    const QString& subGenreIdentifier) {
    const QString where = subGenreIdentifier + QLatin1Char('/') + identifier;
    Pattern pattern;
    pattern.identifier = identifier;
    pattern.genreName = genreName;
    pattern.subGenreIdentifier = subGenreIdentifier;

    auto textField = [&](const char* key) -> std::optional<QString> {
        const PList::Node* node = field(dictionary, key);
        return isText(node) ? std::optional<QString>(textOf(node)) : std::nullopt;
    };
    pattern.info = textField("description").value_or(QString());
    pattern.tempo = integerFromText(textField("tempo").value_or(QString()));
    pattern.difficulty = integerFromText(textField("difficulty").value_or(QString()));
    pattern.timeSignature = textField("timeSignature").value_or(QString());
    pattern.bars = field(dictionary, "bars") != nullptr ? 2 : 1;

    const QString defaultCrash = QString::fromLatin1(defaultCrashText);
    pattern.midi = midiFromLanes(stringArray(field(dictionary, "midi")).value_or(QStringList{}), defaultCrash, where);

    // "fills" counts only as a whole: an array whose elements are all arrays of strings.
    const PList::Node* fillsNode = field(dictionary, "fills");
    if (fillsNode != nullptr && fillsNode->GetType() == PLIST_ARRAY) {
        auto* fillsArray = const_cast<PList::Array*>(static_cast<const PList::Array*>(fillsNode));
        QList<QStringList> fillLanes;
        bool wellFormed = true;
        for (unsigned int i = 0; i < fillsArray->GetSize() && wellFormed; ++i) {
            const std::optional<QStringList> lanes = stringArray((*fillsArray)[i]);
            wellFormed = lanes.has_value();
            if (lanes)
                fillLanes.append(*lanes);
        }
        if (wellFormed) {
            const QString crash = textField("crash").value_or(defaultCrash);
            QList<MIDI> fills;
            fills.reserve(fillLanes.size());
            for (qsizetype i = 0; i < fillLanes.size(); ++i)
                fills.append(midiFromLanes(fillLanes[i], crash, where + QStringLiteral(" fill %1").arg(i + 1)));
            pattern.fills = std::move(fills);
        }
    }
    return pattern;
}

std::unique_ptr<PList::Structure> parsePropertyList(const QByteArray& bytes) {
    static const QByteArray binaryMagic("bplist00");
    if (bytes.startsWith(binaryMagic))
        return std::unique_ptr<PList::Structure>(
            PList::Structure::FromBin(std::vector<char>(bytes.constBegin(), bytes.constEnd())));
    if (bytes.isEmpty())
        return nullptr;
    return std::unique_ptr<PList::Structure>(PList::Structure::FromXml(bytes.toStdString()));
}

bool isExerciseGenre(const QString& genreIdentifier) {
    return genreIdentifier == QLatin1String("90Rudiments") || genreIdentifier == QLatin1String("96Technique");
}

DataStore buildCatalogue(PList::Dictionary& root, const SubGenreDisplayOverrides& overrides) {
    DataStore store;
    for (auto genreEntry = root.Begin(); genreEntry != root.End(); ++genreEntry) {
        const QString genreIdentifier = QString::fromStdString(genreEntry->first);
        const PList::Dictionary* genreDictionary = asDictionary(genreEntry->second, genreIdentifier);
        const bool exercise = isExerciseGenre(genreIdentifier);
        Genre genre{QUuid::createUuid(), genreIdentifier, {}};
        auto& genreEntries = const_cast<PList::Dictionary&>(*genreDictionary);
        for (auto subGenreEntry = genreEntries.Begin(); subGenreEntry != genreEntries.End(); ++subGenreEntry) {
            const QString subGenreIdentifier = QString::fromStdString(subGenreEntry->first);
            const PList::Dictionary* subGenreDictionary =
                asDictionary(subGenreEntry->second, genreIdentifier + QLatin1Char('/') + subGenreIdentifier);
            SubGenre subGenre{QUuid::createUuid(), subGenreIdentifier,
                              overrides.value(subGenreIdentifier, subGenreIdentifier), {}};
            auto& patternEntries = const_cast<PList::Dictionary&>(*subGenreDictionary);
            for (auto patternEntry = patternEntries.Begin(); patternEntry != patternEntries.End(); ++patternEntry) {
                const QString patternIdentifier = QString::fromStdString(patternEntry->first);
                const PList::Dictionary* patternDictionary =
                    asDictionary(patternEntry->second, subGenreIdentifier + QLatin1Char('/') + patternIdentifier);
                subGenre.patterns.append(
                    patternFrom(patternIdentifier, *patternDictionary, genre.name(), subGenreIdentifier));
                ++(exercise ? store.exerciseCount : store.grooveCount);
            }
            if (subGenre.patterns.isEmpty())
                continue;
            std::sort(subGenre.patterns.begin(), subGenre.patterns.end(),
                      [](const Pattern& a, const Pattern& b) { return identifierLess(a.identifier, b.identifier); });
            genre.subGenres.append(std::move(subGenre));
        }
        std::sort(genre.subGenres.begin(), genre.subGenres.end(),
                  [](const SubGenre& a, const SubGenre& b) { return identifierLess(a.identifier, b.identifier); });
        store.genres.append(std::move(genre));
    }
    std::sort(store.genres.begin(), store.genres.end(),
              [](const Genre& a, const Genre& b) { return identifierLess(a.identifier, b.identifier); });
    return store;
}

} // namespace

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
    return left.size() < right.size();
}

std::variant<DataStore, QString> parseCatalogue(const QByteArray& propertyList,
                                                const SubGenreDisplayOverrides& overrides) {
    const std::unique_ptr<PList::Structure> root = parsePropertyList(propertyList);
    if (!root)
        return QStringLiteral("not a property list");
    if (root->GetType() != PLIST_DICT)
        return QStringLiteral("the root is not a dictionary");
    try {
        return buildCatalogue(*static_cast<PList::Dictionary*>(root.get()), overrides);
    } catch (const Rejection& rejection) {
        return rejection.reason;
    }
}

DataStore loadCatalogue(const QString& path, const SubGenreDisplayOverrides& overrides) {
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
    const std::optional<QString> path = Bundle::pathForResource(QStringLiteral("DrumPatterns"), QStringLiteral("plist"));
    if (!path) {
        std::fprintf(stderr, "DrumPatterns.plist is missing from %s\n", qPrintable(Bundle::resourceDirectory()));
        fatalStop(failureMessage, "DataStore");
    }
    return loadCatalogue(*path, overrides);
}

} // namespace quintavo
