#include "OfflineRenderer.h"

#include "sound/PlaybackGain.h"
#include "MidiFileLength.h"
#include "PlaybackCallback.h"
#include "ShippedSoundFont.h"
#include "platform/Bundle.h"

#include <QFile>
#include <QThread>
#include <QtEndian>

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quintavo {

namespace {

// Larger blocks than FluidSynth's default of 64 frames spend less time per
// frame in the renderer's bookkeeping and file writes; the player still
// advances every 64 frames inside a block, so timing is unchanged.
constexpr int renderBlockFrames = 1024;
constexpr int channels = 2;
constexpr qint64 wavHeaderBytes = 44;
// How often the calling thread reports progress while chunks render.
constexpr auto progressInterval = std::chrono::milliseconds(20);

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { delete_fluid_player(player); }
};

bool fail(QString* error, const QString& reason) {
    *error = reason;
    return false;
}

// The output file, written in place by every chunk at once (pwrite).
class WavWriter {
public:
    explicit WavWriter(bool floatSamples) : floatSamples(floatSamples) {}
    ~WavWriter() {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const QByteArray& name) {
        descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return descriptor >= 0;
    }
    int frameBytes() const { return channels * (floatSamples ? 4 : 2); }

    // Interleaved left/right frames from `first` on, converted to the file's format.
    bool write(qint64 first, const float* left, const float* right, int count, std::vector<char>& scratch) const {
        scratch.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(frameBytes()));
        char* out = scratch.data();
        for (int i = 0; i < count; ++i) {
            for (const float sample : {left[i], right[i]}) {
                if (floatSamples) {
                    qToLittleEndian(sample, out);
                    out += 4;
                } else {
                    // Rounded, and clipped rather than wrapped round.
                    const float scaled = std::clamp(sample * 32768.0F, -32768.0F, 32767.0F);
                    qToLittleEndian(static_cast<qint16>(std::lrint(scaled)), out);
                    out += 2;
                }
            }
        }
        return writeAt(wavHeaderBytes + first * frameBytes(), scratch.data(), scratch.size());
    }

    bool finish(qint64 frames) const {
        const quint32 dataBytes = static_cast<quint32>(frames * frameBytes());
        char header[wavHeaderBytes];
        const auto put32 = [&header](int at, quint32 value) { qToLittleEndian(value, header + at); };
        const auto put16 = [&header](int at, quint16 value) { qToLittleEndian(value, header + at); };
        std::memcpy(header, "RIFF", 4);
        put32(4, 36 + dataBytes);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, floatSamples ? 3 : 1); // IEEE float or PCM
        put16(22, channels);
        put32(24, sampleRate);
        put32(28, sampleRate * static_cast<quint32>(frameBytes()));
        put16(32, static_cast<quint16>(frameBytes()));
        put16(34, floatSamples ? 32 : 16);
        std::memcpy(header + 36, "data", 4);
        put32(40, dataBytes);
        return writeAt(0, header, sizeof header) &&
               ::ftruncate(descriptor, static_cast<off_t>(wavHeaderBytes + dataBytes)) == 0;
    }

    quint32 sampleRate = 44100;

private:
    bool writeAt(qint64 offset, const char* bytes, std::size_t size) const {
        while (size > 0) {
            const ssize_t written = ::pwrite(descriptor, bytes, size, static_cast<off_t>(offset));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes += written;
            size -= static_cast<std::size_t>(written);
            offset += written;
        }
        return true;
    }

    int descriptor = -1;
    bool floatSamples;
};

// One chunk: the frames [keepFrom, keepTo) of the file's audio, played from
// `prerollFrom` on. Everything before it is played silently: the player runs
// through the file from its start (so tempo, programs and controllers stand
// as they would) but its notes are dropped. The reverb and chorus run all
// along, on silence: their modulation moves with every frame since the
// synthesizer started, and a chunk whose effects start later sounds
// different from the seam on for good (-38 dB full scale). From
// `prerollFrom` on the chunk sounds as the whole file would, and what it
// renders before `keepFrom` is thrown away.
struct Chunk {
    qint64 prerollFrom = 0;
    qint64 keepFrom = 0;
    qint64 keepTo = 0;
};

struct ChunkContext {
    PlaybackContext playback;
    // False while the blocks before the pre-roll render.
    bool playsNotes = true;
};

