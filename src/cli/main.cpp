// The command-line companion: looks into the catalogue, writes the MIDI file
// that playback would play, renders it to audio and plays it, without a window.
#include "CatalogueSummary.h"
#include "CommandLineWords.h"
#include "CommandResult.h"
#include "DevicesCommand.h"
#include "ExportCommand.h"
#include "GroovesCommand.h"
#include "JournalCommand.h"
#include "KitText.h"
#include "journal/PracticeJournal.h"
#include "PlayCommand.h"
#include "PlaybackOptions.h"
#include "RenderCommand.h"
#include "ScoreCommand.h"
#include "catalogue/DataStore.h"
#include "platform/BuildInfo.h"
#include "platform/Console.h"
#include "platform/KeyValueStore.h"
#include "practice/ClickSettings.h"
#include "sound/AudioPlayback.h"
#include "sound/LibraryVersions.h"
#include "sound/SynthesisThreads.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace quintavo;

namespace {

// The text printed as it stands for help, --help and -h. It is a raw string literal, so its quotes
// and line breaks need no escaping.
const char* const usage = R"(Usage: quintavo-cli [command]

Commands:
  summary                    genres and sub-genres with their pattern counts (default)
  list [--genre G] [--names]
                             patterns under their genre and sub-genre: display name, tempo,
                             time signature, difficulty, fills
                             (G: a genre or sub-genre, by name or identifier; --names: only
                             the names, one a line, as other commands take them)
  show PATTERN [--left-handed]
                             one pattern's details, with its kit from the throne and which
                             limb plays what (--left-handed: the mirrored kit; default the
                             stored setting)
  export PATTERN [options] -o FILE.mid
                             write exactly the MIDI file that playback would play
                             (-o - writes it to standard output)
  render PATTERN [options] [--minutes M] -o FILE.wav
                             play that file offline through the sound font into a WAV file
                             (progress on stderr when it is a terminal)
  play PATTERN [options] [--mute CHANNELS] [--minutes M]
                             play it through the audio device, showing each limb's hits,
                             until it ends, M minutes pass or Ctrl-C
  devices                    the audio drivers that open here, with their devices, and why
                             the others do not
  score PATTERN --performance FILE.mid [--tempo N] [--no-count-in] [--window MS]
        [--latency MS] [--velocity-thresholds SOFT,LOUD] [--json]
                             judge a recorded performance (time zero: the start of the
                             practice file, count-in first) against the pattern's practice
                             file: strokes expected, hit, missed, extra and their timing,
                             per kit piece and per bar (--window: matching window, default
                             100 ms; --latency: input latency taken off every stroke),
                             dynamics and articulation per piece, and every written
                             position (--velocity-thresholds: below SOFT a ghost note,
                             from LOUD an accent; default the kit's calibration)
  score PATTERN --performance-audio TAKE.wav [--pad | --by-band] [same options]
                             judge a recorded take (WAV, FLAC; any rate and channels) by
                             ear: every stroke heard answers the nearest note of any piece;
                             --pad: a practice pad, the hands' notes on one surface;
                             --by-band: bass drum, snare and cymbals told apart by sound
  journal [--days N] [--csv]
                             the practice journal: streak, minutes per day over the last N
                             days (default 56) and the most practised patterns; with --csv
                             its sessions (of the last N days, else all) as CSV
  grooves                    your own grooves: name, tempo, time signature, bars, difficulty
  import FILE.mid|FILE.drums [--name N] [--grid 16]
                             add a groove: the drum track (channel 10) of a Standard MIDI
                             File, its first bars quantised to the grid (8, 12, 16, 24, 32 or
                             64 steps per bar of 4/4; default 16), or a lesson file of the
                             content format; says what it dropped or moved
  help                       this text

  --verbose                  (with any command) also show FluidSynth's own diagnostics, on stderr
  --version                  the version, then nothing else

Options:
  --tempo N                  tempo, 30 to 300 beats per minute (default: the pattern's)
  --no-count-in              start without the count-in bar
  --fill K                   play as the fills player: groove bars ending in fill K (1 = first)
  --bars B                   bars per fills cycle with --fill: 1, 2, 4 or 8, no shorter
                             than the pattern (default 2, or 4 for a two-bar pattern)
  --minutes M                stop after M minutes (a decimal number)
  --mute CHANNELS            comma-separated: lh, lf, rf, rh, metronome, bass
  --audio-driver NAME        play through this FluidSynth driver (pulseaudio, jack, alsa, ...)
  --audio-device NAME        play to this device of the driver (as `devices` lists them)
  --accent                   accent the first beat, and each group's first in odd meters
  --subdivision S            click quarter, eighths, triplets, sixteenths or groups (the
                             meter's groups: 7/8 as 2+2+3)
  --click-sound S            click, woodblock, cowbell, hihat or count (the beats spoken:
                             "one, two, three", each group afresh in odd meters)
  --click-level PCT          the click's level, 10 to 100 % (the kit's stays)
  --gap ON,OFF               ON bars with the click, then OFF bars without
  --random-mute PCT[:SEED]   mute PCT % (10 to 50) of the beats at random; the same seed
                             mutes the same beats
  --silent-band              with --gap or --random-mute: the band rests where the click
                             does (whole bars only)

Every option that takes a value takes it as the next word or after "=":
--tempo 90 and --tempo=90 are the same.

A pattern is named by its display name, its full identifier, or its name as
`list` shows it ("Name — Artist"); one of your grooves by its name, or as
"~~Name" when a catalogue lesson has the same name. Grooves live in
~/.local/share/Quintavo/Quintavo/grooves (QUINTAVO_GROOVES_DIR names another folder). An output file that is a link is written
through to its target; a FIFO or device is written into, never replaced. `play` uses the
audio driver of --audio-driver, else the one named by QUINTAVO_AUDIO_DRIVER (pulseaudio,
alsa, jack, sdl2, or file with QUINTAVO_AUDIO_FILE=out.wav), else the stored setting
"audioDriver", else the first of pulseaudio (PulseAudio or PipeWire), jack (a running
JACK server) and alsa that opens here.

Exit status: 0 done, 1 the output could not be written or played (or, for
score, the performance could not be read), 2 the command line was wrong, 130 a
render was interrupted.
)";

// Prints one pattern's fields line by line on the console, then the kit text for the chosen
// handedness. A missing time signature shows as "-", a pattern without fills counts 0, and a bass
// loop of zero bars or fewer shows as none. An unknown name is a usage error.
int showPattern(const QString& name, bool leftHanded) {
    const cli::NamedPattern named = cli::patternOrGroove(GrooveStore(GrooveStore::standardFolder()), name);
    if (!named.pattern)
        return cli::report(cli::usageError, named.error);
    // The pointer stays valid for as long as named lives, which is the whole function.
    const Pattern* pattern = &*named.pattern;
    consoleLine(listedName(*pattern));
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
                    .arg(pattern->midi.bassLoopBars > 0
                             ? QStringLiteral("%1 bars").arg(pattern->midi.bassLoopBars)
                             : QStringLiteral("none")));
    consoleLine(cli::kitText(*pattern, leftHanded));
    // The free-text info is printed only when present, after the kit.
    if (!pattern->info.isEmpty())
        consoleLine(pattern->info);
    return cli::succeeded;
}

// The shared path of export, render and play. It parses the options from the raw bytes and looks
// up the pattern or groove, and a failure in either step returns a usage error. It then sets up
// interruption handling and hands off to the command's own function.
int runPlaybackCommand(PlaybackOptions::Command command, const QByteArrayList& arguments) {
    QString error;
    const std::optional<PlaybackOptions> options = PlaybackOptions::parse(command, arguments, &error);
    if (!options)
        return cli::report(cli::usageError, error);
    const cli::NamedPattern named =
        cli::patternOrGroove(GrooveStore(GrooveStore::standardFolder()), options->pattern);
    if (!named.pattern)
        return cli::report(cli::usageError, named.error);
    const Pattern* pattern = &*named.pattern;
    // Set up only once the options and the pattern are valid. render polls wasInterrupted from its
    // progress callback to stop early.
    cli::catchInterruptions();
    switch (command) {
    case PlaybackOptions::Command::exportMidi:
        return cli::exportCommand(*pattern, *options);
    case PlaybackOptions::Command::render:
        return cli::renderCommand(*pattern, *options);
    case PlaybackOptions::Command::play: {
        // The engine starts its driver only when asked to play, so making it
        // costs nothing for the other commands.
        const KeyValueStore settings(KeyValueStore::standardFilePath());
        AudioPlayback engine(&settings);
        return cli::playCommand(engine, settings, *pattern, *options);
    }
    }
    // Reached only if command holds a value outside the enum.
    return cli::usageError;
}

} // namespace

