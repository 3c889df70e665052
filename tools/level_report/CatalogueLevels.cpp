/*
 * Measures how loud each catalogue pattern plays, for the groove alone and for each of its fills,
 * by rendering it offline and reading back the loudest sample. measureCatalogueLevels walks the
 * shared data store and calls measurePatternLevel once with fill 0 and once for each fill. That
 * call writes a MIDI song to the folder, renders it with OfflineRenderer to a 32-bit float WAV,
 * and has peakOfFloatWav scan the samples. Both files keep the same names in the folder, so each
 * measurement overwrites the last. Two measurements must not run at once on one folder. A failure
 * is noted and the walk goes on.
 */
#include "CatalogueLevels.h"

#include "catalogue/Constants.h"
#include "catalogue/DataStore.h"
#include "sound/MidiGenerator.h"
#include "sound/OfflineRenderer.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace quintavo {

namespace {

// The lesson plays groove slots two at a time; the fills player with two
// bars per cycle plays groove, fill, groove with the crash, fill.
constexpr qint64 lessonLoopCode = 2;
constexpr qint64 fillLoopCode = 2;
// Slots rendered after the count-in: two groove passes for the lesson; the
// groove, the fill and the groove with the crash for a fill.
constexpr int lessonSlots = 2;
constexpr int fillSlots = 3;
// What rings on after the last slot's strokes (a crash, an open hi-hat).
constexpr double ringSeconds = 0.5;

// Reads four bytes, least significant first. All four bytes must lie inside the buffer.
quint32 littleEndian32(const char* bytes) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

quint16 littleEndian16(const char* bytes) {
    return static_cast<quint16>(static_cast<unsigned char>(bytes[0]) |
                                (static_cast<unsigned char>(bytes[1]) << 8));
}

} // namespace

// A linear peak of 1.0 gives 0 dB and 0.5 gives about −6.02 dB. A silent render, with peak 0,
// gives −200 in place of minus infinity.
double PatternLevel::peakDecibels() const {
    return peak > 0 ? 20.0 * std::log10(static_cast<double>(peak)) : -200.0;
}

// error is written only on failure and must not be null. The whole file is read into memory.
std::optional<float> peakOfFloatWav(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *error = QStringLiteral("%1 is not a WAV file").arg(path);
        return std::nullopt;
    }
    bool isFloat = false;
    qsizetype at = 12;
    // Each chunk is a 4-byte id, a 4-byte little-endian size and a body. The next chunk starts
    // after the body plus one pad byte when the size is odd. A chunk that claims more bytes than
    // the file holds ends the walk, which is then reported as having no audio data.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = littleEndian32(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        if (body + size > bytes.size())
            break;
        if (id == "fmt " && size >= 16) {
            const quint16 format = littleEndian16(bytes.constData() + body);
            // The bits per sample sit at byte 14 of the fmt body.
            const quint16 bits = littleEndian16(bytes.constData() + body + 14);
            // 3: IEEE float; 0xFFFE: extensible, whose sub-format libsndfile
            // sets to float for float samples.
            isFloat = (format == 3 || format == 0xFFFE) && bits == 32;
        } else if (id == "data") {
            // The fmt chunk must come before data. A data chunk met first is rejected as not
            // float.
            if (!isFloat) {
                *error = QStringLiteral("%1 does not hold 32-bit float samples").arg(path);
                return std::nullopt;
            }
            float peak = 0;
            // Trailing bytes after the last whole 4-byte sample are ignored.
            for (qsizetype sample = body; sample + 4 <= body + size; sample += 4) {
                const quint32 word = littleEndian32(bytes.constData() + sample);
                float value = 0;
                std::memcpy(&value, &word, sizeof value);
                peak = std::max(peak, std::fabs(value));
            }
            return peak;
        }
        at = body + size + (size % 2);
    }
    *error = QStringLiteral("%1 has no audio data").arg(path);
    return std::nullopt;
}

