/*
 * Parses the arguments of export, render and play into PlaybackOptions: a pattern name first, then
 * options each allowed at most once, some only for certain commands. Values are checked as they
 * are read. Click shaping goes to parseClickOption and --mute lists to parseMutedChannels. Checks
 * that tie options together run after the loop. Arguments arrive as bytes so that -o keeps the
 * exact bytes of its path while everything else is read as UTF-8. Every failure puts one message
 * in error and returns nothing.
 */
#include "PlaybackOptions.h"

#include "catalogue/Constants.h"
#include "catalogue/IntegerText.h"
#include "practice/PatternFile.h"
#include "sound/AudioOutputs.h"

#include <QSet>
#include <array>
#include <cmath>

namespace quintavo {

namespace {

// Indexed like ChannelFlags: a name's position is the channel it mutes, so "bass" is channel 5.
constexpr std::array<const char*, instrumentChannelCount> channelNames{"lh", "lf",        "rf",
                                                                       "rh", "metronome", "bass"};
// A day of practice is more than any file holds; beyond it a number is a typo.
constexpr double longestMinutes = 24 * 60;
// One frame at the sample rate of playback and rendering, 44.1 kHz: a
// shorter limit would make an empty file or no sound at all.
constexpr double shortestMinutes = 1.0 / 44'100 / 60;

// Sets the message and returns an empty result, so each check can fail in one line.
std::optional<PlaybackOptions> fail(QString* error, const QString& message) {
    *error = message;
    return std::nullopt;
}

QString commandName(PlaybackOptions::Command command) {
    switch (command) {
    case PlaybackOptions::Command::exportMidi:
        return QStringLiteral("export");
    case PlaybackOptions::Command::render:
        return QStringLiteral("render");
    case PlaybackOptions::Command::play:
        return QStringLiteral("play");
    }
    return {};
}

// The click's shape, as the "Practice" panel sets it: names as the store
// spells them, a gap as "ON,OFF" bars, random mutes as "PCT[:SEED]" of beats.
bool parseClickOption(const QString& option, const QString& value, ClickOptions& click, QString* error) {
    // Numbers are trimmed before parsing, so " 50" reads as 50. An option not matched below leaves
    // click unchanged and still returns true.
    const auto number = [](const QString& text) { return parseIntegerText(text.trimmed()); };
    if (option == QLatin1String("--subdivision")) {
        const std::optional<ClickOptions::Subdivision> subdivision = ClickOptions::subdivisionNamed(value);
        if (!subdivision) {
            *error = QStringLiteral("--subdivision takes %1, not \"%2\"")
                         .arg(ClickOptions::subdivisionNames().join(QStringLiteral(", ")), value);
            return false;
        }
        click.subdivision = *subdivision;
    } else if (option == QLatin1String("--click-sound")) {
        const std::optional<ClickOptions::Sound> sound = ClickOptions::soundNamed(value);
        if (!sound) {
            *error = QStringLiteral("--click-sound takes %1, not \"%2\"")
                         .arg(ClickOptions::soundNames().join(QStringLiteral(", ")), value);
            return false;
        }
        click.sound = *sound;
    } else if (option == QLatin1String("--click-level")) {
        const std::optional<qint64> level = number(value);
        // The level runs from the ClickOptions minimum to 100 inclusive; text that is not an
        // integer gets the same message.
        if (!level || *level < ClickOptions::minimumLevelPercent || *level > 100) {
            *error = QStringLiteral("--click-level takes a percentage from %1 to 100, not \"%2\"")
                         .arg(ClickOptions::minimumLevelPercent)
                         .arg(value);
            return false;
        }
        click.levelPercent = static_cast<int>(*level);
    } else if (option == QLatin1String("--gap")) {
        // Exactly one comma is needed: "3,1" gives 3 bars on and 1 off, while "3" or "3,1,2" leave
        // both empty and are refused.
        const QStringList parts = value.split(QLatin1Char(','));
        const std::optional<qint64> on = parts.size() == 2 ? number(parts[0]) : std::nullopt;
        const std::optional<qint64> off = parts.size() == 2 ? number(parts[1]) : std::nullopt;
        if (!on || !off || *on < 1 || *off < 1 || *on > ClickOptions::maximumGapBars ||
            *off > ClickOptions::maximumGapBars) {
            *error = QStringLiteral("--gap takes ON,OFF: bars with and without the click, 1 to %1 each, not \"%2\"")
                         .arg(ClickOptions::maximumGapBars)
                         .arg(value);
            return false;
        }
        click.gapOnBars = static_cast<int>(*on);
        click.gapOffBars = static_cast<int>(*off);
    } else if (option == QLatin1String("--random-mute")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        // The seed is optional. "20" gives 20 % with seed 1 and "20:7" gives seed 7. Three or more
        // parts are refused.
        const std::optional<qint64> percent = parts.size() <= 2 ? number(parts[0]) : std::nullopt;
        const std::optional<qint64> seed = parts.size() == 2 ? number(parts[1]) : std::optional<qint64>(1);
        // The seed must fit an unsigned 32-bit value, 0 to 4294967295, before the cast to quint32.
        if (!percent || !seed || *percent < ClickOptions::minimumRandomMutePercent ||
            *percent > ClickOptions::maximumRandomMutePercent || *seed < 0 || *seed > 0xFFFFFFFFLL) {
            *error = QStringLiteral("--random-mute takes PCT[:SEED]: %1 to %2 % of the beats and a seed from 0 to "
                                    "4294967295, not \"%3\"")
                         .arg(ClickOptions::minimumRandomMutePercent)
                         .arg(ClickOptions::maximumRandomMutePercent)
                         .arg(value);
            return false;
        }
        click.randomMutePercent = static_cast<int>(*percent);
        click.randomMuteSeed = static_cast<quint32>(*seed);
    }
    return true;
}

} // namespace

std::optional<ChannelFlags> PlaybackOptions::parseMutedChannels(const QString& list, QString* error) {
    ChannelFlags muted{};
    // Each comma-separated name is matched after trimming and lowercasing, so "LH, bass" mutes
    // channels 0 and 5. An empty item, as from a trailing comma or an empty list, is refused. A
    // repeated name just sets its flag again.
    for (const QString& name : list.split(QLatin1Char(','))) {
        const QString trimmed = name.trimmed().toLower();
        const auto found = std::find_if(channelNames.begin(), channelNames.end(),
                                        [&](const char* known) { return trimmed == QLatin1String(known); });
        if (found == channelNames.end()) {
            *error = QStringLiteral(
                         "--mute takes lh, lf, rf, rh, metronome and bass, separated by commas, not \"%1\"")
                         .arg(name);
            return std::nullopt;
        }
        muted[static_cast<size_t>(found - channelNames.begin())] = true;
    }
    return muted;
}

// Encodes each argument as UTF-8 and calls the byte overload, so both entry points share one set
// of checks.
std::optional<PlaybackOptions> PlaybackOptions::parse(Command command, const QStringList& arguments,
                                                      QString* error) {
    QByteArrayList bytes;
    bytes.reserve(arguments.size());
    for (const QString& argument : arguments)
        bytes.append(argument.toUtf8());
    return parse(command, bytes, error);
}

// Each byte argument is decoded as UTF-8 for matching, but -o takes the undecoded bytes at the
// same index.
std::optional<PlaybackOptions> PlaybackOptions::parse(Command command, const QByteArrayList& rawArguments,
                                                      QString* error) {
    QStringList arguments;
    arguments.reserve(rawArguments.size());
    for (const QByteArray& argument : rawArguments)
        arguments.append(QString::fromUtf8(argument));
    const QString name = commandName(command);
    // The pattern must come first; a first argument starting with '-' counts as an option, so a
    // pattern name cannot begin with a dash.
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-')))
        return fail(error, QStringLiteral("%1 needs a pattern name first").arg(name));
    PlaybackOptions options;
    options.pattern = arguments.first();
    // seen holds each option exactly as spelled, so "--tempo 90 --tempo 100" fails at the second
    // --tempo.
    QSet<QString> seen;
    bool barsGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        // Three flags take no value; every other allowed option consumes the next argument.
        const bool takesValue = option != QLatin1String("--no-count-in") && option != QLatin1String("--accent") &&
                                option != QLatin1String("--silent-band");
        const bool clickOption = option == QLatin1String("--accent") || option == QLatin1String("--subdivision") ||
                                 option == QLatin1String("--click-sound") || option == QLatin1String("--click-level") ||
                                 option == QLatin1String("--gap") || option == QLatin1String("--silent-band") ||
                                 option == QLatin1String("--random-mute");
        // -o is only for export and render, --minutes for render and play, and --mute and the
        // audio options only for play.
        const bool allowed = option == QLatin1String("--tempo") || option == QLatin1String("--no-count-in") ||
                             clickOption ||
                             option == QLatin1String("--fill") || option == QLatin1String("--bars") ||
                             (option == QLatin1String("-o") && command != Command::play) ||
                             (option == QLatin1String("--minutes") && command != Command::exportMidi) ||
                             ((option == QLatin1String("--mute") || option == QLatin1String("--audio-driver") ||
                               option == QLatin1String("--audio-device")) &&
                              command == Command::play);
        if (!allowed)
            return fail(error, QStringLiteral("%1 does not take \"%2\"").arg(name, option));
        if (seen.contains(option))
            return fail(error, QStringLiteral("%1 is given twice").arg(option));
        seen.insert(option);
        if (!takesValue) {
            if (option == QLatin1String("--accent"))
                options.request.click.accent = true;
            else if (option == QLatin1String("--silent-band"))
                options.request.click.bandSilentInGaps = true;
            else
                options.request.countIn = false;
            continue;
        }
        // The value is the next argument whatever it looks like, so "--tempo --fill" reads
        // "--fill" as the tempo and fails as not a whole number.
        if (i + 1 >= arguments.size())
            return fail(error, QStringLiteral("%1 needs a value").arg(option));
        const QString value = arguments[++i];
        if (option == QLatin1String("-o")) {
            // i was just advanced, so rawArguments[i] holds the value's original bytes.
            options.outputPath = rawArguments[i];
        } else if (clickOption) {
            if (!parseClickOption(option, value, options.request.click, error))
                return std::nullopt;
        } else if (option == QLatin1String("--mute")) {
            const std::optional<ChannelFlags> muted = parseMutedChannels(value, error);
            if (!muted)
                return std::nullopt;
            options.muted = *muted;
        } else if (option == QLatin1String("--audio-driver")) {
            if (!AudioOutputs::isBuilt(value))
                return fail(error, QStringLiteral("there is no audio driver \"%1\"; the drivers are: %2")
                                       .arg(value, AudioOutputs::builtDrivers().join(QStringLiteral(", "))));
            options.audioDriver = value;
        } else if (option == QLatin1String("--audio-device")) {
            // A blank device name is refused, and a given name is stored trimmed.
            if (value.trimmed().isEmpty())
                return fail(error, QStringLiteral("--audio-device needs a device name"));
            options.audioDevice = value.trimmed();
        } else if (option == QLatin1String("--minutes")) {
            bool number = false;
            const double minutes = value.toDouble(&number);
            // NaN, infinity, zero, negatives and anything above a day (1440 minutes) are refused,
            // along with text that is not a number.
            if (!number || !std::isfinite(minutes) || minutes <= 0 || minutes > longestMinutes)
                return fail(
                    error,
                    QStringLiteral("--minutes needs a number of minutes above 0, not \"%1\"").arg(value));
            // A positive value below one frame, such as 1e-9, passes the check above but is
            // refused here.
            if (minutes < shortestMinutes)
                return fail(error, QStringLiteral("--minutes %1 is shorter than one frame of audio (1/44100 s)")
                                       .arg(value));
            options.minutes = minutes;
        } else {
            // Only --tempo, --fill and --bars are left at this point, and each takes a whole
            // number.
            const std::optional<qint64> integer = parseIntegerText(value);
            if (!integer)
                return fail(error, QStringLiteral("%1 needs a whole number, not \"%2\"").arg(option, value));
            if (option == QLatin1String("--tempo")) {
                if (*integer < K::minimumTempo || *integer > K::maximumTempo)
                    return fail(error, QStringLiteral("the tempo must be %1 to %2 beats per minute, not %3")
                                           .arg(K::minimumTempo)
                                           .arg(K::maximumTempo)
                                           .arg(*integer));
                options.request.tempo = *integer;
            } else if (option == QLatin1String("--fill")) {
                // Only the lower bound is checked here; the upper one depends on the pattern and
                // is checked when the file is exported.
                if (*integer < 1)
                    return fail(
                        error,
                        QStringLiteral("fills are numbered from 1, so --fill %1 names none").arg(*integer));
                options.request.fill = *integer;
            } else {
                // Only lengths listed in PatternFile::fillsCycleBars are taken; barsGiven records
                // the option for the check after the loop.
                if (std::find(PatternFile::fillsCycleBars.begin(), PatternFile::fillsCycleBars.end(), *integer) ==
                    PatternFile::fillsCycleBars.end())
                    return fail(
                        error, QStringLiteral("a fills cycle lasts 1, 2, 4 or 8 bars, not %1").arg(*integer));
                options.request.loopBars = static_cast<int>(*integer);
                barsGiven = true;
            }
        }
    }
    // These checks tie options together, so they wait for the whole command line, whatever order
    // the options came in.
    if (barsGiven && !options.request.fill)
        return fail(error, QStringLiteral("--bars sets the fills cycle and needs --fill"));
    if (options.request.fill && !options.request.countIn)
        return fail(error, QStringLiteral(
                               "the fills player always counts in, so --fill cannot go with --no-count-in"));
    // ClickOptions then checks the click settings as a whole, and its message is passed on
    // unchanged.
    if (const std::optional<QString> problem = options.request.click.problem())
        return fail(error, *problem);
    // --silent-band only has an effect when something silences the click, either a gap or random
    // mutes.
    if (options.request.click.bandSilentInGaps && !options.request.click.silencesClicks())
        return fail(error, QStringLiteral("--silent-band needs --gap or --random-mute"));
    // export and render write a file, so they require -o; the message suggests a .wav or .mid name
    // to suit the command.
    if (command != Command::play && !seen.contains(QStringLiteral("-o")))
        return fail(error, QStringLiteral("%1 needs -o %2")
                               .arg(name, command == Command::render ? QStringLiteral("FILE.wav")
                                                                     : QStringLiteral("FILE.mid")));
    return options;
}

} // namespace quintavo
