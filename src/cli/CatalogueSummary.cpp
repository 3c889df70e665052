/*
 * Builds the command line's text output from a DataStore: a version and count summary, a
 * column-aligned pattern listing, a plain name list, and pattern lookup by name with spelling
 * suggestions. The listing and the name list both take their sub-genres from listedSections.
 * Lookup tries the store's own name match first, then the listed "name — secondary" form. A miss
 * asks closestPatternNames for the nearest names by case-insensitive edit distance.
 */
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
        // Genres are numbered by their position in the store, from 0.
        out << '\n' << g << "  " << genre.name() << '\n';
        for (const SubGenre& subGenre : genre.subGenres)
            out << "     " << subGenre.name() << " (" << subGenre.patterns.size() << ")\n";
    }
    return text;
}

namespace {

struct Row {
    QString name;
    // Points into the store's pattern list, so the sections must not outlive the store.
    const Pattern* pattern;
};
struct Section {
    QString genre;
    QString subGenre;
    QList<Row> rows;
};

// The sub-genres `list` shows, in catalogue order: every one, or those of
// the genre or the one sub-genre named.
QList<Section> listedSections(const DataStore& store, const QString& genreOrSubGenre) {
    QList<Section> sections;
    for (const Genre& genre : store.genres) {
        // An empty filter selects every genre. A genre is matched by name or identifier, and
        // otherwise each sub-genre is tested the same way. A filter that matches nothing gives no
        // sections.
        const bool wholeGenre = genreOrSubGenre.isEmpty() || genre.name() == genreOrSubGenre ||
                                genre.identifier == genreOrSubGenre;
        for (const SubGenre& subGenre : genre.subGenres) {
            if (!wholeGenre && subGenre.name() != genreOrSubGenre && subGenre.identifier != genreOrSubGenre)
                continue;
            Section section{genre.name(), subGenre.name(), {}};
            for (const Pattern& pattern : subGenre.patterns)
                section.rows.append({listedName(pattern), &pattern});
            sections.append(section);
        }
    }
    return sections;
}

} // namespace

QString patternListing(const DataStore& store, const QString& genreOrSubGenre) {
    const QList<Section> sections = listedSections(store, genreOrSubGenre);
    // The widest name across all sections sets one column width, so rows line up across
    // sub-genres.
    qsizetype nameWidth = 0;
    for (const Section& section : sections)
        for (const Row& row : section.rows)
            nameWidth = std::max(nameWidth, row.name.size());
    QString text;
    QTextStream out(&text);
    QString lastGenre;
    for (const Section& section : sections) {
        // The genre heading is printed once for each run of consecutive sections from the same
        // genre.
        if (section.genre != lastGenre)
            out << section.genre << '\n';
        lastGenre = section.genre;
        out << "  " << section.subGenre << '\n';
        for (const Row& row : section.rows) {
            const Pattern& pattern = *row.pattern;
            out << "    " << row.name.leftJustified(nameWidth) << "  "
                << QString::number(pattern.tempo).rightJustified(3) << " bpm  "
                << (pattern.timeSignature.isEmpty() ? QStringLiteral("-") : pattern.timeSignature)
                       .leftJustified(5)
                << "  difficulty " << pattern.difficulty;
            // The fill count is shown only when fills exist and are not empty, with "fill" for
            // exactly one.
            if (pattern.fills && !pattern.fills->isEmpty())
                out << "  " << pattern.fills->size() << (pattern.fills->size() == 1 ? " fill" : " fills");
            out << '\n';
        }
    }
    return text;
}

QString patternNames(const DataStore& store, const QString& genreOrSubGenre) {
    QStringList names;
    for (const Section& section : listedSections(store, genreOrSubGenre))
        for (const Row& row : section.rows)
            if (!names.contains(row.name))
                names.append(row.name);
    // An empty listing gives an empty string, and otherwise each name ends with a newline.
    return names.isEmpty() ? QString() : names.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString listedName(const Pattern& pattern) {
    const std::optional<QString> secondary = pattern.secondaryName();
    // "05Shuffle=Slow" lists as "Shuffle — Slow", and an identifier without '=' lists as the bare
    // name.
    return secondary ? pattern.name() + QStringLiteral(" — ") + *secondary : pattern.name();
}

const Pattern* patternForCommandLine(const DataStore& store, const QString& name) {
    if (const Pattern* pattern = store.patternNamed(name))
        return pattern;
    // Only text containing the separator is compared with listed names, and the first match in
    // catalogue order wins.
    if (!name.contains(QStringLiteral(" — ")))
        return nullptr;
    for (const Genre& genre : store.genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                if (listedName(pattern) == name)
                    return &pattern;
    return nullptr;
}

QString unknownPatternMessage(const DataStore& store, const QString& name) {
    const QStringList suggestions = closestPatternNames(store, name, 3);
    QString message = QStringLiteral("no pattern named \"%1\"").arg(name);
    if (!suggestions.isEmpty())
        message += QStringLiteral("; did you mean \"%1\"?").arg(suggestions.join(QStringLiteral("\", \"")));
    return message;
}

namespace {

// Edit distance between two texts, ignoring case.
qsizetype editDistance(const QString& a, const QString& b) {
    // Two-row Levenshtein distance on case-folded text, so "snare" and "Snares" are 1 apart.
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
    // After the last swap, `previous` holds the final row. An empty `a` gives the length of `b`.
    return previous.back();
}

} // namespace

QStringList closestPatternNames(const DataStore& store, const QString& name, int count) {
    std::vector<std::pair<qsizetype, QString>> scored;
    for (const Genre& genre : store.genres)
        for (const SubGenre& subGenre : genre.subGenres)
            for (const Pattern& pattern : subGenre.patterns)
                scored.emplace_back(std::min(editDistance(name, pattern.name()),
                                             editDistance(name, listedName(pattern))),
                                    listedName(pattern));
    // The stable sort keeps patterns with equal distance in catalogue order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    // A suggestion further away than half the typed name is no help.
    for (const auto& [distance, candidate] : scored) {
        // The list is sorted, so the first candidate past the threshold ends the search. A typed
        // "Shufle" of six characters allows distance up to 3.
        if (names.size() == count || distance > std::max<qsizetype>(2, name.size() / 2))
            break;
        // A repeated listed name is skipped and does not count toward `count`.
        if (!names.contains(candidate))
            names.append(candidate);
    }
    return names;
}

} // namespace quintavo