std::optional<PatternLevel> measurePatternLevel(const Pattern& pattern, int fill, const QString& folder,
                                                QString* error) {
    // The clamped tempo drives both the MIDI song and the render length, so both agree.
    const qint64 tempo = std::clamp(pattern.tempo, K::minimumTempo, K::maximumTempo);
    const qint64 beats = pattern.beatsPerBar();
    const bool withFill = fill > 0;
    // fill counts from 1, and 0 means the groove alone. A fill above the pattern's count is an
    // error.
    if (withFill && (!pattern.fills || fill > pattern.fills->size())) {
        *error = QStringLiteral("%1 has no fill %2").arg(pattern.identifier).arg(fill);
        return std::nullopt;
    }
    const std::optional<MIDI> fillLanes =
        withFill ? std::optional<MIDI>((*pattern.fills)[fill - 1]) : std::nullopt;
    const QByteArray song = MidiGenerator::generate(pattern.midi, true, beats, tempo, fillLanes,
                                                    withFill ? fillLoopCode : lessonLoopCode,
                                                    MidiFileStyle::of(pattern));
    const QString midiPath = QDir(folder).filePath(QStringLiteral("level.mid"));
    const QString wavPath = QDir(folder).filePath(QStringLiteral("level.wav"));
    QSaveFile midiFile(midiPath);
    if (!midiFile.open(QIODevice::WriteOnly) || midiFile.write(song) != song.size() || !midiFile.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(midiPath, midiFile.errorString());
        return std::nullopt;
    }

    const int slotCount = withFill ? fillSlots : lessonSlots;
    // One count-in bar plus the slots times the pattern's bars. A 2-bar pattern with a fill in 4
    // beats at 120 gives 1 + 3 × 2 = 7 bars, or 7 × 4 × 60 / 120 = 14 s, and 14.5 s with the ring.
    const double bars = 1.0 + static_cast<double>(slotCount * pattern.bars);
    OfflineRenderer renderer;
    renderer.setSampleFormat(OfflineRenderer::SampleFormat::float32);
    renderer.setMaximumSeconds(bars * static_cast<double>(beats) * 60.0 / static_cast<double>(tempo) +
                               ringSeconds);
    if (!renderer.render(midiPath, wavPath, {}, error))
        return std::nullopt;
    const std::optional<float> peak = peakOfFloatWav(wavPath, error);
    if (!peak)
        return std::nullopt;
    // The result keeps a pointer to the pattern, so it is valid only while that pattern lives.
    return PatternLevel{&pattern, fill, *peak};
}

std::vector<PatternLevel> measureCatalogueLevels(const QString& folder,
                                                 const std::function<void(const Pattern&)>& progress,
                                                 QStringList* errors) {
    std::vector<PatternLevel> levels;
    for (const Genre& genre : DataStore::shared().genres) {
        for (const SubGenre& subGenre : genre.subGenres) {
            for (const Pattern& pattern : subGenre.patterns) {
                // Patterns with neither hand lane are skipped, and progress is not called for
                // them.
                if (pattern.midi.leftHand.isEmpty() && pattern.midi.rightHand.isEmpty())
                    continue; // a technique lesson: a video, no sound
                // progress is optional. It runs once for each sounding pattern, before its groove
                // and fills are measured.
                if (progress)
                    progress(pattern);
                const int fills = pattern.fills ? static_cast<int>(pattern.fills->size()) : 0;
                for (int fill = 0; fill <= fills; ++fill) {
                    QString error;
                    // errors must not be null. A failure on one fill doesn't stop the pattern's
                    // other fills.
                    if (const std::optional<PatternLevel> level = measurePatternLevel(pattern, fill, folder, &error))
                        levels.push_back(*level);
                    else
                        errors->append(QStringLiteral("%1: %2").arg(pattern.identifier, error));
                }
            }
        }
    }
    return levels;
}

} // namespace quintavo
