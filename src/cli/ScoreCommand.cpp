/*
 * Parses the score command's words into ScoreOptions, finds the named pattern or groove, builds
 * that pattern's practice file in memory and reads its strokes. It then judges against them either
 * a MIDI performance read from disk or a recorded audio take. Parsing checks every range and
 * combination of options before any file is touched. scoreCommand then reads the performance bytes
 * and takes the velocity thresholds from the option or from the stored settings. It prints the
 * summary as a table or as indented JSON on stdout. Command-line and pattern problems are reported
 * as usage errors; unreadable input is reported as failed.
 */
#include "ScoreCommand.h"

#include "CatalogueSummary.h"
#include "CommandResult.h"
#include "GroovesCommand.h"
#include "ScoreAudioTake.h"
#include "catalogue/Constants.h"
#include "catalogue/DataStore.h"
#include "catalogue/IntegerText.h"
#include "input/InputSettings.h"
#include "input/PerformanceScoring.h"
#include "input/PracticeFileStrokes.h"
#include "platform/KeyValueStore.h"
#include "platform/PartialFile.h"
#include "practice/PatternFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo::cli {

namespace {

// A performance of two hours is well under a megabyte; a file ten times the
// size is no performance, and reading it whole (or /dev/zero) would only
// exhaust memory.
constexpr qint64 largestPerformanceBytes = 10 * 1024 * 1024;

// Reads the performance by the name's bytes, as the other commands take
// names: a name that is not UTF-8 is still a name. Only a regular file (or a
// link to one): a FIFO would block for ever, a device has no end.
std::optional<QByteArray> readPerformance(const QByteArray& path, QString* error) {
    // The name is decoded only for messages; the open uses the raw bytes.
    const QString shown = QFile::decodeName(path);
    // Every refusal takes the form "can't read NAME: reason".
    const auto refuse = [&](const QString& why) {
        *error = QStringLiteral("can't read %1: %2").arg(shown, why);
        return std::nullopt;
    };
    // Not blocking: opening a FIFO would wait for a writer.
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    // The type is checked with fstat on the open descriptor, so it describes the very file that
    // will be read, not whatever the name points to later.
    if (!S_ISREG(status.st_mode))
        return refuse(QStringLiteral("it is not a regular file"));
    // Exactly 10 MiB (10485760 bytes) is still accepted; one byte more is refused.
    if (status.st_size > largestPerformanceBytes)
        return refuse(QStringLiteral("it is %1 bytes, more than any performance (at most %2)")
                          .arg(static_cast<qint64>(status.st_size))
                          .arg(largestPerformanceBytes));
    // The buffer is sized once, from fstat. An empty file gives an empty buffer, and the loop
    // below never runs.
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    // A file that grows while it is read is read up to the size it had.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        // A read that a signal interrupts before any data arrives is simply retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(QString::fromLocal8Bit(std::strerror(errno)));
        // End of file before the expected size means the file shrank; only the bytes read are
        // kept, by the truncate below.
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

std::optional<ScoreOptions> fail(QString* error, const QString& message) {
    *error = message;
    return std::nullopt;
}

} // namespace

// Each word is decoded as UTF-8 for matching. File paths are taken from rawArguments at the same
// index, so names keep their exact bytes.
std::optional<ScoreOptions> ScoreOptions::parse(const QByteArrayList& rawArguments, QString* error) {
    QStringList arguments;
    for (const QByteArray& argument : rawArguments)
        arguments.append(QString::fromUtf8(argument));
    // The first word must be the pattern name; an empty list, or an option in first place, is a
    // usage error.
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-')))
        return fail(error, QStringLiteral("score needs a pattern name first"));
    ScoreOptions options;
    options.pattern = arguments.first();
    // Remembers each option given, so a repeated option is refused, whether it is a flag or takes
    // a value.
    QSet<QString> seen;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const bool flag = option == QLatin1String("--no-count-in") || option == QLatin1String("--json") ||
                          option == QLatin1String("--pad") || option == QLatin1String("--by-band");
        const bool withValue = option == QLatin1String("--performance") ||
                               option == QLatin1String("--performance-audio") || option == QLatin1String("--tempo") ||
                               option == QLatin1String("--window") || option == QLatin1String("--latency") ||
                               option == QLatin1String("--velocity-thresholds");
        if (!flag && !withValue)
            return fail(error, QStringLiteral("score does not take \"%1\"").arg(option));
        if (seen.contains(option))
            return fail(error, QStringLiteral("%1 is given twice").arg(option));
        seen.insert(option);
        if (option == QLatin1String("--no-count-in")) {
            options.countIn = false;
            continue;
        }
        if (option == QLatin1String("--json")) {
            options.json = true;
            continue;
        }
        if (option == QLatin1String("--pad") || option == QLatin1String("--by-band")) {
            (option == QLatin1String("--pad") ? options.pad : options.byBand) = true;
            continue;
        }
        // A value-taking option given as the last word has nothing to take.
        if (i + 1 >= arguments.size())
            return fail(error, QStringLiteral("%1 needs a value").arg(option));
        // The pre-increment consumes the value, so the loop goes on with the word after it.
        const QString value = arguments[++i];
        if (option == QLatin1String("--performance") || option == QLatin1String("--performance-audio")) {
            (option == QLatin1String("--performance") ? options.performancePath : options.audioPath) = rawArguments[i];
            continue;
        }
        if (option == QLatin1String("--velocity-thresholds")) {
            options.velocityThresholds = VelocityThresholds::parse(value);
            if (!options.velocityThresholds)
                return fail(error, QStringLiteral("--velocity-thresholds needs SOFT,LOUD: two velocities 1 to 127, "
                                                  "SOFT below LOUD, not \"%1\"")
                                       .arg(value));
            continue;
        }
        // Only --tempo, --window and --latency reach this point, and all three need a whole
        // number. For example, "90" passes here and is then checked against its range.
        const std::optional<qint64> number = parseIntegerText(value);
        if (!number)
            return fail(error, QStringLiteral("%1 needs a whole number, not \"%2\"").arg(option, value));
        if (option == QLatin1String("--tempo")) {
            if (*number < K::minimumTempo || *number > K::maximumTempo)
                return fail(error, QStringLiteral("the tempo must be %1 to %2 beats per minute, not %3")
                                       .arg(K::minimumTempo)
                                       .arg(K::maximumTempo)
                                       .arg(*number));
            options.tempo = *number;
        } else if (option == QLatin1String("--window")) {
            if (*number < InputSettings::smallestWindowMs || *number > InputSettings::largestWindowMs)
                return fail(error, QStringLiteral("the matching window must be %1 to %2 ms, not %3")
                                       .arg(InputSettings::smallestWindowMs)
                                       .arg(InputSettings::largestWindowMs)
                                       .arg(*number));
            options.windowMs = *number;
        } else {
            // Latency may be negative, within the same bound on either side of zero.
            if (*number < -InputSettings::largestLatencyMs || *number > InputSettings::largestLatencyMs)
                return fail(error, QStringLiteral("the input latency must be %1 to %2 ms, not %3")
                                       .arg(-InputSettings::largestLatencyMs)
                                       .arg(InputSettings::largestLatencyMs)
                                       .arg(*number));
            options.latencyMs = *number;
        }
    }
    // The combinations are checked after all words are read, so the outcome does not depend on the
    // order the options came in.
    if (!options.performancePath.isEmpty() && !options.audioPath.isEmpty())
        return fail(error, QStringLiteral("score takes --performance or --performance-audio, not both"));
    if (options.performancePath.isEmpty() && options.audioPath.isEmpty())
        return fail(error, QStringLiteral("score needs --performance FILE.mid"));
    // --pad and --by-band only set the mode for an audio take, so a MIDI performance with either
    // is refused.
    if ((options.pad || options.byBand) && options.audioPath.isEmpty())
        return fail(error, QStringLiteral("%1 is for --performance-audio").arg(options.pad ? "--pad" : "--by-band"));
    if (options.pad && options.byBand)
        return fail(error, QStringLiteral("--pad and --by-band exclude each other: a pad has one surface"));
    return options;
}

