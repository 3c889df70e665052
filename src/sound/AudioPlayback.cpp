#include "AudioPlayback.h"

#include "AudioDriverSelection.h"
#include "AudioOutputs.h"
#include "JackOutput.h"
#include "RenderInBlocks.h"
#include "PlaybackGain.h"
#include "ShippedSoundFont.h"
#include "platform/Bundle.h"
#include "platform/Console.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace quintavo {

namespace {

constexpr qint64 microsecondsPerMinute = 60'000'000;
// How often the main thread looks at the output's progress.
constexpr int watchMilliseconds = 100;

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

// A session of this engine: it acts on the engine only while it is the
// engine's current one, and does nothing once ended.
class EngineSession final : public PlaybackSession {
public:
    explicit EngineSession(AudioPlayback& engine) : engine(&engine) {}
    ~EngineSession() override {
        // Whoever held it let go: the playback goes with it.
        if (isCurrent())
            engine->stop();
    }

    bool isPlaying() const override { return isCurrent() && engine->isPlaying(); }
    void stop() override {
        if (isCurrent())
            engine->stop();
        end();
    }
    void setChannelMuted(bool muted, int channel) override {
        if (isCurrent())
            engine->setChannelMuted(muted, channel);
    }
    void setChannelLevel(int level, int channel) override {
        if (isCurrent())
            engine->setChannelLevel(level, channel);
    }
    void setTempo(int beatsPerMinute) override {
        if (isCurrent())
            engine->setTempo(beatsPerMinute);
    }
    qint64 positionMilliseconds() const override { return isCurrent() ? engine->positionMilliseconds() : 0; }
    qint64 lengthMilliseconds() const override { return isCurrent() ? engine->lengthMilliseconds() : 0; }
    qint64 outputLatencyNanoseconds() const override {
        return isCurrent() ? engine->outputLatencyNanoseconds() : 0;
    }
    QString outputDriver() const override { return isCurrent() ? engine->outputDriver() : QString(); }
    qint64 streamHeardAtNanoseconds() const override { return isCurrent() ? engine->streamHeardAt() : 0; }

    // Called by the engine when this session's playback is over.
    void end() {
        if (engine != nullptr && engine->session == this)
            engine->session = nullptr;
        engine = nullptr;
        finish();
    }
    void deliverHit(Limb limb, int note, qint64 heardAt, qint64 stream) { emit hitHeard(limb, note, heardAt, stream); }
    void deliverOutputLost(const AudioOutputProblem& problem) { emit outputLost(problem); }

private:
    bool isCurrent() const { return engine != nullptr && engine->session == this && !hasEnded(); }

