// Cold start to the first painted frame of the main window, measured from
// process start, side by side with Hydrogen (Debian's `hydrogen`) started the
// same way. Run under a display: xvfb-run -a -s '-screen 0 1280x800x24'
// build/bin/cold_start_bench. Goal: median ≤ 500 ms.
//
// Quintavo reports its first painted frame on stdout when
// QUINTAVO_REPORT_FIRST_FRAME is set. Hydrogen has no such report, so for both
// programs the time until their window is mapped on the display is measured
// too (polled through xdotool), which is the fair side-by-side figure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString quintavoPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/quintavo");
}

// Polls the display until a visible window of the process exists.
bool waitForWindow(qint64 pid, int timeoutMilliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMilliseconds) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(pid)});
        search.waitForFinished(2000);
        if (search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
}

void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void QuintavoFirstPaintedFrame(benchmark::State& state) {
    QTemporaryDir home;
    for (auto _ : state) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUINTAVO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QUINTAVO_SETTINGS_FILE"), home.filePath(QStringLiteral("settings.json")));
        program.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        program.start(quintavoPath(), {});
        bool painted = false;
        while (!painted && program.waitForReadyRead(10000)) {
            while (program.canReadLine())
                painted = painted || program.readLine().startsWith("First frame painted");
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        stop(program);
        if (!painted) {
            state.SkipWithError("no first frame reported");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void WindowMapped(benchmark::State& state, const QString& executable, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        state.SkipWithError("xdotool is not installed");
        return;
    }
    QTemporaryDir home;
    for (auto _ : state) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("QUINTAVO_SETTINGS_FILE"), home.filePath(QStringLiteral("settings.json")));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        program.start(executable, arguments);
        if (!program.waitForStarted(5000)) {
            state.SkipWithError("could not start the program");
            break;
        }
        const bool mapped = waitForWindow(program.processId(), 30000);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        stop(program);
        if (!mapped) {
            state.SkipWithError("no window appeared");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void QuintavoWindowMapped(benchmark::State& state) {
    WindowMapped(state, quintavoPath(), {});
}

void HydrogenWindowMapped(benchmark::State& state) {
    const QString hydrogen = QStandardPaths::findExecutable(QStringLiteral("hydrogen"));
    if (hydrogen.isEmpty()) {
        state.SkipWithError("hydrogen is not installed");
        return;
    }
    // No audio device here: Hydrogen's null driver, as ours uses whatever is there.
    WindowMapped(state, hydrogen, {QStringLiteral("--driver"), QStringLiteral("null")});
}

// One start per iteration, fifteen starts, reported as mean, median and spread.
BENCHMARK(QuintavoFirstPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(QuintavoWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(HydrogenWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