int scoreCommand(const QByteArrayList& arguments) {
    QString error;
    const std::optional<ScoreOptions> options = ScoreOptions::parse(arguments, &error);
    if (!options)
        return report(usageError, error);
    // A name found neither in the catalogue nor among the grooves is a usage error.
    const NamedPattern named = patternOrGroove(GrooveStore(GrooveStore::standardFolder()), options->pattern);
    if (!named.pattern)
        return report(usageError, named.error);
    // The pointer stays valid for as long as named lives, which is the rest of the function.
    const Pattern* pattern = &*named.pattern;

    // Only the MIDI path reads a file here; an audio take is read later, by scoreAudioTake.
    std::optional<QByteArray> performance;
    if (options->audioPath.isEmpty()) {
        performance = readPerformance(options->performancePath, &error);
        if (!performance)
            return report(failed, error);
    }

    // A tempo of 0 means none was given, so the pattern's own tempo is used after passing through
    // limitedTempo.
    const qint64 tempo = options->tempo != 0 ? options->tempo : PatternFile::limitedTempo(pattern->tempo);
    const qint64 beats = PatternFile::lessonBeats(*pattern);
    // The practice file is built in memory with the same count-in and tempo that scoring uses,
    // then read back as strokes.
    const QByteArray practiceBytes = PatternFile::lesson(*pattern, options->countIn, tempo);
    const std::optional<PracticeFileStrokes> practice =
        PracticeFileStrokes::read(practiceBytes, beats, options->countIn, &error);
    if (!practice)
        return report(failed, QStringLiteral("the practice file could not be read: %1").arg(error));

    std::optional<ScoreSummary> summary;
    if (performance) {
        PerformanceScoring scoring;
        scoring.windowMs = options->windowMs;
        scoring.latencyMs = options->latencyMs;
        // An explicit --velocity-thresholds replaces the stored calibration entirely.
        if (options->velocityThresholds) {
            scoring.thresholds = *options->velocityThresholds;
        } else {
            // Read only: the calibration the settings screen stored.
            const KeyValueStore settings(KeyValueStore::standardFilePath());
            scoring.thresholds = InputSettings::velocityThresholds(settings);
        }
        summary = scoring.score(*practice, *performance, &error);
        // The performance's name is decoded from its bytes only for this message.
        if (!summary)
            return report(failed, QStringLiteral("%1 cannot be scored: %2")
                                      .arg(QFile::decodeName(options->performancePath), error));
    } else {
        summary = scoreAudioTake(*options, *practice, &error);
        if (!summary)
            return report(failed, error);
    }

    // JSON and the table both go to stdout. Only the table gets a heading, showing the tempo
    // actually used and whether the count-in was left out.
    if (options->json) {
        std::fputs(QJsonDocument(summary->toJson()).toJson(QJsonDocument::Indented).constData(), stdout);
    } else {
        std::fprintf(stdout, "%s at %lld beats per minute%s\n\n", qPrintable(listedName(*pattern)),
                     static_cast<long long>(tempo), options->countIn ? "" : ", without count-in");
        std::fputs(summary->table().toUtf8().constData(), stdout);
    }
    return succeeded;
}

} // namespace quintavo::cli