    AudioPlayback* engine;
};

AudioPlayback::AudioPlayback(const KeyValueStore* settings)
    : settings(settings),
      fluidSettings(new_fluid_settings()), heard(sampleRateOf(fluidSettings), periodSize, periods) {
    fluid_settings_setint(fluidSettings, "audio.period-size", periodSize);
    // FluidSynth's default of 16 periods lets rendering run ~370 ms ahead of
    // the loudspeaker; two periods of 1024 frames keep it to one period.
    // Each play sets the chosen count (AudioDriverSelection).
    fluid_settings_setint(fluidSettings, "audio.periods", periods);
    context.switches = &channelEnabled;
    context.events = &events;
    context.hiHatChoke = &hiHatChoke;
    events.setSink([this](const PlaybackEvent& event) { deliver(event); });
}

AudioPlayback::~AudioPlayback() {
    stop();
    delete_fluid_settings(fluidSettings);
}

AudioPlayback::Started AudioPlayback::play(const QString& path, const ChannelFlags& enabled,
                                           const AudioDriverSelection* output) {
    consoleLine(QStringLiteral("Playing: ") + path);
    stop();
    currentState = EngineState::starting;
    outputProblem.reset();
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
    channelEnabled.setAll(enabled);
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
        consoleDetail(QStringLiteral("fluid_synth_sfload on %1 returned: %2")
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

    if (std::optional<PlayFailure> failure =
            startDriver(output != nullptr ? *output : AudioDriverSelection::current(settings)))
        return std::move(*failure);

    consoleLine(QStringLiteral("track length:%1").arg(lengthMilliseconds()));
    auto started = std::make_shared<EngineSession>(*this);
    session = started.get();
    currentState = EngineState::playing;
    return std::shared_ptr<PlaybackSession>(std::move(started));
}

PlayFailure AudioPlayback::fail(const QString& line) {
    consoleLine(line);
    release();
    currentState = EngineState::failed;
    return {line, outputProblem};
}

PlayFailure AudioPlayback::failOutput(const QString& driver, const QString& reason) {
    outputProblem = AudioOutputProblem{driver, reason, AudioOutputs::nextWorkingDriver(driver), false};
    return fail(QStringLiteral("❌ No audio output: ") + outputProblem->detail());
}

std::optional<PlayFailure> AudioPlayback::startDriver(const AudioDriverSelection& output) {
    QString error;
    if (!output.applyTo(fluidSettings, &error))
        return failOutput(output.driver, error);
    const bool jack = output.driver == QLatin1String(AudioOutputs::jack);
    // Our own JACK client comes first: it says clearly when no server runs,
    // where FluidSynth's driver would only fail.
    const QString jackClient = QStringLiteral("quintavo-%1").arg(QCoreApplication::applicationPid());
    if (jack) {
        jackLink = jack::OutputLink::open(&error);
        if (!jackLink)
            return failOutput(output.driver, error);
        fluid_settings_setstr(fluidSettings, "audio.jack.id", jackClient.toUtf8().constData());
        fluid_settings_setint(fluidSettings, "audio.jack.autoconnect", 0);
    }
    // Drivers that can call us back render through renderInBlocks, which
    // stamps every hit with its frame in the output stream. The file driver
    // cannot; it has no loudspeaker to wait for, so its hits show at once.
    context.streamFrame.store(0, std::memory_order_relaxed);
    streamPositionKnown = output.driver != QLatin1String(AudioOutputs::file);
    fluidDriver = streamPositionKnown ? new_fluid_audio_driver2(fluidSettings, renderInBlocks, &context)
                                      : new_fluid_audio_driver(fluidSettings, fluidSynth);
    if (fluidDriver == nullptr) {
        // FluidSynth logs its own reason; the sound system's client library
        // usually tells it better (no server, device busy, no such device).
        const std::optional<QString> reason = AudioOutputs::unopenableReason(output.driver, output.device);
        return failOutput(output.driver, reason.value_or(QStringLiteral("FluidSynth could not start the driver")));
    }
    if (jack && !jackLink->connectEngine(jackClient, output.device, &error))
        return failOutput(output.driver, error);
    activeDriver = output.driver;
    // The driver may have moved the synthesizer to its own rate (JACK does).
    // Between our render and the loudspeaker ALSA and PulseAudio hold the
    // periods queued before it (one, with two periods); a JACK back end holds
    // two periods of the server's own size, as a three-period buffer would.
    heard = jack ? HeardClock(jackLink->sampleRate(), static_cast<int>(jackLink->bufferFrames()), 3)
                 : HeardClock(sampleRateOf(fluidSettings), periodSize, output.periods);
    if (streamPositionKnown) {
        watchedFrame = 0;
        watchedSince = steadyNanoseconds();
        if (!outputWatch) {
            outputWatch = std::make_unique<QTimer>();
            QObject::connect(outputWatch.get(), &QTimer::timeout, [this] { watchOutput(); });
        }
        outputWatch->start(watchMilliseconds);
    }
    return std::nullopt;
}

void AudioPlayback::watchOutput() {
    if (fluidDriver == nullptr)
        return;
    if (jackLink && jackLink->serverGone()) {
        loseOutput(QStringLiteral("the JACK server went away"));
        return;
    }
    // The callback reads only its own counter; whether it still runs is
    // decided here, on the main thread, so the audio thread never waits.
    const quint64 frame = context.streamFrame.load(std::memory_order_relaxed);
    const qint64 now = steadyNanoseconds();
    if (frame != watchedFrame) {
        watchedFrame = frame;
        watchedSince = now;
    } else if (now - watchedSince >= stallLimitNanoseconds) {
        loseOutput(QStringLiteral("the output stopped taking sound"));
    }
}

void AudioPlayback::loseOutput(const QString& reason) {
    const QString driver = activeDriver;
    EngineSession* lost = session;
    session = nullptr;
    release();
    currentState = EngineState::failed;
    outputProblem = AudioOutputProblem{driver, reason, AudioOutputs::nextWorkingDriver(driver), true};
    consoleLine(QStringLiteral("❌ No audio output: ") + outputProblem->detail());
    // Only the session that lost its output hears of it.
    if (lost != nullptr) {
        const QPointer<EngineSession> alive(lost);
        lost->deliverOutputLost(*outputProblem);
        if (alive)
            lost->end();
    }
}

void AudioPlayback::stop() {
    if (session != nullptr || fluidPlayer != nullptr)
        currentState = EngineState::stopping;
    EngineSession* ending = session;
    session = nullptr;
    release();
    currentState = EngineState::idle;
    if (ending != nullptr)
        ending->end();
}

qint64 AudioPlayback::streamHeardAt() const {
    return streamPositionKnown ? heard.anchorNanoseconds() : 0;
}

EngineState AudioPlayback::state() const {
    // A file that has played out leaves the engine with nothing to play.
    if (currentState == EngineState::playing && !isPlaying())
        return EngineState::idle;
    return currentState;
}

void AudioPlayback::release() {
    if (isPlaying())
        fluid_player_stop(fluidPlayer);
    // The driver goes first: deleting it joins the audio thread, after which
    // nothing calls into the player or the synthesizer any more.
    if (fluidDriver != nullptr) {
        delete_fluid_audio_driver(fluidDriver);
        fluidDriver = nullptr;
    }
    if (outputWatch)
        outputWatch->stop();
    jackLink.reset();
    activeDriver.clear();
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

void AudioPlayback::setChannelLevel(int level, int channel) {
    channelEnabled.setLevel(channel, level);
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

double AudioPlayback::sampleRate() const {
    return sampleRateOf(fluidSettings);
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
    if (event.playback != playbackNumber || fluidPlayer == nullptr || session == nullptr)
        return;
    const qint64 due =
        streamPositionKnown ? heard.heardAt(event.frame, event.renderedNanoseconds) : event.renderedNanoseconds;
    if (waitingToBeHeard.empty() && due <= steadyNanoseconds()) {
        dispatch(event, due);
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
        const auto [due, event] = waitingToBeHeard.front();
        waitingToBeHeard.pop_front();
        dispatch(event, due);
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

void AudioPlayback::dispatch(const PlaybackEvent& event, qint64 heardAt) {
    const std::optional<Limb> limb = limbForChannel(event.channel);
    if (limb && session != nullptr)
        session->deliverHit(*limb, event.key, heardAt,
                            streamPositionKnown ? heard.framesToNanoseconds(event.frame) : heardAt);
}

} // namespace quintavo
