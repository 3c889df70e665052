/*
 * Writes every engraving job to its own numbered .ly file in one temporary folder. Alongside them
 * goes a settings file that makes LilyPond print each note head's drum, moment, extents and staff
 * position. The jobs are split into contiguous runs over up to `processes` LilyPond processes
 * started together. Each process's merged output is then read line by line: its "Processing" lines
 * tell which job the following report, error and warning lines belong to. Reported positions fill
 * that job's EngravedPage, and every page's PNG is loaded at the end. Most failures are collected
 * in result.errors; failing to create the folder or write a file stops at once.
 */
#include "LilyPondBatch.h"

#include "LilyPondWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace quintavo {

namespace {

// Zero-padded to four digits, e.g. index 7 gives "score0007.ly". The output parser reads the
// number back after the five letters of "score".
QString jobFileName(qsizetype index) {
    return QStringLiteral("score%1.ly").arg(index, 4, 10, QLatin1Char('0'));
}

// "3/8" or "-1/32" as a number.
double momentValue(const QString& text) {
    // A plain number has no slash; otherwise numerator over denominator, e.g. "-1/32" gives
    // −0.03125.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return text.toDouble();
    return text.left(slash).toDouble() / text.mid(slash + 1).toDouble();
}

} // namespace

void readReportedPositions(const QString& line, EngravedPage& page) {
    // simplified() collapses runs of whitespace, so splitting on single spaces gives one field per
    // value.
    const QStringList fields = line.simplified().split(QLatin1Char(' '));
    // Nine fields, in the order the Scheme reporter prints them: drum, main moment, grace moment,
    // left x, right x, staff position, bottom y, top y.
    if (fields.size() == 9 && fields[0] == QLatin1String("quintavo-head")) {
        page.heads.append(ReportedHead{fields[1], momentValue(fields[2]), momentValue(fields[3]),
                                       fields[4].toDouble(), fields[5].toDouble(), fields[6].toInt(),
                                       fields[7].toDouble(), fields[8].toDouble()});
        return;
    }
    // The other accepted form has six fields: grob name, main moment, grace moment, left edge and
    // right edge. Anything else is ignored.
    if (fields.size() != 6 || fields[0] != QLatin1String("quintavo-x"))
        return;
    const double main = momentValue(fields[2]);
    const double grace = momentValue(fields[3]);
    const double left = fields[4].toDouble();
    const double right = fields[5].toDouble();
    if (fields[1] == QLatin1String("BarLine")) {
        // Keeps the rightmost right edge of any bar line; value_or seeds it with the first one
        // seen.
        page.end = std::max(page.end.value_or(right), right);
    } else if (main == 0 && grace == 0) {
        // Keeps the leftmost left edge of anything at moment zero that is not a grace note.
        page.firstColumn = std::min(page.firstColumn.value_or(left), left);
    }
}

