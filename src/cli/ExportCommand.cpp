/*
 * Runs `export`: makes the MIDI the program plays, rewrites its meter for other programs, then
 * writes it through OutputFile. OutputFile must be prepared before its scratch descriptor is
 * written and finished afterwards.
 */
#include "ExportCommand.h"

#include "CommandResult.h"
#include "MidiExport.h"
#include "OutputFile.h"

#include "sound/NotatedMeterFile.h"

namespace quintavo::cli {

int exportCommand(const Pattern& pattern, const PlaybackOptions& options) {
    QString error;
    const std::optional<QByteArray> played = exportMidi(pattern, options.request, &error);
    // A MIDI that cannot be made is a usage error (status 2), while any failure to write is status
    // 1.
    if (!played)
        return report(usageError, error);
    // The file is for other programs: its bars in their terms, the timing
    // unchanged.
    const std::optional<QByteArray> bytes = notatedMeterFile(*played, pattern.timeSignature, pattern.beatsPerBar());
    std::optional<OutputFile> output = OutputFile::prepare(options.outputPath, &error);
    if (!output)
        return report(failed, error);
    if (!writeAllBytes(output->scratchDescriptor(), bytes->constData(), bytes->size()))
        return report(failed, systemErrorText(QStringLiteral("cannot write"), output->displayName()));
    if (!output->finish(&error))
        return report(failed, error);
    statusLine(*output, QStringLiteral("Wrote %1 (%2 bytes)").arg(output->displayName()).arg(bytes->size()));
    return succeeded;
}

} // namespace quintavo::cli
