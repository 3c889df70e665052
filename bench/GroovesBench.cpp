// The user's grooves' speed goals: importing a ten-minute MIDI file (goal:
// ≤ 200 ms), against reading its notes alone; and an edit engraved by
// LilyPond (goal: ≤ 1.5 s median for a two-bar groove, from the edit to the
// picture), against LilyPond engraving a single note with the same options,
// measured the same way. Needs LilyPond; run with QT_QPA_PLATFORM=offscreen.
#include "EventLoopWait.h"
#include "grooves/GrooveNotation.h"
#include "grooves/MidiGrooveImport.h"
#include "input/MidiFileNotes.h"
#include "notation/LilyPondBatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace quintavo;

QByteArray bigEndian(quint32 value, int size) {
    QByteArray bytes;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

// Ten minutes at 120 beats per minute: sixteenths on the hi-hat, the bass
// drum on one and three, the snare on two and four, each with its release.
const QByteArray& tenMinuteFile() {
    static const QByteArray file = [] {
        QByteArray track;
        const int sixteenths = 10 * 120 * 4;
        for (int step = 0; step < sixteenths; ++step) {
            QByteArray onset;
            onset.append(char(0x99)).append(char(42)).append(char(80));
            if (step % 8 == 0)
                onset.append(char(0)).append(char(0x99)).append(char(36)).append(char(100));
            if (step % 8 == 4)
                onset.append(char(0)).append(char(0x99)).append(char(38)).append(char(110));
            // Each onset 60 ticks after the last release, which comes 60 ticks on.
            track.append(char(step == 0 ? 0 : 60)).append(onset);
            track.append(char(60)).append(char(0x89)).append(char(42)).append(char(0));
        }
        track.append(QByteArray::fromHex("00ff2f00"));
        return QByteArray("MThd") + bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(480, 2) +
               "MTrk" + bigEndian(quint32(track.size()), 4) + track;
    }();
    return file;
}

void ReadTenMinuteMidiNotes(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(MidiFileNotes::read(tenMinuteFile()));
}
BENCHMARK(ReadTenMinuteMidiNotes)->Unit(benchmark::kMillisecond);

void ImportTenMinuteMidi(benchmark::State& state) {
    MidiGrooveOptions options;
    options.name = QStringLiteral("Ten minutes");
    for (auto _ : state) {
        const Result<MidiGrooveImport> imported = importMidiGroove(tenMinuteFile(), options);
        if (!imported)
            state.SkipWithError(qPrintable(imported.error().reason));
    }
}
BENCHMARK(ImportTenMinuteMidi)->Unit(benchmark::kMillisecond);

Groove twoBarGroove(int edit) {
    Groove groove = emptyGroove(QStringLiteral("Bench"));
    groove.reshape(groove.timeSignature, 2, 4);
    for (int step = 0; step < groove.stepCount(); step += 2)
        groove.setStep(QStringLiteral("hh"), step, GrooveStep{Stroke::normal, false});
    for (int step : {4, 12, 20, 28})
        groove.setStep(QStringLiteral("sn"), step, GrooveStep{Stroke::normal, true});
    // Each edit moves one bass drum stroke, so no run repeats the last.
    groove.setStep(QStringLiteral("bd"), 0, GrooveStep{Stroke::normal, false});
    groove.setStep(QStringLiteral("bd"), 6 + edit % 20, GrooveStep{Stroke::normal, false});
    return groove;
}

// The anchor: LilyPond engraving a single note with the engraver's options,
// waited for the same way: what any picture costs before it has music.
void LilyPondSingleNote(benchmark::State& state) {
    QTemporaryDir folder;
    QFile score(folder.filePath(QStringLiteral("note.ly")));
    if (!score.open(QIODevice::WriteOnly) || score.write("{ c'4 }\n") < 0)
        state.SkipWithError("cannot write the score");
    score.close();
    for (auto _ : state) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        bool done = false;
        QObject::connect(&process, &QProcess::finished, [&] { done = true; });
        process.start(QStringLiteral("lilypond"), lilyPondArguments() << QStringLiteral("note.ly"));
        if (!test::waitUntil([&] { return done; }, 60'000))
            state.SkipWithError("LilyPond did not finish");
    }
}
BENCHMARK(LilyPondSingleNote)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Argument 1: the resident engraver, whose LilyPond is started by a first
// picture before the clock runs, as the editor's is by the time the user
// makes an edit. The median of the runs is the figure the goal is about.
void EditToEngravedPicture(benchmark::State& state) {
    GrooveEngraver::Settings settings;
    settings.resident = state.range(0) != 0;
    GrooveEngraver engraver(settings);
    int pictures = 0;
    QString failure;
    QObject::connect(&engraver, &GrooveEngraver::engraved, [&] { ++pictures; });
    QObject::connect(&engraver, &GrooveEngraver::failed, [&](const QString& message) { failure = message; });
    int edit = 0;
    const auto engraveOne = [&] {
        const int before = pictures;
        engraver.request(twoBarGroove(edit++));
        return test::waitUntil([&] { return pictures > before || !failure.isEmpty(); }, 120'000) && failure.isEmpty();
    };
    if (settings.resident && !engraveOne())
        state.SkipWithError(failure.isEmpty() ? "no first picture" : qPrintable(failure));
    std::vector<double> seconds;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!engraveOne())
            state.SkipWithError(failure.isEmpty() ? "no picture" : qPrintable(failure));
        seconds.push_back(double(clock.nsecsElapsed()) / 1e9);
        state.SetIterationTime(seconds.back());
    }
    std::sort(seconds.begin(), seconds.end());
    if (!seconds.empty())
        state.counters["median_ms"] = 1000.0 * seconds[seconds.size() / 2];
}
BENCHMARK(EditToEngravedPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

} // namespace