QString noteHeadReportSettings() {
    // An engraver hands each note head a second after-line-breaking step
    // that runs after the score's own one: the head's place is final then.
    return QStringLiteral(R"(#(define (quintavo-report-head grob)
  (let* ((system (ly:grob-system grob))
         (x (ly:grob-extent grob system X))
         (y (ly:grob-extent grob grob Y))
         (moment (grob::when grob))
         (cause (event-cause grob))
         (drum (if (ly:stream-event? cause) (ly:event-property cause 'drum-type) #f)))
    (ly:message "quintavo-head ~a ~a ~a ~a ~a ~a ~a ~a" drum
      (ly:moment-main moment) (ly:moment-grace moment) (car x) (cdr x)
      (ly:grob-property grob 'staff-position) (car y) (cdr y))))

#(define (quintavo-head-engraver context)
  (make-engraver
    (acknowledgers
      ((note-head-interface engraver grob source-engraver)
        (let ((earlier (ly:grob-property-data grob 'after-line-breaking)))
          (ly:grob-set-property! grob 'after-line-breaking
            (lambda (g)
              (if (procedure? earlier) (earlier g))
              (quintavo-report-head g))))))))

\layout { \context { \DrumVoice \consists #quintavo-head-engraver } }
)");
}

QStringList lilyPondArguments() {
    // PNG output at engraving::resolution, in grayscale, without point-and-click links.
    return {QStringLiteral("--png"), QStringLiteral("-dresolution=%1").arg(engraving::resolution),
            QStringLiteral("-dpixmap-format=pnggray"), QStringLiteral("-dno-point-and-click")};
}

EngravingResult engrave(const QList<EngravingJob>& jobs, const QString& lilypond, int processes) {
    EngravingResult result;
    result.pages.resize(jobs.size());
    // The folder and its files are removed when directory goes out of scope, so every page is
    // loaded into memory before returning.
    QTemporaryDir directory;
    if (!directory.isValid()) {
        result.errors.append(
            QStringLiteral("cannot make a temporary folder: %1").arg(directory.errorString()));
        return result;
    }
    const QString settingsName = QStringLiteral("quintavo-heads.ly");
    QFile settings(directory.filePath(settingsName));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(noteHeadReportSettings().toUtf8()) < 0) {
        result.errors.append(QStringLiteral("cannot write %1").arg(settings.fileName()));
        return result;
    }
    settings.close();
    // A write failure here returns before any process starts, leaving every page empty.
    for (qsizetype index = 0; index < jobs.size(); ++index) {
        QFile file(directory.filePath(jobFileName(index)));
        if (!file.open(QIODevice::WriteOnly) || file.write(jobs[index].source.toUtf8()) < 0) {
            result.errors.append(
                QStringLiteral("%1: cannot write %2").arg(jobs[index].name, file.fileName()));
            return result;
        }
    }

    // Contiguous shares keep each process's output easy to attribute.
    const qsizetype count = jobs.size();
    // At least one and at most one worker per job; e.g. 10 jobs over 4 processes gives shares
    // [0,2), [2,5), [5,7) and [7,10). With no jobs, a single worker starts with no files.
    const int workers = static_cast<int>(std::clamp<qsizetype>(processes, 1, std::max<qsizetype>(count, 1)));
    std::vector<std::unique_ptr<QProcess>> running;
    for (int worker = 0; worker < workers; ++worker) {
        const qsizetype first = count * worker / workers;
        const qsizetype last = count * (worker + 1) / workers;
        QStringList arguments = lilyPondArguments();
        // A relative name is enough because each process runs in the temporary folder.
        arguments.append(QStringLiteral("-dinclude-settings=") + settingsName);
        for (qsizetype index = first; index < last; ++index)
            arguments.append(jobFileName(index));
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(directory.path());
        // Merged channels keep LilyPond's messages from both streams in one ordered stream.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(lilypond, arguments);
        running.push_back(std::move(process));
    }

    // Matches lines such as "Processing `score0003.ly'", with or without a leading path.
    const QRegularExpression processing(QStringLiteral("^Processing `(?:.*/)?(score\\d+)\\.ly'"));
    for (auto& process : running) {
        // Every process was started before the first wait, so they still run side by side while
        // they are waited on in turn.
        process->waitForFinished(-1);
        if (process->error() == QProcess::FailedToStart) {
            result.errors.append(
                QStringLiteral("cannot run %1: %2 (LilyPond 2.24 is needed: apt-get install lilypond)")
                    .arg(lilypond, process->errorString()));
            continue;
        }
        // Reset for each process, so lines before its first "Processing" line are attributed to no
        // job.
        qsizetype current = -1;
        const QStringList lines = QString::fromUtf8(process->readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (const QRegularExpressionMatch match = processing.match(line); match.hasMatch()) {
                current = match.captured(1).mid(5).toInt();
                continue;
            }
            // The summary of failed files names no single job, so it is reported as it stands.
            if (line.contains(QLatin1String("failed files"))) {
                result.errors.append(QStringLiteral("LilyPond: %1").arg(line.trimmed()));
                continue;
            }
            if (current < 0 || current >= count)
                continue;
            // The trailing spaces in the prefixes keep other words that start with these names
            // from matching.
            if (line.startsWith(QLatin1String("quintavo-x ")) || line.startsWith(QLatin1String("quintavo-head ")))
                readReportedPositions(line, result.pages[current]);
            else if (line.contains(QLatin1String("error:")) || line.contains(QLatin1String("warning:")))
                result.errors.append(
                    QStringLiteral("%1: LilyPond: %2").arg(jobs[current].name, line.trimmed()));
        }
    }
    for (qsizetype index = 0; index < count; ++index) {
        const QString png =
            directory.filePath(jobFileName(index).replace(QLatin1String(".ly"), QLatin1String(".png")));
        // A missing or unreadable PNG is reported against its job; its page image stays empty.
        if (!result.pages[index].page.load(png, "PNG"))
            result.errors.append(QStringLiteral("%1: LilyPond made no picture").arg(jobs[index].name));
    }
    return result;
}

} // namespace quintavo
