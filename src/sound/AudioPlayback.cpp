#include "AudioPlayback.h"

#include "AudioDriverSelection.h"
#include "RenderInBlocks.h"
#include "ShippedSoundFont.h"
#include "platform/Bundle.h"
#include "platform/Console.h"

#include <QFile>
#include <QTimer>

#include <chrono>

namespace quintavo {

namespace {

constexpr float playbackGain = 1.1F;
constexpr qint64 microsecondsPerMinute = 60'000'000;

double sampleRateOf(fluid_settings_t* settings) {
    double rate = 0;
    fluid_settings_getnum(settings, "synth.sample-rate", &rate);
    return rate;
}

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

AudioPlayback& AudioPlayback::shared() {
    static AudioPlayback engine;
    return engine;
}

AudioPlayback::AudioPlayback()
    : fluidSettings(new_fluid_settings()), heard(sampleRateOf(fluidSettings), periodSize, periods) {
    fluid_settings_setint(fluidSettings, "audio.period-size", periodSize);
    // FluidSynth's default of 16 periods lets rendering run ~370 ms ahead of
    // the loudspeaker; two periods of 1024 frames keep it to one period.
    fluid_settings_setint(fluidSettings, "audio.periods", periods);
    defaultDriver = AudioDriverSelection::driverNamed(fluidSettings);
    context.switches = &channelEnabled;
    context.events = &events;
    context.hiHatChoke = &hiHatChoke;
    events.setSink([this](const PlaybackEvent& event) { deliver(event); });
}

AudioPlayback::~AudioPlayback() {
    stop();
    delete_fluid_settings(fluidSettings);
}

bool AudioPlayback::play(const QString& path, bool leftHand, bool leftFoot, bool rightFoot, bool rightHand,
                         bool metronome, bool bassLine) {
    consoleLine(QStringLiteral("Playing: ") + path);
    stop();
    events.watch();

    // FluidSynth reads the file only on its first audio callback; reading its
    // timing here makes the length right the moment play returns, where the
    // player would still report 0 and the screens would take the file for
    // finished.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("❌ Couldn't read the MIDI file %1: %2").arg(path, file.errorString()));
    QString error;
    fileLength = MidiFileLength::read(file.readAll(), &error);
    if (!fileLength)
        return fail(QStringLiteral("❌ Couldn't read the MIDI file %1: %2").arg(path, error));
    externalMicrosecondsPerQuarter.reset();

    fluidSynth = new_fluid_synth(fluidSettings);
    fluidPlayer = fluidSynth != nullptr ? new_fluid_player(fluidSynth) : nullptr;
    if (fluidPlayer == nullptr)
        return fail(QStringLiteral("❌ FluidSynth could not create a synthesizer and player"));
    setGain(playbackGain);
    channelEnabled.setAll({leftHand, leftFoot, rightFoot, rightHand, metronome, bassLine});
    context.synth = fluidSynth;
    // Hits of the playback just stopped that are still queued must not light
    // the kit (or move the bar marker) of this one.
    context.playback = ++playbackNumber;
    heard.reset();
    fluid_player_set_playback_callback(fluidPlayer, handlePlaybackEvent, &context);

    if (fluid_synth_sfcount(fluidSynth) == 0) {
        const std::optional<QString> fontPath = ShippedSoundFont::path();
        if (!fontPath)
            return fail(QStringLiteral("❌ The sound font quintavo.sf2 is missing from %1")
                            .arg(Bundle::resourceDirectory()));
        const QByteArray fileName = ShippedSoundFont::fileNameBytes(*fontPath);
        const int fontId = ShippedSoundFont::loadInto(fluidSynth, fileName);
        consoleLine(QStringLiteral("fluid_synth_sfload on %1 returned: %2")
                        .arg(ShippedSoundFont::bracketedByteList(fileName))
                        .arg(fontId));
        // Without its font the synthesizer is mute: that is no playback.
        if (fontId == FLUID_FAILED)
            return fail(QStringLiteral("❌ Couldn't load the sound font %1").arg(*fontPath));
    }

    const QByteArray midiFileName = path.toUtf8();
    if (const int result = fluid_player_add(fluidPlayer, midiFileName.constData()); result != 0)
        consoleLine(QStringLiteral("fluid_player_add returned %1").arg(result));
    if (const int result = fluid_player_play(fluidPlayer); result != 0)
        consoleLine(QStringLiteral("fluid_player_play returned %1").arg(result));

    const AudioDriverSelection output = AudioDriverSelection::current();
    if (!output.applyTo(fluidSettings, defaultDriver, &error))
        return fail(QStringLiteral("❌ No audio output device: %1").arg(error));
    // Drivers that can call us back render through renderInBlocks, which
    // stamps every hit with its frame in the output stream. The file driver
    // cannot; it has no loudspeaker to wait for, so its hits show at once.
    context.streamFrame.store(0, std::memory_order_relaxed);
    streamPositionKnown = AudioDriverSelection::driverNamed(fluidSettings) != QLatin1String("file");
    fluidDriver = streamPositionKnown ? new_fluid_audio_driver2(fluidSettings, renderInBlocks, &context)
                                      : new_fluid_audio_driver(fluidSettings, fluidSynth);
    // The driver may have moved the synthesizer to its own rate (JACK does).
    // Between our render and the loudspeaker ALSA and PulseAudio hold the
    // periods queued before it (one, with two periods); a JACK back end holds
    // two periods of its own, as a three-period buffer would here.
    const bool jack = AudioDriverSelection::driverNamed(fluidSettings) == QLatin1String("jack");
    heard = HeardClock(sampleRateOf(fluidSettings), periodSize, jack ? 3 : periods);
    if (fluidDriver == nullptr)
        return fail(
            QStringLiteral("❌ No audio output device: FluidSynth could not start its \"%1\" audio driver")
                .arg(AudioDriverSelection::driverNamed(fluidSettings)));

    consoleLine(QStringLiteral("track length:%1").arg(lengthMilliseconds()));
    return true;
}

bool AudioPlayback::fail(const QString& line) {
    consoleLine(line);
    stop();
    return false;
}

void AudioPlayback::stop() {
    if (isPlaying())
        fluid_player_stop(fluidPlayer);
    // The driver goes first: deleting it joins the audio thread, after which
    // nothing calls into the player or the synthesizer any more.
    if (fluidDriver != nullptr) {
        delete_fluid_audio_driver(fluidDriver);
        fluidDriver = nullptr;
    }
    if (fluidPlayer != nullptr) {
        delete_fluid_player(fluidPlayer);
        fluidPlayer = nullptr;
    }
    if (fluidSynth != nullptr) {
        delete_fluid_synth(fluidSynth);
        fluidSynth = nullptr;
    }
    context.synth = nullptr;
    waitingToBeHeard.clear();
    if (heardTimer)
        heardTimer->stop();
    fileLength.reset();
    externalMicrosecondsPerQuarter.reset();
}

bool AudioPlayback::isPlaying() const {
    return fluidPlayer != nullptr && fluid_player_get_status(fluidPlayer) == FLUID_PLAYER_PLAYING;
}

void AudioPlayback::setChannelMuted(bool muted, int channel) {
    channelEnabled.set(channel, !muted);
}

bool AudioPlayback::isChannelEnabled(int channel) const {
    return channelEnabled.isEnabled(channel);
}

void AudioPlayback::setTempo(int beatsPerMinute) {
    if (fluidPlayer == nullptr)
        return;
    lastTempo = beatsPerMinute;
    const int result = fluid_player_set_tempo(fluidPlayer, FLUID_PLAYER_TEMPO_EXTERNAL_BPM,
                                              static_cast<double>(beatsPerMinute));
    if (result != 0) {
        consoleLine(QStringLiteral("❌ fluid_player_set_bpm returned: %1").arg(result));
        return;
    }
    // FluidSynth keeps the whole microseconds of its own division.
    externalMicrosecondsPerQuarter = microsecondsPerMinute / beatsPerMinute;
}

qint64 AudioPlayback::microsecondsPerQuarter() const {
    return externalMicrosecondsPerQuarter.value_or(fileLength->microsecondsPerQuarter);
}

qint64 AudioPlayback::positionMilliseconds() const {
    if (fluidPlayer == nullptr || !fileLength)
        return 0;
    return fileLength->milliseconds(fluid_player_get_current_tick(fluidPlayer), microsecondsPerQuarter());
}

qint64 AudioPlayback::lengthMilliseconds() const {
    if (fluidPlayer == nullptr || !fileLength)
        return 0;
    return fileLength->milliseconds(fileLength->longestTrackTicks, microsecondsPerQuarter());
}

void AudioPlayback::setGain(float gain) {
    if (fluidSynth != nullptr)
        fluid_synth_set_gain(fluidSynth, gain);
}

void AudioPlayback::deliver(const PlaybackEvent& event) {
    if (event.kind == PlaybackEvent::Kind::otherChannel) {
        consoleLine(QStringLiteral("❌ Other channel: %1 %2 %3")
                        .arg(event.channel)
                        .arg(event.key)
                        .arg(event.velocity));
        return;
    }
    // Once stopped, the hits still queued belong to no playback any more.
    if (event.playback != playbackNumber || fluidPlayer == nullptr)
        return;
    const qint64 due =
        streamPositionKnown ? heard.heardAt(event.frame, event.renderedNanoseconds) : event.renderedNanoseconds;
    if (waitingToBeHeard.empty() && due <= steadyNanoseconds()) {
        dispatch(event);
        return;
    }
    waitingToBeHeard.emplace_back(due, event);
    if (!heardTimer) {
        heardTimer = std::make_unique<QTimer>();
        heardTimer->setTimerType(Qt::PreciseTimer);
        heardTimer->setSingleShot(true);
        QObject::connect(heardTimer.get(), &QTimer::timeout, [this] { releaseHeardEvents(); });
    }
    if (!heardTimer->isActive())
        releaseHeardEvents();
}

void AudioPlayback::releaseHeardEvents() {
    const qint64 now = steadyNanoseconds();
    while (!waitingToBeHeard.empty() && waitingToBeHeard.front().first <= now) {
        const PlaybackEvent event = waitingToBeHeard.front().second;
        waitingToBeHeard.pop_front();
        dispatch(event);
        // A listener may have stopped playback, which empties the queue.
        if (fluidPlayer == nullptr)
            return;
    }
    if (waitingToBeHeard.empty())
        return;
    // Round up: a timer that fires a little early would only re-arm itself.
    const qint64 wait = waitingToBeHeard.front().first - now;
    heardTimer->start(static_cast<int>((wait + 999'999) / 1'000'000));
}

void AudioPlayback::dispatch(const PlaybackEvent& event) {
    const std::optional<Limb> limb = limbForChannel(event.channel);
    // A copy, so that a listener may replace itself while it runs.
    const std::function<void(Limb, int)> handler = midiEventHandler;
    if (limb && handler)
        handler(*limb, event.key);
}

} // namespace quintavo
