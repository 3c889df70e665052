#include "ExportCommand.h"

#include "CommandResult.h"
#include "MidiExport.h"
#include "platform/Console.h"

#include <QSaveFile>

namespace quintavo::cli {

int exportCommand(const Pattern& pattern, const PlaybackOptions& options) {
    QString error;
    const std::optional<QByteArray> bytes = exportMidi(pattern, options.request, &error);
    if (!bytes)
        return report(usageError, error);
    QSaveFile file(options.outputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return report(failed,
                      QStringLiteral("cannot write %1: %2").arg(options.outputPath, file.errorString()));
    consoleLine(QStringLiteral("Wrote %1 (%2 bytes)").arg(options.outputPath).arg(bytes->size()));
    return succeeded;
}

} // namespace quintavo::cli
