#include "NotationCatalogue.h"

#include "ContentCompiler.h"
#include "ContentDirectory.h"
#include "catalogue/NotationPictureNames.h"
#include "content/ContentRules.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <variant>
#include <vector>

namespace quintavo {

namespace {

bool isCoordinationGenre(const QString& genreIdentifier) {
    return genreIdentifier.mid(2) == QLatin1String("Coordination");
}

QString patternName(const PatternSource& pattern) {
    return pattern.identifier.section(QLatin1Char('='), 0, 0).mid(2);
}

const QList<Grid>& fillGrids(const PatternSource& pattern, const SubGenreSource& subGenre) {
    if (pattern.fillsFrom) {
        for (const PatternSource& sibling : subGenre.patterns) {
            if (sibling.identifier == pattern.fillsFrom->value)
                return sibling.fills;
        }
    }
    return pattern.fills;
}

} // namespace

NotationCatalogue notationCatalogue(const ContentSource& content) {
    NotationCatalogue catalogue;
    const CompileResult compiled = compileContent(content);
    catalogue.diagnostics = compiled.diagnostics;
    if (!catalogue.diagnostics.isEmpty())
        return catalogue;
    // Fill pictures are named from the compiled catalogue, where the
    // borrowed fills have been copied in and can be compared.
    QHash<QString, QString> fillNames;
    for (const CompiledGenre& genre : compiled.catalogue.genres)
        for (const CompiledSubGenre& subGenre : genre.subGenres)
            for (const CompiledPattern& pattern : subGenre.patterns)
                fillNames.insert(genre.identifier + QLatin1Char('/') + subGenre.identifier + QLatin1Char('/') +
                                     pattern.identifier,
                                 fillPictureBaseName(subGenre, pattern));
    QSet<QString> names;
    const auto add = [&](const QString& name, const NotationSource& source) {
        if (!names.contains(name)) {
            names.insert(name);
            catalogue.pictures.append(NotationPicture{name, source});
        }
    };
    for (const GenreSource& genre : content.genres) {
        if (isTechniqueGenre(genre.identifier))
            continue;
        const bool fullSticking = isRudimentGenre(genre.identifier) || isCoordinationGenre(genre.identifier);
        for (const SubGenreSource& subGenre : genre.subGenres) {
            QList<PatternSource> patterns = subGenre.patterns;
            // Patterns sharing fill pictures have identical fills, but the
            // first in catalogue order names them, as the program sees it.
            std::sort(patterns.begin(), patterns.end(), [](const PatternSource& a, const PatternSource& b) {
                return a.identifier < b.identifier;
            });
            const QString subGenreName = subGenre.identifier.mid(2);
            for (const PatternSource& pattern : patterns) {
                if (!pattern.groove)
                    continue;
                NotationSource source;
                source.file = subGenre.file;
                source.timeSignature =
                    pattern.timeSignature ? pattern.timeSignature->value : QStringLiteral("4/4");
                source.pass = PassShape{supportedBeatsPerBar(source.timeSignature).value_or(4),
                                        pattern.bars ? pattern.bars->value : 1};
                source.fullSticking = fullSticking;
                source.grid = *pattern.groove;
                add(subGenreName + QLatin1Char('-') + patternName(pattern), source);
                const QList<Grid>& fills = fillGrids(pattern, subGenre);
                const QString fillName =
                    subGenreName + QLatin1Char('-') +
                    fillNames.value(genre.identifier + QLatin1Char('/') + subGenre.identifier + QLatin1Char('/') +
                                        pattern.identifier,
                                    fillBaseName(patternName(pattern)));
                for (qsizetype index = 0; index < fills.size(); ++index) {
                    source.grid = fills[index];
                    add(fillName + QStringLiteral(" f%1").arg(index + 1), source);
                }
            }
        }
    }
    // A left-handed drummer reads the hands the other way round: every
    // picture with a sticking row has a twin under "<name> left" with R and L
    // swapped, which the screens show when the left-handed kit is on.
    const qsizetype rightHanded = catalogue.pictures.size();
    for (qsizetype index = 0; index < rightHanded; ++index) {
        NotationSource left = catalogue.pictures.at(index).source;
        left.leftHanded = true;
        const auto score = notationScore(left);
        const NotationScore* notation = std::get_if<NotationScore>(&score);
        if (notation != nullptr && notation->hasSticking)
            catalogue.pictures.append(
                NotationPicture{leftHandedPictureName(catalogue.pictures.at(index).resourceName), left});
    }
    // Ordered through an index rather than in place: moving whole pictures
    // inside std::sort makes g++ 12 at -O3 warn that a moved grid's sticking
    // may be uninitialised, a false alarm that would fail a Release build.
    std::vector<qsizetype> order(static_cast<size_t>(catalogue.pictures.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return catalogue.pictures.at(a).resourceName < catalogue.pictures.at(b).resourceName;
    });
    QList<NotationPicture> sorted;
    sorted.reserve(catalogue.pictures.size());
    for (const qsizetype index : order)
        sorted.append(catalogue.pictures.at(index));
    catalogue.pictures = std::move(sorted);
    return catalogue;
}

NotationCatalogue notationCatalogue(const QString& contentDirectory) {
    Diagnostics readingFaults;
    const ContentSource content = readContentDirectory(contentDirectory, readingFaults);
    if (!readingFaults.isEmpty())
        return NotationCatalogue{{}, readingFaults};
    return notationCatalogue(content);
}

} // namespace quintavo
