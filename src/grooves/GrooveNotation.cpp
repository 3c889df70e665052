/*
 * Turns a groove into engraved notation. grooveLilyPondSource writes the groove as .drums text,
 * parses it back and builds a notation score, whose LilyPond source it returns. GrooveEngraver
 * holds the newest source in `pending` until the settle timer fires. It then runs LilyPond on its
 * own .ly file, either once per request or through one resident process that takes a file name per
 * line and answers with a done or failed line. Each run ends by loading the PNG and emitting
 * engraved, or by emitting failed; timeLimit bounds every run, and busyChanged reports whether
 * work is outstanding.
 */
#include "GrooveNotation.h"

#include "GrooveText.h"
#include "content/DrumsParser.h"
#include "notation/LilyPondBatch.h"
#include "notation/LilyPondWriter.h"
#include "notation/NotationPictureFinish.h"
#include "notation/NotationScore.h"
#include "platform/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <utility>

namespace quintavo {

Result<QString> grooveLilyPondSource(const Groove& groove) {
    const QString file = groove.name + QStringLiteral(".drums");
    // The groove is round-tripped through its text, and the result is refused on any diagnostic,
    // on more than one pattern, or on a pattern without a groove grid.
    const ParsedDrumsFile parsed = parseDrumsFile(file, grooveDrumsText(groove));
    if (!parsed.diagnostics.isEmpty() || parsed.subGenre.patterns.size() != 1 ||
        !parsed.subGenre.patterns.first().groove)
        return Failure{QStringLiteral("The groove cannot be written as notation.")};
    NotationSource source;
    source.file = file;
    source.timeSignature = groove.timeSignature;
    source.pass = PassShape{groove.beatsPerBar(), groove.bars};
    source.grid = *parsed.subGenre.patterns.first().groove;
    const auto score = notationScore(source);
    // notationScore yields either diagnostics or a score; the diagnostics become one failure with
    // one message per line.
    if (const Diagnostics* faults = std::get_if<Diagnostics>(&score)) {
        QStringList messages;
        for (const Diagnostic& fault : *faults)
            messages.append(fault.message);
        return Failure{messages.join(QLatin1Char('\n'))};
    }
    return lilyPondSource(std::get<NotationScore>(score));
}

GrooveEngraver::GrooveEngraver(Settings settings, QObject* parent) : QObject(parent), settings(std::move(settings)) {
    // Two windows may engrave at once: each engraver's files have a name
    // of their own in the shared private folder.
    static std::atomic<int> engravers{0};
    // Example: the second engraver in process 4242 is named "groove-notation-4242-2".
    baseName = QStringLiteral("groove-notation-%1-%2").arg(QCoreApplication::applicationPid()).arg(++engravers);
    settle.setSingleShot(true);
    settle.setInterval(this->settings.settleMilliseconds);
    connect(&settle, &QTimer::timeout, this, &GrooveEngraver::start);
    timeLimit.setSingleShot(true);
    timeLimit.setInterval(this->settings.timeLimitMilliseconds);
    // When a run overruns, it is killed and reported with the limit in seconds; for example, 20000
    // ms reads "20 s".
    connect(&timeLimit, &QTimer::timeout, this, [this] {
        stopProcess();
        fail(QStringLiteral("LilyPond took longer than %1 s; the notation was not engraved.")
                 .arg(this->settings.timeLimitMilliseconds / 1000.0));
    });
}

// The process is killed first, then this engraver's .ly and .png are deleted; `folder` is set only
// once a source file has been written.
GrooveEngraver::~GrooveEngraver() {
    stopProcess();
    if (!folder.isEmpty()) {
        for (const char* suffix : {".ly", ".png"})
            QFile::remove(QDir(folder).filePath(baseName + QLatin1String(suffix)));
    }
}

QString GrooveEngraver::missingLilyPondMessage() {
    return QStringLiteral("The notation needs LilyPond, which is not installed.");
}

void GrooveEngraver::request(const Groove& groove) {
    const Result<QString> source = grooveLilyPondSource(groove);
    // A groove that cannot become source cancels any waiting request and fails at once. Otherwise
    // the newest source replaces the waiting one and the settle timer restarts, so a burst of
    // edits is engraved once, after it settles.
    if (!source) {
        settle.stop();
        pending.reset();
        fail(source.error().reason);
        return;
    }
    pending = *source;
    setBusy(true);
    settle.start();
}

namespace {

// The resident LilyPond's loop: what lilypond-all does for each file of a
// command line, for each line of input. The reply line tells this program's
// reader where one picture's output ends.
const QString residentLoop = QStringLiteral(R"scheme(
(begin
  (use-modules (ice-9 rdelim))
  (ly:reset-all-fonts)
  (ly:parse-init "declarations-init.ly")
  (let loop ()
    (let ((file (read-line)))
      (if (not (eof-object? file))
          (let ((settings (ly:all-options))
                (failed #f))
            ((@@ (lily) lilypond-file) (lambda (key name) (set! failed #t)) file)
            ((@@ (lily) session-terminate))
            (for-each (lambda (setting) (ly:set-option (car setting) (cdr setting))) settings)
            (ly:reset-all-fonts)
            (flush-all-ports)
            (display (if failed "quintavo-engraving-failed
" "quintavo-engraving-done
"))
            (force-output)
            (loop)))))
  (exit 0))
)scheme");

// These must match the lines the resident loop displays; readResident compares each trimmed output
// line against them.
const QByteArray residentDone = QByteArrayLiteral("quintavo-engraving-done");
const QByteArray residentFailed = QByteArrayLiteral("quintavo-engraving-failed");

} // namespace

void GrooveEngraver::start() {
    if (!pending)
        return;
    // In resident mode, a run in flight is left to finish; readResident starts the waiting source
    // when that run's reply line arrives.
    if (settings.resident) {
        // The run under way finishes first; its end starts the newest request.
        if (!residentRun)
            startResident();
        return;
    }
    // A run already engraving identical text makes the waiting copy redundant.
    if (process && running == *pending) {
        pending.reset(); // the run under way is engraving this very text
        return;
    }
    // Any older run is killed; stopProcess disconnects it first, so its result is never reported.
    stopProcess();
    if (!takePendingSource())
        return;
    process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process.get(), &QProcess::finished, this, &GrooveEngraver::finish);
    // Only a failure to start is handled here, since that process never runs and gives no finished
    // signal. The object is released and deleted later because it is the one emitting the signal.
    connect(process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process.release()->deleteLater();
        timeLimit.stop();
        fail(missingLilyPondMessage());
    });
    timeLimit.start();
    process->start(settings.lilypond, lilyPondArguments() << baseName + QStringLiteral(".ly"));
}

// Moves `pending` into `running`, writes it to the private .ly file and takes `folder` from the
// written path; returns false after reporting a failed write.
bool GrooveEngraver::takePendingSource() {
    running = *pending;
    pending.reset();
    const TemporaryFileWrite written = writePrivateTemporaryFile(baseName + QStringLiteral(".ly"), running.toUtf8());
    if (!written.succeeded) {
        fail(QStringLiteral("The notation could not be engraved: %1").arg(written.errorDescription));
        return false;
    }
    folder = QFileInfo(written.path).absolutePath();
    // The last picture goes, so that only this run's can be read back.
    QFile::remove(QDir(folder).filePath(baseName + QStringLiteral(".png")));
    return true;
}

void GrooveEngraver::startResident() {
    if (!takePendingSource())
        return;
    // One LilyPond process is started and kept for later runs; a fresh one resets the started flag
    // and the output buffer, so the longer first time limit applies again.
    if (!process) {
        residentStarted = false;
        residentOutput.clear();
        process = std::make_unique<QProcess>();
        process->setWorkingDirectory(folder);
        process->setProcessChannelMode(QProcess::MergedChannels);
        connect(process.get(), &QProcess::readyRead, this, &GrooveEngraver::readResident);
        // finished clears the process, so the next request starts a new one; a failure is reported
        // only if a run was in flight.
        connect(process.get(), &QProcess::finished, this, [this] {
            // LilyPond ended between or during runs: the next request starts another.
            timeLimit.stop();
            process.release()->deleteLater();
            const bool wasRunning = residentRun;
            residentRun = false;
            if (wasRunning)
                fail(QStringLiteral("LilyPond could not engrave the groove."));
        });
        connect(process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            process.release()->deleteLater();
            timeLimit.stop();
            residentRun = false;
            pending.reset();
            fail(missingLilyPondMessage());
        });
        // LilyPond runs the loop given with -e in place of a file.
        process->start(settings.lilypond, lilyPondArguments() << QStringLiteral("-e") << residentLoop);
    }
    residentRun = true;
    residentPage = EngravedPage{};
    // The first picture waits for LilyPond's start as well.
    timeLimit.start(residentStarted ? settings.timeLimitMilliseconds : 3 * settings.timeLimitMilliseconds);
    process->write((baseName + QStringLiteral(".ly\n")).toUtf8());
}

void GrooveEngraver::readResident() {
    if (!process)
        return;
    // Output accumulates until a newline, so a line split across reads is handled whole.
    residentOutput += process->readAll();
    qsizetype end = 0;
    while ((end = residentOutput.indexOf('\n')) >= 0) {
        const QByteArray line = residentOutput.left(end).trimmed();
        residentOutput.remove(0, end + 1);
        // Any other line carries positions, which are gathered into the page of the run in
        // progress.
        if (line != residentDone && line != residentFailed) {
            readReportedPositions(QString::fromUtf8(line), residentPage);
            continue;
        }
        residentStarted = true;
        timeLimit.stop();
        residentRun = false;
        // The gathered page is handed over and replaced with an empty one; lines that arrived
        // after the reply stay buffered until the next read.
        finishPage(line == residentDone, std::exchange(residentPage, EngravedPage{}));
        if (pending)
            startResident();
        return;
    }
}

// The merged output is read after exit for positions; success needs a normal exit with code 0.
void GrooveEngraver::finish(int exitCode, QProcess::ExitStatus status) {
    timeLimit.stop();
    QProcess* done = process.release();
    done->deleteLater();
    EngravedPage page;
    const QStringList lines = QString::fromUtf8(done->readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        readReportedPositions(line, page);
    finishPage(status == QProcess::NormalExit && exitCode == 0, page);
}

void GrooveEngraver::finishPage(bool succeeded, EngravedPage page) {
    const QString png = QDir(folder).filePath(baseName + QStringLiteral(".png"));
    // When a newer source is waiting, a failure stays silent because that run will report, and
    // busy stays true.
    if (!succeeded || !page.page.load(png, "PNG")) {
        if (!pending)
            fail(QStringLiteral("LilyPond could not engrave the groove."));
        return;
    }
    const FinishedPicture picture = finishPicture(page);
    if (!pending)
        setBusy(false);
    emit engraved(picture.image);
}

void GrooveEngraver::fail(const QString& message) {
    setBusy(false);
    emit failed(message);
}

void GrooveEngraver::setBusy(bool value) {
    // busyChanged is emitted only when the value actually changes.
    if (busy == value)
        return;
    busy = value;
    emit busyChanged(busy);
}

void GrooveEngraver::stopProcess() {
    if (!process)
        return;
    timeLimit.stop();
    // Disconnecting first keeps the kill from reaching finish or the failure handlers; the wait is
    // bounded at one second.
    process->disconnect(this);
    process->kill();
    process->waitForFinished(1000);
    process.reset();
}

} // namespace quintavo
