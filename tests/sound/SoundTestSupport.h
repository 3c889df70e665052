#pragma once

#include "catalogue/Midi.h"
#include "catalogue/Pattern.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>

namespace quintavo::test {

constexpr qint64 ticksPerBeat = 480;

// While it lives, the engine plays through FluidSynth's "file" driver into
// the given file (/dev/null by default): real time, real library, no device.
class HeadlessAudioOutput {
public:
    explicit HeadlessAudioOutput(const QString& fileName = QStringLiteral("/dev/null"),
                                 const QString& driver = QStringLiteral("file"));
    ~HeadlessAudioOutput();
    HeadlessAudioOutput(const HeadlessAudioOutput&) = delete;
    HeadlessAudioOutput& operator=(const HeadlessAudioOutput&) = delete;

private:
    QByteArray savedDriver;
    QByteArray savedFile;
    bool hadDriver;
    bool hadFile;
};

struct Hit {
    int channel;
    int key;
    int velocity = 100;
};

// One lane of `beats` beats holding the hits at the given beat offsets (in
// ticks), each released 60 ticks later; the lane ends exactly on its last
// beat, as the content compiler's lanes do.
QByteArray lane(const QList<std::pair<qint64, Hit>>& hits, qint64 beats = 4);

// A note-on with velocity of at least 1, as a file schedules it.
struct ScheduledNote {
    qint64 tick = 0;
    int track = 0;
    int channel = 0;
    int key = 0;
    int velocity = 0;
};

// Every sounding note-on of the file in the order the player dispatches
// them: by tick, then by track.
QList<ScheduledNote> scheduledNotes(const QByteArray& file);

// Writes bytes into the directory; the path, or an empty string.
QString writeFile(const QTemporaryDir& directory, const QString& name, const QByteArray& bytes);

// The first pattern of the first genre that has lanes: a real groove of the
// shipped catalogue, whatever its name is this week.
const Pattern* firstPlayablePattern();

// Runs the event loop until the condition holds or the time is up.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMilliseconds);

// The shipped sound font's path, or an empty string.
QString shippedSoundFontPath();

} // namespace quintavo::test
