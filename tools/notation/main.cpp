/*
 * Builds the notation catalogue from the content folder, turns each picture into LilyPond text,
 * and engraves only pictures whose stored PNG or note-head map was made from different text. It
 * then finishes each page into an image, places its note heads, and writes the PNGs and the shared
 * notation-heads.json. The order of checks matters: content faults stop the run before any file is
 * touched, score faults stop it before LilyPond runs, and LilyPond errors stop it before any
 * picture is written. A picture whose note heads cannot be placed is still written, but the run
 * fails at its end.
 */
#include "notation/LilyPondBatch.h"
#include "notation/LilyPondWriter.h"
#include "NotationCatalogue.h"
#include "notation/NotationPictureFinish.h"
#include "notation/NoteHeadPlacement.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace quintavo;

namespace {

void printError(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

void printOut(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
}

// Writes the file only when its bytes change, atomically, so that an
// interrupted run never leaves half a picture and an unchanged one keeps its
// time stamp.
bool writeIfChanged(const QString& path, const QByteArray& bytes, QString& error) {
    QFile existing(path);
    // A missing or unreadable file falls through to a fresh write.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("%1: cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// How far a position lies from where the marker expects it, over all
// pictures, in per cent of the picture's width.
struct Spread {
    // lowest and highest mean something only once count is above zero.
    double lowest = 0;
    double highest = 0;
    double sum = 0;
    int count = 0;

    void add(double deviation) {
        // The first deviation seeds both extremes, so the zero start values never count as a
        // sample; e.g. adding 0.02 then -0.01 gives lowest -0.01, highest 0.02, mean 0.50 %.
        lowest = count == 0 ? deviation : std::min(lowest, deviation);
        highest = count == 0 ? deviation : std::max(highest, deviation);
        sum += deviation;
        ++count;
    }
    QString text() const {
        // Deviations are kept as fractions of the width and shown in per cent; with no samples
        // every figure prints as 0.00.
        return QStringLiteral("mean %1 %, from %2 % to %3 % of the width")
            .arg(count > 0 ? 100 * sum / count : 0.0, 0, 'f', 2)
            .arg(100 * lowest, 0, 'f', 2)
            .arg(100 * highest, 0, 'f', 2);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quintavo-notation"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Engraves the notation picture of every pattern and fill in CONTENT_DIR with LilyPond 2.24 and "
        "writes them as PNG files into RESOURCES_DIR."));
    parser.addHelpOption();
    const QCommandLineOption lilypondOption(QStringLiteral("lilypond"),
                                            QStringLiteral("The LilyPond program."), QStringLiteral("PATH"),
                                            QStringLiteral("lilypond"));
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"), QStringLiteral("LilyPond processes side by side."), QStringLiteral("N"),
        QString::number(std::max(1, QThread::idealThreadCount())));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Only the pictures whose names contain TEXT."),
                                        QStringLiteral("TEXT"));
    const QCommandLineOption sourcesOption(QStringLiteral("sources"),
                                           QStringLiteral("Also write the LilyPond files into DIR."),
                                           QStringLiteral("DIR"));
    parser.addOptions({lilypondOption, jobsOption, onlyOption, sourcesOption});
    parser.addPositionalArgument(QStringLiteral("CONTENT_DIR"), QStringLiteral("The content folder."));
    parser.addPositionalArgument(QStringLiteral("RESOURCES_DIR"), QStringLiteral("Where the pictures go."));
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    // A wrong count of folders exits with 2, the usage code, before any work is done.
    if (arguments.size() != 2) {
        printError(
            QStringLiteral("usage: quintavo-notation [--jobs N] [--only TEXT] CONTENT_DIR RESOURCES_DIR"));
        return 2;
    }
    QElapsedTimer clock;
    clock.start();

    const NotationCatalogue catalogue = notationCatalogue(arguments[0]);
    for (const Diagnostic& diagnostic : catalogue.diagnostics)
        printError(diagnostic.text());
    if (!catalogue.diagnostics.isEmpty()) {
        printError(
            QStringLiteral("%1 error(s) in the content; no pictures made").arg(catalogue.diagnostics.size()));
        return 1;
    }

    // The note-head maps of all pictures live in one file beside them.
    const QString headsPath = QDir(arguments[1]).filePath(QStringLiteral("notation-heads.json"));
    // An unreadable or unparseable file starts from an empty map, so no picture finds a stored map
    // to compare with.
    QMap<QString, NoteHeadMap> headMaps;
    if (QFile headsFile(headsPath); headsFile.open(QIODevice::ReadOnly))
        headMaps = parseNoteHeadMaps(headsFile.readAll()).value_or(QMap<QString, NoteHeadMap>());
    // With --only, most pictures go untouched, so their maps must survive; pruning happens only on
    // a full run.
    if (!parser.isSet(onlyOption)) {
        // Pictures the content no longer has lose their maps too.
        QMap<QString, NoteHeadMap> kept;
        for (const NotationPicture& picture : catalogue.pictures)
            if (headMaps.contains(picture.resourceName))
                kept.insert(picture.resourceName, headMaps.value(picture.resourceName));
        headMaps = kept;
    }

