/*
 * Imports a groove from a MIDI or .drums file. It checks the suffix, that the path is a file and
 * its size against a cap for its kind, then reads at most one byte over the cap. MIDI bytes go to
 * the MIDI importer; text is decoded as UTF-8 and parsed, and a requested grid is applied to it
 * with reshape. The name comes from the request or from a free name the store gives. Last, the
 * groove is compiled with groovePattern, so only a groove that can be played is returned.
 */
#include "GrooveFileImport.h"

#include "GroovePattern.h"
#include "MidiGrooveImport.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quintavo {

namespace {

bool isMidiSuffix(const QString& suffix) {
    return suffix == QLatin1String("mid") || suffix == QLatin1String("midi");
}

} // namespace

bool isImportableGrooveFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return isMidiSuffix(suffix) || suffix == QLatin1String("drums");
}

Result<ImportedGroove> importGrooveFile(const GrooveStore& store, const GrooveFileImportRequest& request) {
    const QString& path = request.path;
    const QFileInfo info(path);
    // The suffix is lowercased, so ".MID" is taken as MIDI too.
    const bool midi = isMidiSuffix(info.suffix().toLower());
    if (!isImportableGrooveFile(path))
        return Failure{QStringLiteral("import reads .mid and .drums files, not \"%1\"").arg(path)};
    if (!info.isFile())
        return Failure{QStringLiteral("%1 is not a file").arg(path)};
    const qsizetype cap = midi ? maximumImportedMidiBytes : maximumGrooveFileBytes;
    if (info.size() > cap)
        return Failure{QStringLiteral("%1 is larger than %2 KiB").arg(path).arg(cap / 1024)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    // Read to the cap and one byte more: a file that grew after the check is still refused.
    const QByteArray bytes = file.read(cap + 1);
    if (bytes.size() > cap)
        return Failure{QStringLiteral("%1 is larger than %2 KiB").arg(path).arg(cap / 1024)};

    ImportedGroove imported;
    if (midi) {
        MidiGrooveOptions options;
        // Example: "beat.mid" with no requested name gives the base name "beat", passed through
        // the store's freeName.
        options.name = request.name.isEmpty() ? store.freeName(info.completeBaseName()) : request.name;
        options.stepsPerBeat = request.stepsPerBeat.value_or(4);
        const Result<MidiGrooveImport> read = importMidiGroove(bytes, options);
        if (!read)
            return Failure{QStringLiteral("%1: %2").arg(path, read.error().reason)};
        imported.groove = read->groove;
        imported.notes = read->report;
    } else {
        // A decoder object is used so that invalid bytes can be detected through hasError and
        // refused.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return Failure{QStringLiteral("%1 is not UTF-8 text").arg(path)};
        const Result<GrooveReading> reading = readGrooveDrums(path, text);
        if (!reading)
            return Failure{reading.error().reason};
        imported.groove = reading->groove;
        imported.notes = reading->adjustments;
        imported.groove.name = request.name.isEmpty() ? store.freeName(imported.groove.name) : request.name;
        // The groove is reshaped only when the requested grid differs from the file's; its time
        // signature and bars are kept.
        if (request.stepsPerBeat && *request.stepsPerBeat != imported.groove.stepsPerBeat) {
            const int lost = imported.groove.reshape(imported.groove.timeSignature, imported.groove.bars,
                                                     *request.stepsPerBeat);
            if (lost > 0)
                imported.notes.append(
                    QStringLiteral("%1 strokes dropped: they have no step on the new grid").arg(lost));
        }
    }
    // Only a requested name is checked against the store here, and only after the file has parsed,
    // so a faulty file reports its own reason first.
    if (!request.name.isEmpty() && store.contains(request.name))
        return Failure{QStringLiteral("there is already a groove named \"%1\"").arg(request.name)};
    // The compiled pattern is thrown away; it only shows that the groove can be played.
    if (const Result<Pattern> pattern = groovePattern(imported.groove); !pattern)
        return Failure{QStringLiteral("%1 cannot be played: %2").arg(path, pattern.error().reason)};
    return imported;
}

} // namespace quintavo
