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
#include <QFileInfo>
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
    PracticeJournal journal(QDir(benchFolder()).filePath(QStringLiteral("add.sqlite")));
    qint64 n = 0;
    for (auto _ : state) {
        JournalEntry entry = sampleEntry(n++);
        if (journal.add(entry) != PracticeJournal::AddOutcome::added)
            state.SkipWithError("the entry was not kept");
    }
}
BENCHMARK(AddEntry)->Unit(benchmark::kMillisecond)->Iterations(300);

QString tenThousandEntries() {
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("ten-thousand.sqlite"));
    if (QFileInfo::exists(path))
        return path;
    PracticeJournal journal(path);
    for (qint64 n = 0; n < 10'000; ++n) {
        JournalEntry entry = sampleEntry(n);
        journal.add(entry);
    }
    return path;
}

// The part of opening the screen that is reading the file.
void ReadTenThousandEntries(benchmark::State& state) {
    PracticeJournal journal(tenThousandEntries());
    for (auto _ : state)
        benchmark::DoNotOptimize(journal.entries().size());
}
BENCHMARK(ReadTenThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(20);

void OpenScreenWithTenThousandEntriesToFirstPaint(benchmark::State& state) {
    const QString path = tenThousandEntries();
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
    QDir(benchFolder()).removeRecursively();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(benchFolder()).removeRecursively();
    return 0;
}
