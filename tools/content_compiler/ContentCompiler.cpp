/*
 * Compiles lesson sources into the catalogue property list: CatalogueCompilation walks genres,
 * sub-genres and patterns, collecting every rule broken as a Diagnostic, while three hash maps
 * remember where each sub-genre identifier, sub-genre display name and pattern identifier was
 * first seen across the whole run. Once every genre is compiled, the genres and their sub-genres
 * are sorted by identifier. Any diagnostic ends the run without a property list; otherwise the XML
 * is parsed back with the program's loader and compared, pattern by pattern, with what was
 * compiled. fillPictureBaseName then tells the picture tools which name a pattern's fill pictures
 * use.
 */
#include "ContentCompiler.h"

#include "ContentDirectory.h"
#include "content/ContentRules.h"
#include "content/PatternCompiler.h"
#include "PlistWriter.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/HexLane.h"

#include <QHash>
#include <algorithm>

namespace quintavo {

namespace {

// Where a key was first seen, quoted as "file:line" when the same key turns up again.
struct Place {
    QString file;
    int line = 0;
};

// Used for one run only: result and the uniqueness maps build up across all genres, so a fresh
// object is needed for each compilation.
class CatalogueCompilation {
public:
    CompileResult run(const ContentSource& content, const Diagnostics& readingFaults) {
        result.diagnostics = readingFaults;
        // The empty-folder message appears only when nothing else was reported, so it is not added
        // on top of a reading fault.
        if (content.genres.isEmpty() && readingFaults.isEmpty())
            report(content.directory, 0,
                   QStringLiteral("no genre folders (such as '00Rock & Pop') in the folder"));
        for (const GenreSource& genre : content.genres)
            result.catalogue.genres.append(compileGenre(genre));
        sortCatalogue();
        if (!result.diagnostics.isEmpty()) {
            // Orders faults by file, then line; the stable sort keeps faults on the same line in
            // the order they were reported.
            std::stable_sort(result.diagnostics.begin(), result.diagnostics.end(),
                             [](const Diagnostic& a, const Diagnostic& b) {
                                 return a.file != b.file ? a.file < b.file : a.line < b.line;
                             });
            return std::move(result);
        }
        const QByteArray xml = catalogueXml(result.catalogue);
        if (std::optional<QString> fault = readBackFault(xml)) {
            report(content.directory, 0, *fault);
            return std::move(result);
        }
        result.propertyList = xml;
        return std::move(result);
    }

private:
    void report(const QString& file, int line, const QString& message) {
        result.diagnostics.append(Diagnostic{file, line, message});
    }

    CompiledGenre compileGenre(const GenreSource& genre) {
        CompiledGenre compiled;
        compiled.identifier = genre.identifier;
        if (std::optional<QString> fault = prefixedNameFault(genre.identifier))
            report(genre.folder, 0, QStringLiteral("a genre folder is named %1").arg(*fault));
        // Every further sub-genre of a Hits or Technique genre is reported, yet still compiled, so
        // its own faults are listed too.
        const bool singleSubGenre = isHitsGenre(genre.identifier) || isTechniqueGenre(genre.identifier);
        for (const SubGenreSource& subGenre : genre.subGenres) {
            if (singleSubGenre && subGenre.file != genre.subGenres.first().file)
                report(subGenre.file, subGenre.line,
                       QStringLiteral("the %1 genre holds one sub-genre only, the one in %2")
                           .arg(genre.identifier.mid(2), genre.subGenres.first().file));
            compiled.subGenres.append(compileSubGenre(genre, subGenre));
        }
        return compiled;
    }

    // "03Funk" passes; "03 Funk" fails the trim check, because " Funk" differs from "Funk" once
    // trimmed.
    static std::optional<QString> prefixedNameFault(const QString& identifier) {
        if (!hasSortPrefix(identifier) || identifier.mid(2).trimmed() != identifier.mid(2))
            return QStringLiteral("with a two-digit sort prefix and a name, such as '03Funk', not '%1'")
                .arg(identifier);
        if (identifier.contains(QLatin1Char('/')) || identifier.contains(QLatin1Char('=')))
            return QStringLiteral("without '/' or '=', not '%1'").arg(identifier);
        return std::nullopt;
    }