// Reads the words as bytes and takes --version and the verbose choice from CommandLineWords. It
// then dispatches on the first remaining word, with summary as the default. export, render, play
// and score receive the raw byte words; every other command gets the UTF-8 decoded strings.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    quintavo::keepSynthesisOnItsThread();
    // The words as bytes: QCoreApplication::arguments() decodes them, and a
    // file name that is not UTF-8 would come back as a different name.
    QByteArrayList given;
    for (int i = 1; i < argc; ++i)
        given.append(QByteArray(argv[i]));
    // The result carries the remaining words, the version and verbose choices, or an error
    // message, which becomes a usage error.
    const cli::CommandLineWords words = cli::CommandLineWords::read(given);
    if (!words.error.isEmpty())
        return cli::report(cli::usageError, words.error);
    // --version ends the run at once, after printing the version, the build number and the library
    // version lines.
    if (words.version) {
        std::printf("quintavo-cli %s (%s)\n", BuildInfo::version, BuildInfo::buildNumber);
        std::fputs(qPrintable(libraryVersionLines()), stdout);
        return cli::succeeded;
    }
    QByteArrayList rawArguments = words.words;
    cli::setVerbose(words.verbose);
    printUnexpectedConditionsOnStandardError(true);
    QStringList arguments;
    for (const QByteArray& argument : rawArguments)
        arguments.append(QString::fromUtf8(argument));
    // With no words at all, the command is summary. Otherwise the first word is the command and is
    // removed from both lists, which keeps rawArguments and arguments aligned index for index.
    const QString command = arguments.isEmpty() ? QStringLiteral("summary") : arguments.takeFirst();
    if (!rawArguments.isEmpty())
        rawArguments.removeFirst();

    if (command == QLatin1String("summary")) {
        if (!arguments.isEmpty())
            return cli::report(cli::usageError, QStringLiteral("summary takes no arguments"));
        // catalogueSummary is printed through qPrintable, which converts it to the local 8-bit
        // encoding.
        std::fputs(qPrintable(catalogueSummary(DataStore::shared())), stdout);
        return cli::succeeded;
    }
    if (command == QLatin1String("list")) {
        // --names may appear anywhere and any number of times. Whatever remains must be nothing,
        // or exactly --genre followed by one value.
        const bool namesOnly = arguments.removeAll(QStringLiteral("--names")) > 0;
        if (!arguments.isEmpty() && (arguments.size() != 2 || arguments.first() != QLatin1String("--genre")))
            return cli::report(cli::usageError, QStringLiteral("list takes only --genre G and --names"));
        // value(1) is the word after --genre, or an empty string when no genre was given.
        const QString genre = arguments.value(1);
        const QString listing =
            namesOnly ? patternNames(DataStore::shared(), genre) : patternListing(DataStore::shared(), genre);
        // An empty listing is taken to mean that the genre named nothing.
        if (listing.isEmpty())
            return cli::report(cli::usageError,
                               QStringLiteral("no genre or sub-genre named \"%1\"").arg(genre));
        std::fputs(listing.toUtf8().constData(), stdout);
        return cli::succeeded;
    }
    if (command == QLatin1String("show")) {
        // --left-handed may appear anywhere, and any number of times. The one word left must be a
        // name that does not start with --.
        bool leftHanded = arguments.removeAll(QStringLiteral("--left-handed")) > 0;
        if (arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--")))
            return cli::report(cli::usageError, QStringLiteral("show takes one pattern name and --left-handed"));
        // Without the option, the kit is the drummer's own, as the program shows it.
        if (!leftHanded) {
            // The settings are read only for the stored handedness; giving --left-handed
            // explicitly skips them.
            KeyValueStore settings(KeyValueStore::standardFilePath());
            leftHanded = ClickSettings(settings).isLeftHanded();
        }
        return showPattern(arguments.first(), leftHanded);
    }
    // export, render and play take rawArguments, so the file name given with -o keeps its exact
    // bytes.
    if (command == QLatin1String("export"))
        return runPlaybackCommand(PlaybackOptions::Command::exportMidi, rawArguments);
    if (command == QLatin1String("render"))
        return runPlaybackCommand(PlaybackOptions::Command::render, rawArguments);
    if (command == QLatin1String("play"))
        return runPlaybackCommand(PlaybackOptions::Command::play, rawArguments);
    if (command == QLatin1String("devices")) {
        // Any word after devices is a usage error.
        if (!arguments.isEmpty())
            return cli::report(cli::usageError, QStringLiteral("devices takes no arguments"));
        return cli::devicesCommand();
    }
    // grooves and import get the UTF-8 decoded words, not the bytes.
    if (command == QLatin1String("grooves"))
        return cli::groovesCommand(GrooveStore(GrooveStore::standardFolder()), arguments);
    if (command == QLatin1String("import"))
        return cli::importCommand(GrooveStore(GrooveStore::standardFolder()), arguments);
    // score decodes its own words but keeps the bytes of its paths, so it gets the raw list too.
    if (command == QLatin1String("score"))
        return cli::scoreCommand(rawArguments);
    if (command == QLatin1String("journal")) {
        QString error;
        // journal's options are parsed here, before the command runs, and a parse error is a usage
        // error.
        const std::optional<cli::JournalOptions> options = cli::parseJournalOptions(arguments, &error);
        if (!options)
            return cli::report(cli::usageError, error);
        return cli::journalCommand(*options, standardJournalPath());
    }
    // Any words after help, --help or -h are ignored.
    if (command == QLatin1String("help") || command == QLatin1String("--help") ||
        command == QLatin1String("-h")) {
        std::fputs(usage, stdout);
        return cli::succeeded;
    }
    // Any other word starting with - is reported as an unknown option, not as an unknown command.
    if (command.startsWith(QLatin1Char('-')))
        return cli::report(cli::usageError,
                           QStringLiteral("unknown option \"%1\" (quintavo-cli help lists the commands and options)")
                               .arg(command));
    return cli::report(cli::usageError,
                       QStringLiteral("unknown command \"%1\" (quintavo-cli help lists them)").arg(command));
}
