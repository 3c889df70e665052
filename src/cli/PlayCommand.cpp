/*
 * Runs the play command. It picks an audio output if one was asked for, exports the pattern to a
 * private temporary MIDI file and starts the engine with the unmuted channels. A local event loop
 * then runs until playback ends, the time limit passes or an interrupt arrives. Hits from the
 * session feed a LiveHitDisplay: on a terminal a timer redraws its status line, and elsewhere each
 * hit is printed as a line of its own. Once the temporary file is written, it is removed on every
 * path out.
 */
#include "PlayCommand.h"

#include "CommandResult.h"
#include "DevicesCommand.h"
#include "LiveHitDisplay.h"
#include "MidiExport.h"
#include "catalogue/TextFormatting.h"
#include "platform/Console.h"
#include "platform/TemporaryFiles.h"
#include "sound/AudioDriverSelection.h"
#include "sound/AudioPlayback.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace quintavo::cli {

namespace {

// Its own name, so that it never replaces the program's "song.mid", and one
// per process, so that a second `play` finishing never removes the file of
// one that is about to play it.
QString songName() {
    return QStringLiteral("cli-play-%1.mid").arg(QCoreApplication::applicationPid());
}
// Often enough for the blink of a hit to be seen on the status line.
constexpr int redrawMilliseconds = 33;
constexpr int bassLineChannel = 5;

void write(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int playCommand(AudioPlayback& engine, const KeyValueStore& settings, const Pattern& pattern,
                const PlaybackOptions& options) {
    QString error;
    // An output is chosen for this process only when a driver or device was given; a device alone
    // is checked against the driver the settings select.
    if (!options.audioDriver.isEmpty() || !options.audioDevice.isEmpty()) {
        const QString driver =
            options.audioDriver.isEmpty() ? AudioDriverSelection::current(settings).driver : options.audioDriver;
        if (!options.audioDevice.isEmpty())
            if (const std::optional<QString> unknown = unknownDeviceMessage(driver, options.audioDevice))
                return report(usageError, *unknown);
        AudioDriverSelection::chooseForProcess(driver, options.audioDevice);
    }
    const std::optional<QByteArray> bytes = exportMidi(pattern, options.request, &error);
    if (!bytes)
        return report(usageError, error);
    const TemporaryFileWrite song = writePrivateTemporaryFile(songName(), *bytes);
    if (!song.succeeded)
        return report(failed, QStringLiteral("Couldn't write to temporary file. ") + song.errorDescription);

    ChannelFlags enabled{};
    // Muted flags are inverted into enabled flags at the same indices, so channel 5 is the bass
    // line that --mute calls "bass".
    for (std::size_t channel = 0; channel < enabled.size(); ++channel)
        enabled[channel] = !options.muted[channel];
    // The fills player never plays the bass line.
    if (options.request.fill)
        enabled[bassLineChannel] = false;

    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    LiveHitDisplay display;
    QElapsedTimer clock;
    // On a terminal a hit only updates the display for the next redraw. Otherwise the bar marker
    // prints a pass line and any other note a timestamped hit line.
    const auto showHit = [&](Limb limb, int key) {
        const qint64 now = clock.elapsed();
        display.note(limb, key, now);
        if (terminal)
            return;
        if (limb == Limb::leftFoot && key == barMarkerNote)
            consoleLine(LiveHitDisplay::passLine(display.passes(), now));
        else
            consoleLine(LiveHitDisplay::hitLine(limb, key, now));
    };
    // The clock starts just before play, so hit times and the time limit both count from the
    // request to play.
    clock.start();
    auto played = engine.play(song.path, enabled);
    if (!played) {
        QFile::remove(song.path);
        return report(failed,
                      QStringLiteral("could not start playback (the reason is printed above); "
                                     "`quintavo-cli devices` lists the audio outputs that open here, "
                                     "play --audio-driver NAME picks one"));
    }

    const std::shared_ptr<PlaybackSession> session = std::move(*played);
    QObject::connect(session.get(), &PlaybackSession::hitHeard, session.get(),
                     [&](Limb limb, int key, qint64) { showHit(limb, key); });

    // Minutes become milliseconds, so 1.5 gives 90000; -1 stands for no limit.
    const qint64 limit = options.minutes ? static_cast<qint64>(*options.minutes * 60'000) : -1;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (terminal)
            write(display.statusLine(clock.elapsed()));
        // An output that went away has stopped the engine: nothing plays on.
        const bool ended = session->hasEnded() ||
                           session->positionMilliseconds() >= session->lengthMilliseconds();
        if (wasInterrupted() || ended || (limit >= 0 && clock.elapsed() >= limit))
            loop.quit();
    });
    tick.start(redrawMilliseconds);
    loop.exec();
    // This is read before stop(), so only an end the engine reached by itself while an output
    // problem is recorded counts as a lost output.
    const bool outputLost = session->hasEnded() && engine.lastOutputProblem().has_value();
    session->stop();
    QFile::remove(song.path);
    // The last status line gets a newline so the summary that follows starts on a line of its own.
    if (terminal)
        write(display.statusLine(clock.elapsed()) + QLatin1Char('\n'));
    consoleLine(
        QStringLiteral("Played %1").arg(formatMinutesSeconds(static_cast<int>(clock.elapsed() / 1000))));
    if (outputLost)
        return report(failed, QStringLiteral("the audio output went away: ") + engine.lastOutputProblem()->detail());
    return succeeded;
}

} // namespace quintavo::cli