    QList<EngravingJob> jobs;
    QList<NotationScore> jobScores;
    int unchanged = 0;
    bool faulty = false;
    for (const NotationPicture& picture : catalogue.pictures) {
        // The --only text is matched as a case-sensitive substring of the resource name.
        if (parser.isSet(onlyOption) && !picture.resourceName.contains(parser.value(onlyOption)))
            continue;
        const auto score = notationScore(picture.source);
        // Every faulty score is reported before the run stops, so one pass shows all of them.
        if (const Diagnostics* faults = std::get_if<Diagnostics>(&score)) {
            for (const Diagnostic& diagnostic : *faults)
                printError(diagnostic.text());
            faulty = true;
            continue;
        }
        const QString source = lilyPondSource(std::get<NotationScore>(score));
        // LilyPond is slow and deterministic: a picture engraved from this
        // very text is already what it would make again.
        const QImage existing(QDir(arguments[1]).filePath(picture.resourceName + QStringLiteral(".png")), "PNG");
        // Skipping needs the existing PNG and its head map to carry this source's fingerprint;
        // --sources turns skipping off so that every .ly file gets written.
        if (!parser.isSet(sourcesOption) && !existing.isNull() &&
            pictureSourceFingerprint(existing) == sourceFingerprint(source) &&
            headMaps.value(picture.resourceName).sourceFingerprint == sourceFingerprint(source)) {
            ++unchanged;
            continue;
        }
        // jobs and jobScores grow in step, and engraved.pages follows jobs, so one index names the
        // same picture in all three.
        jobs.append(EngravingJob{picture.resourceName, source});
        jobScores.append(std::get<NotationScore>(score));
    }
    if (faulty)
        return 1;

    if (parser.isSet(sourcesOption)) {
        const QDir sources(parser.value(sourcesOption));
        // Creates the sources folder and any missing parents.
        sources.mkpath(QStringLiteral("."));
        for (const EngravingJob& job : jobs) {
            QString error;
            if (!writeIfChanged(sources.filePath(job.name + QStringLiteral(".ly")), job.source.toUtf8(),
                                error))
                printError(error);
        }
    }

    const EngravingResult engraved =
        engrave(jobs, parser.value(lilypondOption), parser.value(jobsOption).toInt());
    for (const QString& error : engraved.errors)
        printError(error);
    // Nothing is written after a LilyPond error, so the resources folder never mixes new and old
    // pictures from one run.
    if (!engraved.errors.isEmpty()) {
        printError(QStringLiteral("LilyPond reported %1 problem(s); no pictures written")
                       .arg(engraved.errors.size()));
        return 1;
    }

    const QDir resources(arguments[1]);
    qint64 totalBytes = 0;
    Spread start;
    Spread end;
    for (qsizetype index = 0; index < jobs.size(); ++index) {
        const FinishedPicture picture = finishPicture(engraved.pages[index]);
        // This exits before notation-heads.json is written; pictures written earlier in this loop
        // stay on disk.
        if (picture.image.isNull()) {
            printError(QStringLiteral("%1: LilyPond's page is blank").arg(jobs[index].name));
            return 1;
        }
        auto heads = placeNoteHeads(jobScores[index], engraved.pages[index], picture);
        if (const QString* fault = std::get_if<QString>(&heads)) {
            // The picture itself is sound; it is written, and the run fails
            // at its end with every picture whose map could not be made.
            printError(QStringLiteral("%1: note heads: %2").arg(jobs[index].name, *fault));
            // Dropping the old map means its fingerprint cannot match on the next run, so the
            // picture is engraved again.
            headMaps.remove(jobs[index].name);
            faulty = true;
        } else {
            // The stamp lets a later run skip this picture while its source stays the same.
            std::get<NoteHeadMap>(heads).sourceFingerprint = sourceFingerprint(jobs[index].source);
            headMaps.insert(jobs[index].name, std::get<NoteHeadMap>(heads));
        }
        // The source is passed in with the image, and a later run compares the PNG with it through
        // pictureSourceFingerprint.
        const QByteArray bytes = pictureBytes(picture.image, jobs[index].source);
        QString error;
        if (!writeIfChanged(resources.filePath(jobs[index].name + QStringLiteral(".png")), bytes, error)) {
            printError(error);
            return 1;
        }
        // Only pictures engraved in this run are counted; unchanged pictures that were skipped add
        // nothing.
        totalBytes += bytes.size();
        // The first beat is expected at 10 % of the width and the end at the right edge; e.g. a
        // first beat at 0.112 adds 0.012, shown as 1.20 %.
        if (picture.firstBeat)
            start.add(*picture.firstBeat - 0.1);
        if (picture.end)
            end.add(*picture.end - 1.0);
    }
    // The maps are saved even when some pictures failed, so the maps that were made are kept.
    if (QString error; !writeIfChanged(headsPath, noteHeadMapsBytes(headMaps), error)) {
        printError(error);
        return 1;
    }
    printOut(QStringLiteral("%1 pictures engraved (%2 unchanged kept), %3 KiB, in %4 s")
                 .arg(jobs.size())
                 .arg(unchanged)
                 .arg(totalBytes / 1024)
                 .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    // By now faulty can only mean failed note-head maps, because score faults already returned
    // earlier.
    if (faulty)
        return 1;
    // The spreads are printed only after a clean run that engraved at least one picture.
    if (!jobs.isEmpty()) {
        printOut(QStringLiteral("first beat against 10 % of the width: %1").arg(start.text()));
        printOut(QStringLiteral("end of the pattern against the right edge: %1").arg(end.text()));
    }
    return 0;
}
