#include "OfflineRenderer.h"

#include "sound/PlaybackGain.h"
#include "MidiFileLength.h"
#include "PlaybackCallback.h"
#include "ShippedSoundFont.h"
#include "platform/Bundle.h"

#include <QFile>
#include <fluidsynth.h>
#include <memory>

namespace quintavo {

namespace {

// Larger blocks than FluidSynth's default of 64 frames spend less time per
// frame in the renderer's bookkeeping and file writes; the player still
// advances every 64 frames inside a block, so timing is unchanged.
constexpr int renderBlockFrames = 1024;


struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
};
struct RendererDeleter {
    void operator()(fluid_file_renderer_t* renderer) const { delete_fluid_file_renderer(renderer); }
};

bool fail(QString* error, const QString& reason) {
    *error = reason;
    return false;
}

} // namespace

OfflineRenderer::OfflineRenderer(const ChannelFlags& channelsEnabled) {
    switches.setAll(channelsEnabled);
}

void OfflineRenderer::setChannelMuted(bool muted, int channel) {
    switches.set(channel, !muted);
}

bool OfflineRenderer::render(const QString& midiPath, const QString& wavPath, const ProgressHook& hook,
                             QString* error) {
    QFile file(midiPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(midiPath, file.errorString()));
    if (!renderBytes(file.readAll(), QFile::encodeName(wavPath), hook, error)) {
        if (error->startsWith(QLatin1String("not a MIDI file")))
            *error = midiPath + QStringLiteral(" is ") + *error;
        return false;
    }
    return true;
}

bool OfflineRenderer::renderBytes(const QByteArray& midi, const QByteArray& wavName, const ProgressHook& hook,
                                  QString* error) {
    const QString wavPath = QFile::decodeName(wavName);
    QString reason;
    const std::optional<MidiFileLength> length = MidiFileLength::read(midi, &reason);
    if (!length)
        return fail(error, QStringLiteral("not a MIDI file we can play: %1").arg(reason));
    const std::optional<QString> fontPath = ShippedSoundFont::path();
    if (!fontPath)
        return fail(error, QStringLiteral("the sound font quintavo.sf2 is missing from %1")
                               .arg(Bundle::resourceDirectory()));

    const std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setstr(settings.get(), "audio.file.name", wavName.constData());
    fluid_settings_setstr(settings.get(), "audio.file.type", "wav");
    fluid_settings_setstr(settings.get(), "audio.file.format",
                          sampleFormat == SampleFormat::float32 ? "float" : "s16");
    // Time comes from the samples written, not the wall clock.
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings.get(), "audio.period-size", renderBlockFrames);
    fluid_settings_setint(settings.get(), "synth.reverb.active", effectsEnabled ? 1 : 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", effectsEnabled ? 1 : 0);
    double sampleRate = 0;
    fluid_settings_getnum(settings.get(), "synth.sample-rate", &sampleRate);
    const qint64 frameLimit = maximumSeconds > 0 ? static_cast<qint64>(maximumSeconds * sampleRate) : -1;
    if (frameLimit == 0)
        return fail(error, QStringLiteral("a limit of %1 seconds is shorter than one frame of audio (1/%2 s)")
                               .arg(maximumSeconds)
                               .arg(sampleRate));

    const std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth)
        return fail(error, QStringLiteral("FluidSynth could not create a synthesizer"));
    fluid_synth_set_gain(synth.get(), playbackGain);
    if (ShippedSoundFont::loadInto(synth.get(), ShippedSoundFont::fileNameBytes(*fontPath)) == FLUID_FAILED)
        return fail(error, QStringLiteral("FluidSynth could not load the sound font %1").arg(*fontPath));

    PlaybackContext context;
    context.synth = synth.get();
    context.switches = &switches;
    HiHatChoke hiHatChoke;
    context.hiHatChoke = &hiHatChoke;
    // The player must go before the synthesizer it plays into.
    const std::unique_ptr<fluid_player_t, PlayerDeleter> player(new_fluid_player(synth.get()));
    if (!player)
        return fail(error, QStringLiteral("FluidSynth could not create a player"));
    fluid_player_set_playback_callback(player.get(), handlePlaybackEvent, &context);
    // FluidSynth copies the bytes.
    if (fluid_player_add_mem(player.get(), midi.constData(), static_cast<size_t>(midi.size())) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK)
        return fail(error, QStringLiteral("FluidSynth could not play the MIDI file"));

    const std::unique_ptr<fluid_file_renderer_t, RendererDeleter> renderer(
        new_fluid_file_renderer(synth.get()));
    if (!renderer)
        return fail(error, QStringLiteral("cannot write %1").arg(wavPath));

    const double fileSeconds =
        static_cast<double>(length->milliseconds(length->longestTrackTicks, length->microsecondsPerQuarter)) /
        1000.0;
    Progress progress;
    progress.totalSeconds = maximumSeconds > 0 && maximumSeconds < fileSeconds ? maximumSeconds : fileSeconds;
    qint64 frames = 0;
    while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING &&
           (frameLimit < 0 || frames < frameLimit)) {
        if (fluid_file_renderer_process_block(renderer.get()) != FLUID_OK)
            return fail(error, QStringLiteral("writing %1 failed").arg(wavPath));
        frames += renderBlockFrames;
        progress.renderedSeconds = static_cast<double>(frames) / sampleRate;
        if (hook && !hook(progress))
            return fail(error, QStringLiteral("cancelled"));
    }
    fluid_player_stop(player.get());
    return true;
}

} // namespace quintavo
