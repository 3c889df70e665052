#include "CatalogueSummary.h"

#include "platform/BuildInfo.h"

#include <QTextStream>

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

} // namespace quintavo
