/*
 * Exports the pattern's MIDI bytes, prepares the output file, then renders those bytes offline
 * into the output's scratch path. While rendering, it redraws a progress line on stderr at most
 * once per 100 ms, and only when stderr is a terminal. The render callback records the seconds
 * done and returns false once an interruption is seen, which stops the render. Only after a
 * successful render does finish() run, followed by a status line naming the written file and the
 * length of audio.
 */
#include "RenderCommand.h"

#include "CommandResult.h"
#include "MidiExport.h"
#include "ProgressBar.h"
#include "catalogue/TextFormatting.h"
#include "OutputFile.h"
#include "sound/OfflineRenderer.h"

#include <QElapsedTimer>
#include <cstdio>
#include <unistd.h>

namespace quintavo::cli {

namespace {

constexpr qint64 progressRedrawMilliseconds = 100;

} // namespace

int renderCommand(const Pattern& pattern, const PlaybackOptions& options) {
    QString error;
    const std::optional<QByteArray> bytes = exportMidi(pattern, options.request, &error);
    // A failed MIDI export comes from the options given, so it is reported as a usage error, not
    // as a failed write.
    if (!bytes)
        return report(usageError, error);
    std::optional<OutputFile> output = OutputFile::prepare(options.outputPath, &error);
    if (!output)
        return report(failed, error);

    OfflineRenderer renderer;
    if (options.minutes)
        renderer.setMaximumSeconds(*options.minutes * 60);
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    QElapsedTimer sinceRedraw;
    sinceRedraw.start();
    double renderedSeconds = 0;
    const bool rendered = renderer.renderBytes(
        *bytes, output->scratchPath(),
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
    if (!rendered) {
        if (wasInterrupted())
            return report(interrupted,
                          QStringLiteral("interrupted; %1 was not written").arg(output->displayName()));
        return report(failed, QStringLiteral("rendering failed: %1").arg(error));
    }
    if (!output->finish(&error))
        return report(failed, error);
    statusLine(*output, QStringLiteral("Wrote %1 (%2 of audio)")
                            .arg(output->displayName(), formatMinutesSeconds(static_cast<int>(renderedSeconds))));
    return succeeded;
}

} // namespace quintavo::cli