int playChunkEvent(void* data, fluid_midi_event_t* event) {
    auto* context = static_cast<ChunkContext*>(data);
    if (!context->playsNotes && fluid_midi_event_get_type(event) == 0x90)
        return FLUID_OK;
    return handlePlaybackEvent(&context->playback, event);
}

struct RenderSetup {
    const QByteArray* midi = nullptr;
    QByteArray fontName;
    const ChannelSwitches* switches = nullptr;
    bool effects = true;
    const WavWriter* output = nullptr;
};

// Renders one chunk into its place in the file; `afterBlock` gets the frames
// kept so far and returns false to stop.
bool renderChunk(const RenderSetup& setup, const Chunk& chunk, const std::function<bool(qint64)>& afterBlock,
                 QString* error) {
    const std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    // Time comes from the samples rendered, not the wall clock.
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    const std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth)
        return fail(error, QStringLiteral("FluidSynth could not create a synthesizer"));
    fluid_synth_set_gain(synth.get(), playbackGain);
    if (ShippedSoundFont::loadInto(synth.get(), setup.fontName) == FLUID_FAILED)
        return fail(error, QStringLiteral("FluidSynth could not load the sound font %1")
                               .arg(QFile::decodeName(setup.fontName)));
    fluid_synth_reverb_on(synth.get(), -1, setup.effects ? 1 : 0);
    fluid_synth_chorus_on(synth.get(), -1, setup.effects ? 1 : 0);

    ChunkContext context;
    context.playback.synth = synth.get();
    context.playback.switches = setup.switches;
    HiHatChoke hiHatChoke;
    context.playback.hiHatChoke = &hiHatChoke;
    // The player must go before the synthesizer it plays into.
    const std::unique_ptr<fluid_player_t, PlayerDeleter> player(new_fluid_player(synth.get()));
    if (!player)
        return fail(error, QStringLiteral("FluidSynth could not create a player"));
    fluid_player_set_playback_callback(player.get(), playChunkEvent, &context);
    // FluidSynth copies the bytes.
    if (fluid_player_add_mem(player.get(), setup.midi->constData(), static_cast<size_t>(setup.midi->size())) !=
            FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK)
        return fail(error, QStringLiteral("FluidSynth could not play the MIDI file"));

    std::vector<float> left(renderBlockFrames);
    std::vector<float> right(renderBlockFrames);
    std::vector<char> scratch;
    qint64 frame = 0;
    while (frame < chunk.keepTo) {
        // Every chunk asks for the same blocks as the render in one piece
        // would: how FluidSynth groups its 64-frame steps follows them.
        const int block = static_cast<int>(std::min<qint64>(renderBlockFrames, chunk.keepTo - frame));
        context.playsNotes = frame >= chunk.prerollFrom;
        if (fluid_synth_write_float(synth.get(), block, left.data(), 0, 1, right.data(), 0, 1) != FLUID_OK)
            return fail(error, QStringLiteral("FluidSynth could not render"));
        const qint64 end = frame + block;
        if (end > chunk.keepFrom) {
            const qint64 from = std::max(frame, chunk.keepFrom);
            const int skip = static_cast<int>(from - frame);
            if (!setup.output->write(from, left.data() + skip, right.data() + skip, static_cast<int>(end - from),
                                     scratch))
                return fail(error, QStringLiteral("writing failed"));
        }
        frame = end;
        if (frame > chunk.keepFrom && !afterBlock(frame - chunk.keepFrom))
            return fail(error, QStringLiteral("cancelled"));
    }
    fluid_player_stop(player.get());
    return true;
}

// What a silent frame (effects only) costs against a frame of a lesson,
// measured on the shipped font: about half.
constexpr double silentFrameCost = 0.5;