    CompiledSubGenre compileSubGenre(const GenreSource& genre, const SubGenreSource& subGenre) {
        CompiledSubGenre compiled;
        compiled.identifier = subGenre.identifier;
        compiled.file = subGenre.file;
        // Nothing more is checked for a sub-genre without an identifier; it is kept with no
        // patterns.
        if (subGenre.identifier.isEmpty())
            return compiled; // the parser has said so
        if (std::optional<QString> fault = prefixedNameFault(subGenre.identifier))
            report(subGenre.file, subGenre.line, QStringLiteral("a sub-genre is named %1").arg(*fault));
        // These maps live across the whole run, so a duplicate in another genre is reported too.
        checkUnique(subGenreByIdentifier, subGenre.identifier, subGenre.file, subGenre.line,
                    QStringLiteral("sub-genre '%1' is already in %2"));
        // Pictures and videos are filed under the sub-genre's display name.
        checkUnique(
            subGenreByName, subGenre.identifier.mid(2), subGenre.file, subGenre.line,
            QStringLiteral("a sub-genre named '%1' is already in %2; their pictures would share names"));
        if (subGenre.patterns.isEmpty())
            report(subGenre.file, subGenre.line,
                   QStringLiteral("the sub-genre has no patterns; the program would not list it"));

        // Local to this sub-genre: the same pattern name may appear again in another sub-genre.
        QHash<QString, Place> patternByName;
        const PatternContext context{genre.identifier, subGenre.file, &subGenre.patterns};
        for (const PatternSource& source : subGenre.patterns) {
            checkUnique(
                patternByIdentifier, source.identifier, subGenre.file, source.line,
                QStringLiteral("pattern identifier '%1' is already used in %2; favourites and completion "
                               "marks would find the other one"));
            // The name is the part before the first '=' with its two-character prefix dropped:
            // "03Funk=x" gives "Funk".
            checkUnique(patternByName, source.identifier.section(QLatin1Char('='), 0, 0).mid(2),
                        subGenre.file, source.line,
                        QStringLiteral("a pattern named '%1' is already in this sub-genre (%2)"));
            // A pattern that fails to compile is left out; compilePattern adds its faults to the
            // same list.
            if (std::optional<CompiledPattern> pattern = compilePattern(source, context, result.diagnostics))
                compiled.patterns.append(*pattern);
        }
        // Numbering needs file order, so it runs before the sort by identifier.
        numberInProgressionOrder(compiled.patterns, isListedEasyToHard(genre.identifier));
        std::sort(compiled.patterns.begin(), compiled.patterns.end(),
                  [](const CompiledPattern& a, const CompiledPattern& b) {
                      return identifierLess(a.identifier, b.identifier);
                  });
        return compiled;
    }

    // The list's order, from 1. Easy to hard: by difficulty, and within one
    // difficulty in the order the file gives them, so a teacher puts the
    // groove a style is built on first (and a pattern added at the end of a
    // file still finds its level). Otherwise by identifier. The identifiers
    // never change for it: favourites and completion marks keep to them.
    static void numberInProgressionOrder(QList<CompiledPattern>& inFileOrder, bool easyToHard) {
        // Sorting pointers leaves the list in file order while the order numbers are written
        // through them. Example: file order A(2), B(1), C(2) in difficulty, easy to hard, gives
        // B=1, A=2, C=3.
        QList<CompiledPattern*> order;
        for (CompiledPattern& pattern : inFileOrder)
            order.append(&pattern);
        if (easyToHard)
            std::stable_sort(order.begin(), order.end(), [](const CompiledPattern* a, const CompiledPattern* b) {
                return a->difficulty < b->difficulty;
            });
        else
            std::sort(order.begin(), order.end(), [](const CompiledPattern* a, const CompiledPattern* b) {
                return identifierLess(a->identifier, b->identifier);
            });
        for (qsizetype index = 0; index < order.size(); ++index)
            order[index]->order = static_cast<int>(index + 1);
    }

    // The first occurrence wins: a later duplicate is reported with the key as %1 and the first
    // place as %2, and the map is left unchanged.
    void checkUnique(QHash<QString, Place>& seen, const QString& key, const QString& file, int line,
                     const QString& message) {
        if (const auto found = seen.constFind(key); found != seen.constEnd()) {
            report(file, line, message.arg(key, QStringLiteral("%1:%2").arg(found->file).arg(found->line)));
            return;
        }
        seen.insert(key, Place{file, line});
    }

    // Sub-genres are sorted inside each genre after the genres themselves are ordered.
    void sortCatalogue() {
        auto& genres = result.catalogue.genres;
        std::sort(genres.begin(), genres.end(), [](const CompiledGenre& a, const CompiledGenre& b) {
            return identifierLess(a.identifier, b.identifier);
        });
        for (CompiledGenre& genre : genres)
            std::sort(genre.subGenres.begin(), genre.subGenres.end(),
                      [](const CompiledSubGenre& a, const CompiledSubGenre& b) {
                          return identifierLess(a.identifier, b.identifier);
                      });
    }

