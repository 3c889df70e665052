#include "TestSound.h"

#include "AudioPlayback.h"
#include "MidiGenerator.h"
#include "platform/TemporaryFiles.h"

#include <QCoreApplication>
#include <QFile>

namespace quintavo {

namespace {

// Its own name, so that it never replaces a lesson's "song.mid", and one per
// process: the file is removed when the test sound goes, and must not be
// taken from under another program's test sound that is about to play it.
QString songName() {
    return QStringLiteral("test-sound-%1.mid").arg(QCoreApplication::applicationPid());
}
constexpr int pollMilliseconds = 20;
constexpr qint64 ticksPerBeat = 480;
constexpr char noteLength = 0x3C; // 60 ticks

// The snare on beats two and four of the left-hand lane.
QByteArray snareLane() {
    QByteArray lane;
    qint64 at = 0;
    for (const qint64 beat : {1, 3}) {
        const qint64 delta = beat * ticksPerBeat - at;
        // Two-byte variable-length delta: 480 ticks and more.
        lane.append(static_cast<char>(0x80 | (delta >> 7))).append(static_cast<char>(delta & 0x7F));
        lane.append(static_cast<char>(0x90)).append(static_cast<char>(TestSound::snareNote)).append('\x64');
        lane.append(noteLength).append(static_cast<char>(0x80)).append(static_cast<char>(TestSound::snareNote));
        lane.append('\0');
        at = beat * ticksPerBeat + noteLength;
    }
    // The lane spans the whole bar.
    const qint64 rest = TestSound::beatsPerBar * ticksPerBeat - at;
    lane.append(static_cast<char>(0x80 | (rest >> 7))).append(static_cast<char>(rest & 0x7F));
    lane.append(static_cast<char>(0x80)).append(static_cast<char>(TestSound::snareNote)).append('\0');
    return lane;
}

} // namespace

QByteArray TestSound::file() {
    MIDI midi;
    midi.leftHand = snareLane();
    // Loop code 2, as the lessons play: one groove bar per cycle.
    return MidiGenerator::generate(midi, false, beatsPerBar, tempo, std::nullopt, 2);
}

TestSound::TestSound(AudioPlayback& engine, QObject* parent) : QObject(parent), engine(engine) {
    poll.setInterval(pollMilliseconds);
    connect(&poll, &QTimer::timeout, this, &TestSound::check);
}

TestSound::~TestSound() {
    if (session)
        session->stop();
    if (!songPath.isEmpty())
        QFile::remove(songPath);
}

bool TestSound::start(const AudioDriverSelection& output) {
    const TemporaryFileWrite song = writePrivateTemporaryFile(songName(), file());
    if (!song.succeeded) {
        finish(AudioOutputProblem{output.driver,
                                  QStringLiteral("Couldn't write to temporary file. ") + song.errorDescription,
                                  std::nullopt, false});
        return false;
    }
    songPath = song.path;
    // Only the snare's hand and the metronome sound.
    if (session)
        session->stop();
    auto played = engine.play(songPath, {true, false, false, false, true, false}, &output);
    if (!played) {
        finish(played.error().outputProblem.value_or(
            AudioOutputProblem{output.driver, QStringLiteral("the engine could not start"), std::nullopt, false}));
        return false;
    }
    session = std::move(*played);
    playing = true;
    latencyNanoseconds = session->outputLatencyNanoseconds();
    poll.start();
    return true;
}

void TestSound::check() {
    // The output went away, or another playback took the engine over.
    if (!session || !session->isPlaying()) {
        finish(engine.lastOutputProblem());
        return;
    }
    // The position is where rendering is; the loudspeaker is behind it by
    // the output latency.
    const qint64 heard = session->positionMilliseconds() - latencyNanoseconds / 1'000'000;
    if (heard >= barMilliseconds() + ringMilliseconds) {
        session->stop();
        finish(std::nullopt);
    }
}

void TestSound::finish(const std::optional<AudioOutputProblem>& problem) {
    poll.stop();
    session.reset();
    playing = false;
    emit finished(problem, problem ? 0 : latencyNanoseconds);
}

} // namespace quintavo
