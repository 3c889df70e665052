#include "CatalogueSummary.h"

#include "platform/BuildInfo.h"

#include <QTextStream>

#include <algorithm>
#include <vector>

namespace quintavo {

QString catalogueSummary(const DataStore& store) {
    QString text;
    QTextStream out(&text);
    out << "Quintavo " << BuildInfo::version << " (" << BuildInfo::buildNumber << ")\n";
    out << store.grooveCount << " grooves, " << store.exerciseCount << " exercises\n";
    for (qsizetype g = 0; g < store.genres.size(); ++g) {
        const Genre& genre = store.genres.at(g);
        out << '\n' << g << "  " << genre.name() << '\n';
        for (const SubGenre& subGenre : genre.subGenres)
            out << "     " << subGenre.name() << " (" << subGenre.patterns.size() << ")\n";
    }
    return text;
}

QString patternListing(const DataStore& store, const QString& genreOrSubGenre) {
    QString text;
    QTextStream out(&text);
    for (const Genre& genre : store.genres) {
        const bool wholeGenre = genreOrSubGenre.isEmpty() || genre.name() == genreOrSubGenre
                                || genre.identifier == genreOrSubGenre;
        for (const SubGenre& subGenre : genre.subGenres) {
            if (!wholeGenre && subGenre.name() != genreOrSubGenre && subGenre.identifier != genreOrSubGenre)
                continue;
            for (const Pattern& pattern : subGenre.patterns) {
                out << pattern.identifier << "\t" << pattern.fullName() << "\t" << pattern.tempo << " bpm\t"
                    << (pattern.timeSignature.isEmpty() ? QStringLiteral("-") : pattern.timeSignature)
                    << "\tdifficulty " << pattern.difficulty;
                if (pattern.fills)
                    out << "\t" << pattern.fills->size() << " fills";
                out << '\n';
            }
        }
    }
    return text;
}

namespace {

// Edit distance between two texts, ignoring case.
qsizetype editDistance(const QString& a, const QString& b) {
    const QString left = a.toCaseFolded();
    const QString right = b.toCaseFolded();
    std::vector<qsizetype> previous(static_cast<size_t>(right.size()) + 1);
    std::vector<qsizetype> current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = static_cast<qsizetype>(j);
    for (qsizetype i = 1; i <= left.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= right.size(); ++j) {
            const qsizetype substitution = previous[j - 1] + (left[i - 1] == right[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous.back();
}

} // namespace

QStringList closestPatternNames(const DataStore& store, const QString& name, int count) {
    std::vector<std::pair<qsizetype, QString>> scored;
    for (const Genre& genre : store.genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                scored.emplace_back(editDistance(name, pattern.name()), pattern.name());
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    // A suggestion further away than half the typed name is no help.
    for (const auto& [distance, candidate] : scored) {
        if (names.size() == count || distance > std::max<qsizetype>(2, name.size() / 2))
            break;
        if (!names.contains(candidate))
            names.append(candidate);
    }
    return names;
}

} // namespace quintavo
