// The practice journal's two speed goals, on a real SQLite file on disk:
// keeping a session (goal: ≤ 5 ms, it runs on the main thread when playback
// stops) and opening the journal screen over 10,000 sessions up to its first
// paint (goal: ≤ 100 ms). Run with QT_QPA_PLATFORM=offscreen.
#include "journal/PracticeJournal.h"
#include "journal/screen/JournalRecorder.h"
#include "journal/screen/JournalViewController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace quintavo;

// Sessions spread over the last two years, on forty patterns, some scored.
JournalEntry sampleEntry(qint64 n) {
    JournalEntry entry;
    entry.patternIdentifier = QStringLiteral("Rock-Pattern %1").arg(n % 40);
    entry.startedAt = QDateTime::currentDateTimeUtc().addSecs(-n * 6300);
    entry.durationMilliseconds = 60'000 + (n * 7919) % 1'500'000;
    entry.tempoAtStart = 80 + n % 40;
    entry.tempoAtStop = entry.highestTempo = entry.tempoAtStart + n % 15;
    entry.countIn = n % 2 == 0;
    entry.mutedChannels = 1u << 4;
    if (n % 3 == 0)
        entry.score = JournalScore{200, 150 + n % 50, 50 - n % 50, n % 7, 3.5, 11.0};
    return entry;
}

// The bench folder lies on the same disk as the build: /tmp may be memory,
// where a commit costs nothing.
QString benchFolder() {
    return QDir::current().filePath(QStringLiteral("journal-bench"));
}

void AddEntry(benchmark::State& state) {
    QDir(benchFolder()).removeRecursively();
    PracticeJournal journal(QDir(benchFolder()).filePath(QStringLiteral("add.sqlite")));
    qint64 n = 0;
    for (auto _ : state) {
        JournalEntry entry = sampleEntry(n++);
        if (journal.add(entry) != PracticeJournal::AddOutcome::added)
            state.SkipWithError("the entry was not kept");
    }
    QDir(benchFolder()).removeRecursively();
}
BENCHMARK(AddEntry)->Unit(benchmark::kMillisecond)->Iterations(300);

void OpenScreenWithTenThousandEntriesToFirstPaint(benchmark::State& state) {
    QDir(benchFolder()).removeRecursively();
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("screen.sqlite"));
    {
        PracticeJournal journal(path);
        for (qint64 n = 0; n < 10'000; ++n) {
            JournalEntry entry = sampleEntry(n);
            journal.add(entry);
        }
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A recorder of its own each time: the file is opened as on first use.
        JournalRecorder recorder(path);
        JournalViewController screen(recorder);
        screen.resize(980, 720);
        const QPixmap painted = screen.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    QDir(benchFolder()).removeRecursively();
}
BENCHMARK(OpenScreenWithTenThousandEntriesToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
