/*
 * Builds synthetic drum takes for the listening tests from the program's own sounds.
 * renderedStroke renders one note through OfflineRenderer into a temporary WAV, reads it back as
 * mono and cuts its lead-in. Callers point PlantedStroke entries at those samples, which must
 * outlive the mixedTake call. That call adds the strokes into one buffer, runs it through an
 * optional synthetic room, normalises it and adds noise. writtenStrokes gives the stroke times a
 * pattern's practice file writes, writeTake saves a finished take through libsndfile, and
 * firstPatternOf finds a pattern in the shared DataStore.
 */
#include "TakeMaker.h"

#include "catalogue/DataStore.h"
#include "content/Instrument.h"
#include "input/PracticeFileStrokes.h"
#include "listening/TakeReader.h"
#include "practice/PatternFile.h"
#include "sound/OfflineRenderer.h"

#include <QFile>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace quintavo::test {

namespace {

// A one-track file: the limb's program on its channel, one note held half
// a second, then a second of nothing so the sound rings out.
QByteArray oneStrokeFile(int channel, int note, int velocity) {
    QByteArray track;
    track += QByteArray("\x00", 1) + char(0xC0 | channel) + char(channel);
    track += QByteArray("\x00", 1) + char(0x90 | channel) + char(note) + char(velocity);
    track += QByteArray("\x83\x60", 2) + char(0x80 | channel) + char(note) + QByteArray("\x00", 1);
    track += QByteArray("\x87\x40\xFF\x2F\x00", 5);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    file += "MTrk";
    // The track chunk's length goes in four bytes, highest first. It is taken from the finished
    // track, so it always matches what follows.
    for (int shift = 24; shift >= 0; shift -= 8)
        file += char((track.size() >> shift) & 0xFF);
    return file + track;
}


} // namespace

StrokeSample renderedStroke(Limb limb, int note, int velocity) {
    QTemporaryDir folder;
    // The folder is declared before the reader, so the WAV is removed only after the reader has
    // been destroyed at the end of the function.
    const QByteArray wav = QFile::encodeName(folder.filePath(QStringLiteral("stroke.wav")));
    OfflineRenderer renderer;
    renderer.setEffectsEnabled(false);
    renderer.setSampleFormat(OfflineRenderer::SampleFormat::float32);
    renderer.setMaximumSeconds(0.6);
    QString error;
    // Render and read failures throw with the renderer's or reader's error text, so a test stops
    // instead of planting an empty stroke.
    if (!renderer.renderBytes(oneStrokeFile(limbChannel(limb), note, velocity), wav, {}, &error))
        throw std::runtime_error(error.toStdString());
    std::optional<TakeReader> reader = TakeReader::open(wav, &error);
    if (!reader)
        throw std::runtime_error(error.toStdString());
    StrokeSample sample;
    sample.sampleRate = reader->sampleRate();
    // Sized to the file's frame count first, then shrunk to the number of samples readMono
    // actually returned.
    sample.samples.resize(static_cast<std::size_t>(reader->frames()));
    sample.samples.resize(static_cast<std::size_t>(
        reader->readMono(sample.samples.data(), static_cast<int>(sample.samples.size()))));
    // The stroke is planted where its sound starts: what comes before (the
    // synthesizer's first block, the sample's own lead-in) is cut.
    float peak = 0;
    for (const float x : sample.samples)
        peak = std::max(peak, std::abs(x));
    // The sound starts at the first sample reaching 1% (−40 dB) of the peak: with a peak of 0.5,
    // everything before the first sample of magnitude 0.005 is cut. An all-zero render has a
    // threshold of 0, so nothing is cut.
    const auto start = std::find_if(sample.samples.begin(), sample.samples.end(),
                                    [peak](float x) { return std::abs(x) >= peak * 0.01f; });
    sample.samples.erase(sample.samples.begin(), start);
    return sample;
}

