/*
 * Command-line front end of the content compiler. It checks the arguments, compiles the content
 * folder once and prints every diagnostic to stderr, then takes one of three paths: --dump prints
 * one pattern's timeline, --check prints a summary, and otherwise the cache is built from the
 * compiled property list and both files are written. Exit code 2 means wrong usage, 1 faults or a
 * failed write, and 0 success.
 */
#include "ContentCompiler.h"
#include "EventDump.h"

#include "catalogue/CatalogueCache.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

using namespace quintavo;

namespace {

// qPrintable converts to the local 8-bit encoding, whereas printOut always sends UTF-8.
void printError(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

void printOut(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

// Totals sub-genres and patterns over all genres and adds one line per genre; with no genres the
// last part is empty.
QString summary(const CompiledCatalogue& catalogue) {
    int subGenres = 0;
    int patterns = 0;
    QStringList perGenre;
    for (const CompiledGenre& genre : catalogue.genres) {
        int inGenre = 0;
        for (const CompiledSubGenre& subGenre : genre.subGenres)
            inGenre += static_cast<int>(subGenre.patterns.size());
        subGenres += static_cast<int>(genre.subGenres.size());
        patterns += inGenre;
        perGenre.append(QStringLiteral("  %1: %2 sub-genres, %3 patterns")
                            .arg(genre.identifier)
                            .arg(genre.subGenres.size())
                            .arg(inGenre));
    }
    return QStringLiteral("%1 genres, %2 sub-genres, %3 patterns\n%4\n")
        .arg(catalogue.genres.size())
        .arg(subGenres)
        .arg(patterns)
        .arg(perGenre.join(QLatin1Char('\n')));
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves any existing file as it was.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile output(path);
    if (output.open(QIODevice::WriteOnly) && output.write(bytes) == bytes.size() && output.commit())
        return true;
    printError(QStringLiteral("%1: cannot be written: %2").arg(path, output.errorString()));
    return false;
}

// The property list's cache, read back through the program's own loader so
// that the cache holds exactly what the program would make of the list.
std::optional<QByteArray> cacheOf(const QByteArray& propertyList) {
    // The result holds either a DataStore or a reason string; only the reason is checked for here.
    auto parsed = parseCatalogue(propertyList, {});
    if (const QString* reason = std::get_if<QString>(&parsed)) {
        printError(QStringLiteral("the compiled property list does not load: %1").arg(*reason));
        return std::nullopt;
    }
    return catalogueCacheBytes(std::get<DataStore>(parsed), catalogueSourceOf(propertyList));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quintavo-content-compiler"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compiles the lesson sources in CONTENT_DIR (see content/FORMAT.md) into the catalogue "
        "property list, and the list's cache beside it (OUTPUT.cache)."));
    parser.addHelpOption();
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Only check the sources; write nothing."));
    const QCommandLineOption dumpOption(QStringLiteral("dump"),
                                        QStringLiteral("Print the timeline of every note of a pattern."),
                                        QStringLiteral("PATTERN"));
    parser.addOption(checkOption);
    parser.addOption(dumpOption);
    parser.addPositionalArgument(QStringLiteral("CONTENT_DIR"), QStringLiteral("The content folder."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The property list to write (not with --check or --dump)."),
                                 QStringLiteral("[OUTPUT.plist]"));
    parser.process(application);

    const QStringList arguments = parser.positionalArguments();
    // OUTPUT is required when writing and must be absent with --check or --dump; for example
    // "--check dir out.plist" has two arguments where one is expected, and so exits with 2.
    const bool writes = !parser.isSet(checkOption) && !parser.isSet(dumpOption);
    if (arguments.size() != (writes ? 2 : 1)) {
        printError(QStringLiteral("usage: quintavo-content-compiler CONTENT_DIR OUTPUT.plist\n"
                                  "       quintavo-content-compiler --check CONTENT_DIR\n"
                                  "       quintavo-content-compiler --dump PATTERN CONTENT_DIR"));
        return 2;
    }

    // Diagnostics from every file are printed before any path is chosen, so --dump and --check
    // show them too.
    const CompileResult result = compileContentDirectory(arguments[0]);
    for (const Diagnostic& diagnostic : result.diagnostics)
        printError(diagnostic.text());

    // An author checking one pattern still sees it while another file has
    // faults; only patterns without faults of their own are in the catalogue.
    if (parser.isSet(dumpOption)) {
        const CompiledPattern* pattern = result.catalogue.patternNamed(parser.value(dumpOption));
        if (pattern == nullptr) {
            printError(QStringLiteral("no pattern named '%1' without faults").arg(parser.value(dumpOption)));
            return 1;
        }
        printOut(dumpPattern(*pattern));
        // Even after a dump, the exit code reports faults found elsewhere in the content.
        return result.succeeded() ? 0 : 1;
    }
    // Both --check and writing stop here on any fault, printing the number of diagnostics.
    if (!result.succeeded()) {
        printError(QStringLiteral("%1 error(s); nothing written").arg(result.diagnostics.size()));
        return 1;
    }
    if (!writes) {
        printOut(summary(result.catalogue));
        return 0;
    }

    // The cache is built first, so a property list that does not load leaves both files unwritten.
    // The list is written before its cache, so a failed cache write can leave a new list beside an
    // older cache.
    const std::optional<QByteArray> cache = cacheOf(result.propertyList);
    if (!cache || !writeWhole(arguments[1], result.propertyList) ||
        !writeWhole(catalogueCachePath(arguments[1]), *cache))
        return 1;
    printOut(summary(result.catalogue));
    return 0;
}
