#include "Pattern.h"

#include <array>
#include <utility>

namespace quintavo {

namespace {

// The identifier up to its first '=' (the whole identifier when there is none).
QStringView namePart(const QString& identifier) {
    const qsizetype equals = identifier.indexOf(QLatin1Char('='));
    return equals < 0 ? QStringView(identifier) : QStringView(identifier).left(equals);
}

} // namespace

QString withoutSortPrefix(const QString& identifier) {
    return identifier.mid(2);
}

QString Pattern::name() const {
    return namePart(identifier).mid(2).toString();
}

std::optional<QString> Pattern::secondaryName() const {
    const qsizetype lastEquals = identifier.lastIndexOf(QLatin1Char('='));
    if (lastEquals < 0)
        return std::nullopt;
    return identifier.mid(lastEquals + 1);
}

QString Pattern::subGenreName() const {
    return withoutSortPrefix(subGenreIdentifier);
}

QString Pattern::fullName() const {
    return subGenreName() + QLatin1Char('-') + name();
}

qint64 Pattern::beatsPerBar() const {
    return quintavo::beatsPerBar(timeSignature);
}

bool Pattern::isNamed(QStringView text) const {
    return text == identifier || text == namePart(identifier).mid(2);
}

qint64 beatsPerBar(QStringView timeSignature) {
    // 7/8 counts its eighths as beats, as 6/8 and 9/8 count their dotted
    // quarters: the tempo is in eighths, and the count-in and the bar marker
    // run over seven of them.
    static constexpr std::array<std::pair<std::u16string_view, qint64>, 10> table{{
        {u"1/4", 1},
        {u"2/4", 2},
        {u"3/4", 3},
        {u"5/4", 5},
        {u"6/4", 6},
        {u"7/4", 7},
        {u"6/8", 2},
        {u"7/8", 7},
        {u"9/8", 3},
        {u"2/2", 2},
    }};
    for (const auto& [text, beats] : table) {
        if (timeSignature == QStringView(text.data(), static_cast<qsizetype>(text.size())))
            return beats;
    }
    return 4;
}

} // namespace quintavo
