// The command-line companion: looks into the catalogue and writes the MIDI
// file that playback would play, without a window.
#include "CatalogueSummary.h"
#include "MidiExport.h"

#include "catalogue/DataStore.h"
#include "catalogue/IntegerText.h"
#include "platform/Console.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace quintavo;

namespace {

constexpr int usageError = 2;

const char* const usage = R"(Usage: quintavo-cli [command]

Commands:
  summary                    genres and sub-genres with their pattern counts (default)
  list [--genre G]           patterns: identifier, resource name, tempo, time signature, difficulty, fills
                             (G: a genre or sub-genre, by name or identifier)
  show PATTERN               one pattern's details
  export PATTERN [options] -o FILE.mid
                             write exactly the MIDI file that playback would play
      --tempo N              tempo, 30 to 300 beats per minute (default: the pattern's)
      --no-count-in          start without the count-in bar
      --fill K               play as the fills player: groove bars ending in fill K (1 = first)
      --bars B               bars per fills cycle: 1, 2, 4 or 8 (default 2)
  help                       this text

A pattern is named by its display name or its full identifier.
)";

int fail(const QString& message) {
    std::fprintf(stderr, "quintavo-cli: %s\n", qPrintable(message));
    return usageError;
}

const Pattern* findPattern(const QString& name) {
    return DataStore::shared().patternNamed(name);
}

QString unknownPattern(const QString& name) {
    const QStringList suggestions = closestPatternNames(DataStore::shared(), name, 3);
    QString message = QStringLiteral("no pattern named \"%1\"").arg(name);
    if (!suggestions.isEmpty())
        message += QStringLiteral("; did you mean \"%1\"?").arg(suggestions.join(QStringLiteral("\", \"")));
    return message;
}

int showPattern(const QString& name) {
    const Pattern* pattern = findPattern(name);
    if (pattern == nullptr)
        return fail(unknownPattern(name));
    consoleLine(QStringLiteral("%1%2").arg(pattern->name(),
                                           pattern->secondaryName() ? " — " + *pattern->secondaryName() : QString()));
    consoleLine(QStringLiteral("identifier:     %1").arg(pattern->identifier));
    consoleLine(QStringLiteral("genre:          %1 / %2").arg(pattern->genreName, pattern->subGenreName()));
    consoleLine(QStringLiteral("resource name:  %1").arg(pattern->fullName()));
    consoleLine(QStringLiteral("tempo:          %1").arg(pattern->tempo));
    consoleLine(QStringLiteral("time signature: %1 (%2 beats per bar)")
                    .arg(pattern->timeSignature.isEmpty() ? QStringLiteral("-") : pattern->timeSignature)
                    .arg(pattern->beatsPerBar()));
    consoleLine(QStringLiteral("difficulty:     %1").arg(pattern->difficulty));
    consoleLine(QStringLiteral("bars per pass:  %1").arg(pattern->bars));
    consoleLine(QStringLiteral("fills:          %1").arg(pattern->fills ? pattern->fills->size() : 0));
    consoleLine(QStringLiteral("bass line:      %1")
                    .arg(pattern->midi.bassLoopBars > 0 ? QStringLiteral("%1 bars").arg(pattern->midi.bassLoopBars)
                                                        : QStringLiteral("none")));
    if (!pattern->info.isEmpty())
        consoleLine(pattern->info);
    return 0;
}

std::optional<qint64> integerOption(const QStringList& arguments, qsizetype& index, QString* error) {
    if (index + 1 >= arguments.size()) {
        *error = QStringLiteral("%1 needs a number").arg(arguments[index]);
        return std::nullopt;
    }
    const std::optional<qint64> value = parseIntegerText(arguments[++index]);
    if (!value)
        *error = QStringLiteral("%1 needs a number, not \"%2\"").arg(arguments[index - 1], arguments[index]);
    return value;
}

int writeMidi(const QStringList& arguments) {
    if (arguments.isEmpty())
        return fail(QStringLiteral("export needs a pattern name"));
    const Pattern* pattern = findPattern(arguments.first());
    if (pattern == nullptr)
        return fail(unknownPattern(arguments.first()));
    MidiExportRequest request;
    QString outputPath;
    QString error;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == QLatin1String("--no-count-in")) {
            request.countIn = false;
        } else if (option == QLatin1String("--tempo")) {
            const auto tempo = integerOption(arguments, i, &error);
            if (!tempo)
                return fail(error);
            request.tempo = *tempo;
        } else if (option == QLatin1String("--fill")) {
            const auto fill = integerOption(arguments, i, &error);
            if (!fill)
                return fail(error);
            request.fill = static_cast<int>(*fill);
        } else if (option == QLatin1String("--bars")) {
            const auto bars = integerOption(arguments, i, &error);
            if (!bars)
                return fail(error);
            request.loopBars = static_cast<int>(*bars);
        } else if (option == QLatin1String("-o") && i + 1 < arguments.size()) {
            outputPath = arguments[++i];
        } else {
            return fail(QStringLiteral("unknown option \"%1\"").arg(option));
        }
    }
    if (outputPath.isEmpty())
        return fail(QStringLiteral("export needs -o FILE.mid"));
    const std::optional<QByteArray> bytes = exportMidi(*pattern, request, &error);
    if (!bytes)
        return fail(error);
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(outputPath, file.errorString()));
    consoleLine(QStringLiteral("Wrote %1 (%2 bytes)").arg(outputPath).arg(bytes->size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // The layout override is for the window; the companion accepts and ignores it.
    arguments.removeIf([](const QString& argument) { return argument.startsWith(QLatin1String("--idiom=")); });
    const QString command = arguments.isEmpty() ? QStringLiteral("summary") : arguments.takeFirst();

    if (command == QLatin1String("summary") && arguments.isEmpty()) {
        std::fputs(qPrintable(catalogueSummary(DataStore::shared())), stdout);
        return 0;
    }
    if (command == QLatin1String("list")) {
        if (!arguments.isEmpty() && (arguments.size() != 2 || arguments.first() != QLatin1String("--genre")))
            return fail(QStringLiteral("list takes only --genre G"));
        const QString genre = arguments.value(1);
        const QString listing = patternListing(DataStore::shared(), genre);
        if (listing.isEmpty())
            return fail(QStringLiteral("no genre or sub-genre named \"%1\"").arg(genre));
        std::fputs(qPrintable(listing), stdout);
        return 0;
    }
    if (command == QLatin1String("show") && arguments.size() == 1)
        return showPattern(arguments.first());
    if (command == QLatin1String("export"))
        return writeMidi(arguments);
    if (command == QLatin1String("help") || command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    std::fputs(usage, stderr);
    return usageError;
}
