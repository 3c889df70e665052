/*
 * Brings the user's grooves to the command line: it finds a pattern by name among lessons and then
 * grooves, lists the grooves, and imports a MIDI or lesson file as a new groove. Each path reads
 * through the GrooveStore it is given and turns failures into a message or an exit status to
 * print. Import also saves what it reads through that store.
 */
#include "GroovesCommand.h"

#include "CatalogueSummary.h"
#include "CommandResult.h"
#include "catalogue/DataStore.h"
#include "grooves/GroovePattern.h"
#include "grooves/GrooveFileImport.h"
#include "grooves/MidiGrooveImport.h"
#include "platform/Console.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>

namespace quintavo::cli {

NamedPattern patternOrGroove(const GrooveStore& grooves, const QString& name) {
    const DataStore& store = DataStore::shared();
    // Catalogue lessons win over a groove of the same name; that groove can still be reached by
    // its prefixed identifier.
    if (const Pattern* pattern = patternForCommandLine(store, name))
        return NamedPattern{*pattern, {}};
    // The identifier's prefix is stripped so the store is asked by the bare groove name; any other
    // name is looked up as it stands.
    const QString grooveName =
        isUserGrooveIdentifier(name) ? name.mid(qsizetype(qstrlen(userGrooveIdentifierPrefix))) : name;
    if (!grooves.contains(grooveName))
        return NamedPattern{std::nullopt, unknownPatternMessage(store, name)};
    const Result<GrooveReading> reading = grooves.load(grooveName);
    if (!reading)
        return NamedPattern{std::nullopt, reading.error().reason};
    Result<Pattern> pattern = groovePattern(reading->groove);
    if (!pattern)
        return NamedPattern{std::nullopt,
                            QStringLiteral("the groove \"%1\" cannot be played: %2").arg(grooveName, pattern.error().reason)};
    return NamedPattern{std::move(*pattern), {}};
}

int groovesCommand(const GrooveStore& grooves, const QStringList& arguments) {
    if (!arguments.isEmpty())
        return report(usageError, QStringLiteral("grooves takes no arguments"));
    const QStringList names = grooves.names();
    if (names.isEmpty()) {
        consoleLine(QStringLiteral("No grooves yet (they live in %1).").arg(grooves.folder()));
        return succeeded;
    }
    // The widest name sets the first column so the figures on every line align.
    qsizetype width = 0;
    for (const QString& name : names)
        width = std::max(width, name.size());
    int status = succeeded;
    for (const QString& name : names) {
        const Result<GrooveReading> reading = grooves.load(name);
        // A groove that cannot be read is reported on stderr and skipped; the rest are still
        // listed, and the exit status becomes 1.
        if (!reading) {
            std::fprintf(stderr, "quintavo-cli: %s\n", qPrintable(reading.error().reason));
            status = failed;
            continue;
        }
        const Groove& groove = reading->groove;
        consoleLine(QStringLiteral("%1  %2 bpm  %3  %4 %5  difficulty %6")
                        .arg(name.leftJustified(width))
                        .arg(groove.tempo, 3)
                        .arg(groove.timeSignature.leftJustified(5))
                        .arg(groove.bars)
                        .arg(groove.bars == 1 ? QStringLiteral("bar ") : QStringLiteral("bars"))
                        .arg(groove.difficulty));
    }
    return status;
}

namespace {

// "--grid 16": steps per whole note, as drummers name the grid (8ths, 16ths,
// 12 for eighth triplets, 32nds); the groove counts steps per quarter beat.
std::optional<int> stepsPerBeatOfGrid(const QString& text) {
    bool number = false;
    const int grid = text.toInt(&number);
    // For example, 16 gives 4 steps per beat and 12 gives 3; 10 is refused because it does not
    // split into whole beats, and a grid whose quarter exceeds maximumStepsPerBeat is refused too.
    if (!number || grid < 4 || grid % 4 != 0 || grid / 4 > maximumStepsPerBeat)
        return std::nullopt;
    return grid / 4;
}

} // namespace

int importCommand(const GrooveStore& grooves, const QStringList& arguments) {
    QString path;
    QString name;
    std::optional<int> stepsPerBeat;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // An option with no word after it falls through to the usage message, since it begins with
        // '-'.
        const bool hasValue = index + 1 < arguments.size();
        if (argument == QLatin1String("--name") && hasValue) {
            name = arguments[++index];
        } else if (argument == QLatin1String("--grid") && hasValue) {
            const std::optional<int> steps = stepsPerBeatOfGrid(arguments[++index]);
            if (!steps)
                return report(usageError, QStringLiteral("--grid is 8, 12, 16, 24, 32 or 64 steps per bar of 4/4"));
            stepsPerBeat = *steps;
        } else if (argument.startsWith(QLatin1Char('-')) || !path.isEmpty()) {
            return report(usageError, QStringLiteral("import takes FILE.mid|FILE.drums [--name N] [--grid 16]"));
        } else {
            path = argument;
        }
    }
    if (path.isEmpty())
        return report(usageError, QStringLiteral("import takes FILE.mid|FILE.drums [--name N] [--grid 16]"));
    // A file that import does not take is refused as a usage error before any import is tried.
    if (!isImportableGrooveFile(path))
        return report(usageError, QStringLiteral("import reads .mid and .drums files, not \"%1\"").arg(path));
    const Result<ImportedGroove> imported = importGrooveFile(grooves, {path, name, stepsPerBeat});
    if (!imported)
        return report(failed, imported.error().reason);
    const Groove& groove = imported->groove;
    // The groove is saved before its notes are printed, so nothing is printed for an import that
    // could not be kept; the saved value is shown beside the groove's name.
    const Result<QString> saved = grooves.save(groove);
    if (!saved)
        return report(failed, saved.error().reason);
    for (const QString& note : imported->notes)
        consoleLine(QStringLiteral("  %1").arg(note));
    consoleLine(QStringLiteral("Imported \"%1\" (%2)").arg(groove.name, *saved));
    return succeeded;
}

} // namespace quintavo::cli