// The file's frames cut into `count` chunks that take about equally long:
// a later chunk first plays everything before it silently, so it keeps
// fewer frames. With c the time of each chunk in frames of sound, chunk i
// ends where its silent start, s·start, plus its own frames make c.
std::vector<Chunk> chunksOf(qint64 frames, int count, qint64 prerollFrames) {
    const double s = silentFrameCost;
    const double each = static_cast<double>(frames) * s / (1 - std::pow(1 - s, count));
    std::vector<Chunk> chunks;
    double start = 0;
    for (int i = 0; i < count; ++i) {
        Chunk chunk;
        chunk.keepFrom = static_cast<qint64>(start);
        start = start * (1 - s) + each;
        chunk.keepTo = i + 1 == count ? frames : std::min(frames, static_cast<qint64>(start));
        // The pre-roll starts on a block, where the notes are let in.
        chunk.prerollFrom = std::max<qint64>(0, chunk.keepFrom - prerollFrames) / renderBlockFrames * renderBlockFrames;
        chunks.push_back(chunk);
    }
    return chunks;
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

    WavWriter output(sampleFormat == SampleFormat::float32);
    const double sampleRate = output.sampleRate;
    const qint64 frameLimit = maximumSeconds > 0 ? static_cast<qint64>(maximumSeconds * sampleRate) : -1;
    if (frameLimit == 0)
        return fail(error, QStringLiteral("a limit of %1 seconds is shorter than one frame of audio (1/%2 s)")
                               .arg(maximumSeconds)
                               .arg(sampleRate));
    if (!output.open(wavName))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(wavPath, QString::fromLocal8Bit(std::strerror(errno))));

    const double fileSeconds =
        static_cast<double>(length->milliseconds(length->longestTrackTicks, length->microsecondsPerQuarter)) /
        1000.0;
    const qint64 fileFrames = static_cast<qint64>(std::ceil(fileSeconds * sampleRate));
    const qint64 frames = frameLimit > 0 ? std::min(frameLimit, fileFrames) : fileFrames;
    Progress progress;
    progress.totalSeconds = static_cast<double>(frames) / sampleRate;

    const RenderSetup setup{&midi, ShippedSoundFont::fileNameBytes(*fontPath), &switches, effectsEnabled, &output};
    const int cores = threadCount > 0 ? threadCount : std::max(1, QThread::idealThreadCount());
    const int chunkCount = static_cast<int>(
        std::clamp<qint64>(frames / static_cast<qint64>(shortestChunkSeconds * sampleRate), 1, cores));
    const std::vector<Chunk> chunks =
        chunksOf(frames, chunkCount, static_cast<qint64>(prerollSeconds * sampleRate));

    if (chunks.size() == 1) {
        const bool rendered = renderChunk(
            setup, chunks.front(),
            [&](qint64 kept) {
                progress.renderedSeconds = static_cast<double>(kept) / sampleRate;
                return !hook || hook(progress);
            },
            error);
        if (!rendered && *error == QLatin1String("writing failed"))
            *error = QStringLiteral("writing %1 failed").arg(wavPath);
        return rendered && (output.finish(frames) || fail(error, QStringLiteral("writing %1 failed").arg(wavPath)));
    }

    // Side by side: the workers count what they have kept, the calling
    // thread reports it and passes a cancel on.
    std::atomic<bool> cancelled{false};
    std::vector<std::atomic<qint64>> kept(chunks.size());
    std::vector<QString> errors(chunks.size());
    std::mutex finishing;
    std::condition_variable finished;
    std::size_t running = chunks.size();
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        kept[i].store(0);
        workers.emplace_back([&, i] {
            const bool rendered = renderChunk(
                setup, chunks[i],
                [&](qint64 keptFrames) {
                    kept[i].store(keptFrames, std::memory_order_relaxed);
                    return !cancelled.load(std::memory_order_relaxed);
                },
                &errors[i]);
            if (!rendered)
                cancelled.store(true);
            const std::lock_guard lock(finishing);
            --running;
            finished.notify_all();
        });
    }
    {
        std::unique_lock lock(finishing);
        while (!finished.wait_for(lock, progressInterval, [&] { return running == 0; })) {
            qint64 total = 0;
            for (const std::atomic<qint64>& chunkFrames : kept)
                total += chunkFrames.load(std::memory_order_relaxed);
            progress.renderedSeconds = static_cast<double>(total) / sampleRate;
            if (hook && !hook(progress))
                cancelled.store(true);
        }
    }
    for (std::thread& worker : workers)
        worker.join();
    for (const QString& failure : errors) {
        if (failure.isEmpty())
            continue;
        if (failure == QLatin1String("writing failed"))
            return fail(error, QStringLiteral("writing %1 failed").arg(wavPath));
        // A chunk stopped because another failed says less than that one.
        if (failure != QLatin1String("cancelled"))
            return fail(error, failure);
    }
    if (cancelled.load())
        return fail(error, QStringLiteral("cancelled"));
    progress.renderedSeconds = progress.totalSeconds;
    if (hook)
        hook(progress);
    return output.finish(frames) || fail(error, QStringLiteral("writing %1 failed").arg(wavPath));
}

} // namespace quintavo
