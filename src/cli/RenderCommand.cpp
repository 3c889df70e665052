#include "RenderCommand.h"

#include "CommandResult.h"
#include "MidiExport.h"
#include "ProgressBar.h"
#include "catalogue/TextFormatting.h"
#include "platform/Console.h"
#include "platform/TemporaryFiles.h"
#include "sound/OfflineRenderer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quintavo::cli {

namespace {

// The scratch copy of the MIDI file, in the user's private folder; its own
// name, so that it never replaces the program's "song.mid".
constexpr char scratchMidiName[] = "cli-render.mid";
constexpr qint64 progressRedrawMilliseconds = 100;

} // namespace

int renderCommand(const Pattern& pattern, const PlaybackOptions& options) {
    QString error;
    const std::optional<QByteArray> bytes = exportMidi(pattern, options.request, &error);
    if (!bytes)
        return report(usageError, error);

    const QFileInfo target(options.outputPath);
    if (target.isDir())
        return report(failed, QStringLiteral("cannot write %1: it is a folder").arg(options.outputPath));
    QTemporaryFile partial(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.wav").arg(target.fileName())));
    if (!partial.open())
        return report(failed,
                      QStringLiteral("cannot write %1: %2").arg(options.outputPath, partial.errorString()));
    partial.close();

    const TemporaryFileWrite midi = writePrivateTemporaryFile(QString::fromLatin1(scratchMidiName), *bytes);
    if (!midi.succeeded)
        return report(
            failed,
            QStringLiteral("cannot write the MIDI file for rendering: %1").arg(midi.errorDescription));

    OfflineRenderer renderer;
    if (options.minutes)
        renderer.setMaximumSeconds(*options.minutes * 60);
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    QElapsedTimer sinceRedraw;
    sinceRedraw.start();
    double renderedSeconds = 0;
    const bool rendered = renderer.render(
        midi.path, partial.fileName(),
        [&](const OfflineRenderer::Progress& progress) {
            renderedSeconds = progress.renderedSeconds;
            if (showProgress && sinceRedraw.elapsed() >= progressRedrawMilliseconds) {
                std::fputs(
                    progressBarLine(progress.renderedSeconds, progress.totalSeconds).toUtf8().constData(),
                    stderr);
                sinceRedraw.restart();
            }
            return !wasInterrupted();
        },
        &error);
    if (showProgress)
        std::fputs(qPrintable(progressBarLine(renderedSeconds, renderedSeconds) + QLatin1Char('\n')), stderr);
    QFile::remove(midi.path);
    if (!rendered) {
        if (wasInterrupted())
            return report(interrupted,
                          QStringLiteral("interrupted; %1 was not written").arg(options.outputPath));
        return report(failed, QStringLiteral("rendering failed: %1").arg(error));
    }
    // The temporary file was made private; the finished one gets the
    // permissions any new file of the user's would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QByteArray partialName = QFile::encodeName(partial.fileName());
    ::chmod(partialName.constData(), 0666 & ~mask);
    // rename(2) replaces an existing file in one step, where QFile::rename
    // would refuse.
    if (::rename(partialName.constData(), QFile::encodeName(options.outputPath).constData()) != 0)
        return report(failed, QStringLiteral("cannot write %1: %2")
                                  .arg(options.outputPath, QString::fromLocal8Bit(std::strerror(errno))));
    partial.setAutoRemove(false);
    consoleLine(QStringLiteral("Wrote %1 (%2 of audio)")
                    .arg(options.outputPath, formatMinutesSeconds(static_cast<int>(renderedSeconds))));
    return succeeded;
}

} // namespace quintavo::cli