    // The program's loader is the judge of the file: it must read every
    // pattern back with exactly the lanes that were compiled.
    std::optional<QString> readBackFault(const QByteArray& xml) const {
        // Any rejection by the parser becomes the single fault of the run.
        std::variant<DataStore, QString> loaded = parseCatalogue(xml, {});
        if (const QString* reason = std::get_if<QString>(&loaded))
            return QStringLiteral("the program's loader rejects the compiled catalogue: %1").arg(*reason);
        const DataStore& store = std::get<DataStore>(loaded);
        for (const CompiledGenre& genre : result.catalogue.genres) {
            for (const CompiledSubGenre& subGenre : genre.subGenres) {
                for (const CompiledPattern& pattern : subGenre.patterns) {
                    // Each pattern is looked up by identifier and must sit in the same sub-genre
                    // with the same content.
                    const Pattern* read = store.patternNamed(pattern.identifier);
                    if (read == nullptr || read->subGenreIdentifier != subGenre.identifier ||
                        !lanesMatch(pattern, *read))
                        return QStringLiteral(
                                   "the program's loader reads pattern '%1' differently from how it "
                                   "was compiled")
                            .arg(pattern.identifier);
                }
            }
        }
        return std::nullopt;
    }

    static bool lanesMatch(const CompiledPattern& compiled, const Pattern& read) {
        // Lane index 0 is the left hand, 1 the left foot, 2 the right foot and 3 the right hand.
        const auto sameLanes = [](const CompiledLanes& lanes, const MIDI& midi) {
            return lanes.limbs[0] == midi.leftHand && lanes.limbs[1] == midi.leftFoot &&
                   lanes.limbs[2] == midi.rightFoot && lanes.limbs[3] == midi.rightHand;
        };
        if (compiled.groove && !sameLanes(*compiled.groove, read.midi))
            return false;
        if (compiled.bass &&
            (read.midi.bass != compiled.bass->bytes || read.midi.bassLoopBars != compiled.bass->passes))
            return false;
        // A missing fill list counts as zero fills, so a pattern compiled without fills matches
        // one read without any.
        const qsizetype fillCount = read.fills ? read.fills->size() : 0;
        if (fillCount != compiled.fills.size())
            return false;
        for (qsizetype index = 0; index < fillCount; ++index) {
            if (!sameLanes(compiled.fills[index], (*read.fills)[index]) ||
                (*read.fills)[index].crash != hexLaneBytes(compiled.crashText()))
                return false;
        }
        return read.tempo == compiled.tempo && read.difficulty == compiled.difficulty &&
               read.timeSignature == compiled.timeSignature && read.info == compiled.description &&
               read.bars == compiled.bars && read.order == compiled.order &&
               read.clickLevel == compiled.clickLevel;
    }

    // Filled step by step; run hands it back by move at every exit.
    CompileResult result;
    QHash<QString, Place> subGenreByIdentifier;
    QHash<QString, Place> subGenreByName;
    QHash<QString, Place> patternByIdentifier;
};

} // namespace

// A new compilation for each call, so the uniqueness maps never carry over from one call to the
// next.
CompileResult compileContent(const ContentSource& content, const Diagnostics& readingFaults) {
    return CatalogueCompilation().run(content, readingFaults);
}

CompileResult compileContentDirectory(const QString& directory) {
    Diagnostics readingFaults;
    // Faults found while reading are handed on so they count against the property list like any
    // other fault.
    const ContentSource content = readContentDirectory(directory, readingFaults);
    return compileContent(content, readingFaults);
}

QString fillPictureBaseName(const CompiledSubGenre& subGenre, const CompiledPattern& pattern) {
    // Patterns whose names differ only in a trailing number ("Funk 1" …
    // "Funk 5") share one set of fill pictures, filed under the name without
    // the number, as long as they play the fills of the first of them; one
    // that keeps its own fills (a ride groove among hi-hat ones) has its
    // pictures under its own name.
    const QString baseName = fillBaseName(pattern.name());
    // Only the first sibling in catalogue order that has fills and the same base name decides. If
    // its fills and crash equal this pattern's, the base name is used; otherwise this pattern's
    // own name. A pattern that is itself that first sibling gets the base name, as does one with
    // no such sibling. Example: "Funk 1" with fills F and "Funk 3" with fills G gives "Funk 3" its
    // own name.
    for (const CompiledPattern& sibling : subGenre.patterns) {
        if (sibling.fills.isEmpty() || fillBaseName(sibling.name()) != baseName)
            continue;
        return sibling.fills == pattern.fills && sibling.crash == pattern.crash ? baseName : pattern.name();
    }
    return baseName;
}

} // namespace quintavo
