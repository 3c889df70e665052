/*
 * Implements the sound tests' helpers. An environment guard points the engine at a FluidSynth
 * driver and output file and restores both variables afterwards. lane builds a raw track body of
 * note-ons and zero-velocity releases, and scheduledNotes parses a whole file and keeps only the
 * sounding note-ons, so the two mirror each other. The remaining functions are thin wrappers for
 * writing files, picking a catalogue pattern, waiting on the event loop and finding the sound
 * font.
 */
#include "SoundTestSupport.h"

#include "StandardMidiFileReader.h"
#include "catalogue/DataStore.h"
#include "sound/ShippedSoundFont.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <map>

namespace quintavo::test {

namespace {

constexpr char driverVariable[] = "QUINTAVO_AUDIO_DRIVER";
constexpr char fileVariable[] = "QUINTAVO_AUDIO_FILE";
// Each hit's release is written this many ticks after its note-on.
constexpr qint64 releaseTicks = 60;

// Always three bytes with an explicit status; running status is never used.
QByteArray channelEvent(int status, int first, int second) {
    QByteArray bytes;
    bytes.append(static_cast<char>(status))
        .append(static_cast<char>(first))
        .append(static_cast<char>(second));
    return bytes;
}

// Encodes a MIDI variable-length quantity, seven bits per byte with the most significant group
// first and the high bit set on every byte but the last; 480 gives low byte 0x60, then 480>>7 = 3
// is prepended as 0x83, so the result is 0x83 0x60.
QByteArray variableLength(qint64 value) {
    QByteArray bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) > 0)
        bytes.prepend(static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

} // namespace

HeadlessAudioOutput::HeadlessAudioOutput(const QString& fileName, const QString& driver)
    : savedDriver(qgetenv(driverVariable)), savedFile(qgetenv(fileVariable)),
      hadDriver(qEnvironmentVariableIsSet(driverVariable)), hadFile(qEnvironmentVariableIsSet(fileVariable)) {
    qputenv(driverVariable, driver.toUtf8());
    qputenv(fileVariable, fileName.toUtf8());
}

HeadlessAudioOutput::~HeadlessAudioOutput() {
    if (hadDriver)
        qputenv(driverVariable, savedDriver);
    else
        qunsetenv(driverVariable);
    if (hadFile)
        qputenv(fileVariable, savedFile);
    else
        qunsetenv(fileVariable);
}

QByteArray lane(const QList<std::pair<qint64, Hit>>& hits, qint64 beats) {
    // Note-ons and their releases, by tick.
    std::multimap<qint64, QByteArray> events;
    for (const auto& [tick, hit] : hits) {
        // Status 0x90 | channel is a note-on, and the release is a note-on with velocity 0.
        events.emplace(tick, channelEvent(0x90 | hit.channel, hit.key, hit.velocity));
        events.emplace(tick + releaseTicks, channelEvent(0x90 | hit.channel, hit.key, 0));
    }
    QByteArray bytes;
    qint64 at = 0;
    for (const auto& [tick, event] : events) {
        // Each delta is the gap since the previous event, which is why the events must be sorted
        // by tick first.
        bytes.append(variableLength(tick - at)).append(event);
        at = tick;
    }
    // A silent release on the lane's last tick carries the bar's remaining time.
    const qint64 end = beats * ticksPerBeat;
    // A zero-velocity note-on on channel 0 that carries only the remaining delta; scheduledNotes
    // skips it because its velocity is below 1.
    bytes.append(variableLength(end - at)).append(channelEvent(0x90, 0x25, 0));
    return bytes;
}

QList<ScheduledNote> scheduledNotes(const QByteArray& bytes) {
    QList<ScheduledNote> notes;
    // No error pointer is passed, so a parse failure just yields an empty list.
    const std::optional<StandardMidiFile> file = readStandardMidiFile(bytes, nullptr);
    if (!file)
        return notes;
    for (qsizetype t = 0; t < file->tracks.size(); ++t) {
        for (const MidiEvent& event : file->tracks[t].events) {
            // data[1] is the note-on velocity; zero-velocity note-ons are releases and are
            // skipped.
            if (event.isChannelEvent() && event.kind() == 0x90 && static_cast<quint8>(event.data[1]) >= 1)
                notes.append({event.tick, static_cast<int>(t), event.channel(),
                              static_cast<quint8>(event.data[0]), static_cast<quint8>(event.data[1])});
        }
    }
    // The sort is stable, so notes sharing a tick and a track keep the order they have in their
    // track.
    std::stable_sort(notes.begin(), notes.end(), [](const ScheduledNote& a, const ScheduledNote& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.track < b.track;
    });
    return notes;
}

QString writeFile(const QTemporaryDir& directory, const QString& name, const QByteArray& bytes) {
    const QString path = directory.filePath(name);
    QFile file(path);
    // A short write counts as a failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

const Pattern* firstPlayablePattern() {
    const DataStore& store = DataStore::shared();
    if (store.genres.isEmpty())
        return nullptr;
    for (const SubGenre& subGenre : store.genres.first().subGenres) {
        for (const Pattern& pattern : subGenre.patterns) {
            const MIDI& midi = pattern.midi;
            // All four limb lanes must be non-empty; a pattern missing any of them is passed over.
            if (!midi.leftHand.isEmpty() && !midi.leftFoot.isEmpty() && !midi.rightFoot.isEmpty() &&
                !midi.rightHand.isEmpty())
                return &pattern;
        }
    }
    return nullptr;
}

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    return waitUntil(condition, timeoutMilliseconds);
}

QString shippedSoundFontPath() {
    return ShippedSoundFont::path().value_or(QString());
}

} // namespace quintavo::test