std::vector<float> mixedTake(const std::vector<PlantedStroke>& strokes, int sampleRate, double seconds,
                             const Room& room) {
    // The buffer is seconds × rate samples, truncated. Strokes are added into it, so overlapping
    // strokes sum.
    std::vector<float> dry(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
    for (const PlantedStroke& stroke : strokes) {
        // The start is rounded to the nearest sample: 250 ms at 48000 Hz is sample 12000. Any part
        // of a stroke before sample 0 or past the buffer's end is dropped.
        const auto start = static_cast<std::ptrdiff_t>(std::llround(stroke.milliseconds * sampleRate / 1000.0));
        for (std::size_t i = 0; i < stroke.sample->samples.size(); ++i) {
            const std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(i);
            if (at >= 0 && at < static_cast<std::ptrdiff_t>(dry.size()))
                dry[static_cast<std::size_t>(at)] += static_cast<float>(stroke.gain) * stroke.sample->samples[i];
        }
    }
    // One generator, seeded from the room, draws both the reverb taps and the noise. The same room
    // therefore gives the same take, and turning reverb off changes the noise that is drawn.
    std::mt19937 random(room.seed);
    std::vector<float> take = dry;
    if (room.reverb) {
        // A sparse room: a few early reflections, then a tail of random taps
        // decaying by 60 dB in 0.25 s, the whole a little under the dry sound.
        std::vector<std::pair<std::size_t, float>> taps;
        // Early reflections at fixed delays, with signs alternating: 7 ms at 48000 Hz is a delay
        // of 336 samples.
        for (const auto& [ms, gain] : {std::pair{7.0, 0.35}, {11.0, -0.3}, {17.0, 0.25}, {23.0, -0.2}})
            taps.emplace_back(static_cast<std::size_t>(ms * sampleRate / 1000), static_cast<float>(gain));
        std::uniform_real_distribution<double> when(25, 250);
        std::uniform_real_distribution<double> sign(-1, 1);
        for (int i = 0; i < 150; ++i) {
            const double ms = when(random);
            taps.emplace_back(static_cast<std::size_t>(ms * sampleRate / 1000),
                              static_cast<float>(0.15 * sign(random) * std::pow(10.0, -3.0 * ms / 250.0)));
        }
        // Every tap reads from the dry signal, not from take, so reflections are never fed back
        // through later taps.
        for (const auto& [delay, gain] : taps)
            for (std::size_t i = delay; i < take.size(); ++i)
                take[i] += gain * dry[i - delay];
    }
    // Starting at a tiny positive peak keeps the scale finite for a silent take.
    float peak = 1e-9f;
    for (const float x : take)
        peak = std::max(peak, std::abs(x));
    // This gain brings the peak to −3 dBFS: 10^(−3/20) ≈ 0.708, divided by the peak.
    const float scale = static_cast<float>(std::pow(10.0, -3.0 / 20.0)) / peak;
    // The noise is set against the take's own level (its RMS from the first
    // stroke to the last), as a signal-to-noise ratio.
    double power = 0;
    std::size_t counted = 0;
    // RMS is measured on the scaled take from the first listed stroke's sample to the end, with
    // negative times counted from 0. Silence before the strokes therefore does not lower it.
    const auto first = static_cast<std::size_t>(std::max(0.0, strokes.empty() ? 0 : strokes.front().milliseconds) *
                                                sampleRate / 1000);
    for (std::size_t i = first; i < take.size(); ++i, ++counted)
        power += static_cast<double>(take[i] * scale) * (take[i] * scale);
    const double rms = counted > 0 ? std::sqrt(power / static_cast<double>(counted)) : 0;
    // The standard deviation is the RMS times 10^(noiseDb/20), so −30 dB gives 0.0316 × RMS. A
    // noiseDb of 0 or above gives a deviation of 0, so no noise. Noise is added after scaling, so
    // samples can land slightly above −3 dBFS.
    std::normal_distribution<double> noise(0, room.noiseDb < 0 ? rms * std::pow(10.0, room.noiseDb / 20.0) : 0);
    for (float& x : take)
        x = x * scale + static_cast<float>(noise(random));
    return take;
}

std::vector<WrittenStroke> writtenStrokes(const Pattern& pattern, qint64 tempo, bool countIn, int bars) {
    // The practice file is the pattern's lesson at this tempo, with or without the count-in, read
    // back into strokes with tick times.
    const std::optional<PracticeFileStrokes> practice = PracticeFileStrokes::read(
        PatternFile::lesson(pattern, countIn, tempo), PatternFile::lessonBeats(pattern), countIn);
    std::vector<WrittenStroke> written;
    for (const PracticeFileStrokes::Stroke& stroke : practice->strokes)
        if (stroke.tick < practice->barStartTick(bars))
            written.push_back({static_cast<double>(practice->file.nanosecondsAt(stroke.tick)) / 1e6, stroke.limb,
                               stroke.note, 100});
    return written;
}

bool writeTake(const QString& path, const std::vector<float>& mono, int sampleRate, int format, int channels) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Frames are interleaved: frame i, channel c sits at i × channels + c, so two channels give m0
    // m0 m1 m1 and so on.
    std::vector<float> frames(mono.size() * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < mono.size(); ++i)
        for (int c = 0; c < channels; ++c)
            frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = mono[i];
    // Success needs every frame written and the close to succeed. The file is closed even when the
    // write came up short.
    const bool written = sf_writef_float(file, frames.data(), static_cast<sf_count_t>(mono.size())) ==
                         static_cast<sf_count_t>(mono.size());
    return sf_close(file) == 0 && written;
}

const Pattern& firstPatternOf(const QString& genre, int subGenre) {
    // The first genre whose name matches is used, and its sub-genre is taken by index. No match
    // throws.
    for (const Genre& candidate : DataStore::shared().genres)
        if (candidate.name() == genre)
            return candidate.subGenres.at(subGenre).patterns.first();
    throw std::runtime_error("no genre " + genre.toStdString());
}

} // namespace quintavo::test
