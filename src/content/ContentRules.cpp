/*
 * Answers the content's format questions: which time signatures are allowed, which genres follow
 * rules of their own, whether an identifier carries its sort prefix, and which base name a
 * numbered pattern's fills are filed under. The genre checks compare the identifier after its
 * two-character prefix.
 */
#include "ContentRules.h"

#include "catalogue/Pattern.h"

#include <QStringList>
#include <array>

namespace quintavo {

namespace {

constexpr std::array<const char*, 12> supportedTimeSignatures{"1/4", "2/4", "3/4", "4/4", "5/4", "6/4", "7/4",
                                                              "2/2", "6/8", "7/8", "9/8", "12/8"};

} // namespace

std::optional<int> supportedBeatsPerBar(QStringView timeSignature) {
    for (const char* supported : supportedTimeSignatures) {
        if (timeSignature == QLatin1String(supported))
            return static_cast<int>(beatsPerBar(timeSignature));
    }
    return std::nullopt;
}

QString supportedTimeSignatureList() {
    QStringList list;
    for (const char* supported : supportedTimeSignatures)
        list.append(QString::fromLatin1(supported));
    return list.join(QStringLiteral(" "));
}

bool isRudimentGenre(const QString& genreIdentifier) {
    // mid(2) skips the sort prefix, so "07Rudiments" matches.
    return genreIdentifier.mid(2) == QLatin1String("Rudiments");
}

bool isListedEasyToHard(const QString& genreIdentifier) {
    return !isRudimentGenre(genreIdentifier);
}

bool isTechniqueGenre(const QString& genreIdentifier) {
    return genreIdentifier.mid(2) == QLatin1String("Technique");
}

bool isHitsGenre(const QString& genreIdentifier) {
    return genreIdentifier.mid(2) == QLatin1String("Hits");
}

bool hasSortPrefix(const QString& identifier) {
    // The <128 tests stop non-ASCII digits, which isDigit also accepts, from passing as a prefix.
    // size > 2 demands a name after the prefix.
    return identifier.size() > 2 && identifier[0].isDigit() && identifier[1].isDigit() &&
           identifier[0].unicode() < 128 && identifier[1].unicode() < 128;
}

QString fillBaseName(const QString& patternName) {
    const qsizetype space = patternName.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return patternName;
    const QString lastWord = patternName.mid(space + 1);
    // Example: "Funk 5" gives "Funk"; "Funk 0", "Funk 5a" and "Funk" stay as they are.
    bool isNumber = !lastWord.isEmpty();
    for (const QChar character : lastWord)
        isNumber = isNumber && character >= QLatin1Char('0') && character <= QLatin1Char('9');
    if (!isNumber)
        return patternName;
    bool fits = false;
    const qlonglong number = lastWord.toLongLong(&fits);
    // A run of digits too long for qlonglong fails to convert and leaves the name whole, as a 0
    // does.
    if (!fits || number < 1)
        return patternName;
    return patternName.left(space);
}

} // namespace quintavo
