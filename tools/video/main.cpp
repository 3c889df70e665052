// Makes the technique videos: resources/<name>.mov and its variants from
// content/videos/<name>.video, with pictures drawn here and strokes played
// through the program's sound font.
//
//   quintavo-technique-videos [--force] [--only NAME] CONTENT_VIDEOS RESOURCES
//   quintavo-technique-videos --stills FOLDER [--only NAME] CONTENT_VIDEOS RESOURCES
//
// A video whose file already carries the stamp of its source is left alone
// unless --force is given. --strokes prints, per variant, the frame and
// second where each sounding stroke starts, for checking the encoded sound. --stills writes PNG frames (one every 45, on and
// between the beats) for review instead of encoding.
#include "StrokeAudio.h"
#include "VideoEncoder.h"
#include "VideoFrameRenderer.h"
#include "VideoSource.h"
#include "VideoStamp.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace quintavo;

namespace {

// Status 2 marks a usage error, distinct from the 1 returned for bad sources or failed encoding.
int usage() {
    std::fprintf(stderr, "usage: quintavo-technique-videos [--force] [--strokes] [--only NAME] [--stills FOLDER] "
                         "CONTENT_VIDEOS RESOURCES\n");
    return 2;
}

// The word printed after each encoded movie. normal is returned after the switch so that every
// enum value yields text.
QString variantName(VideoVariant variant) {
    switch (variant) {
    case VideoVariant::leftHanded: return QStringLiteral("left");
    case VideoVariant::halfSpeed: return QStringLiteral("slow");
    case VideoVariant::normal: break;
    }
    return QStringLiteral("normal");
}

} // namespace

int main(int argc, char** argv) {
    // Drawing needs a GUI application object, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this constructor, because the constructor picks the
    // platform plugin.
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments().mid(1);
    bool force = false;
    bool printStrokes = false;
    QString only;
    QString stills;
    // Options are read only up to the first argument without "--". --only and --stills take the
    // next argument as their value. Given last with no value, or unknown, an option ends the run
    // with usage.
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--force"))
            force = true;
        else if (option == QLatin1String("--strokes"))
            printStrokes = true;
        else if (option == QLatin1String("--only") && !arguments.isEmpty())
            only = arguments.takeFirst();
        else if (option == QLatin1String("--stills") && !arguments.isEmpty())
            stills = arguments.takeFirst();
        else
            return usage();
    }
    // Exactly two folders must remain: the .video sources first, then the resources that hold the
    // movies and the sound font.
    if (arguments.size() != 2)
        return usage();
    const QDir resources(arguments.at(1));

    Diagnostics diagnostics;
    const QList<VideoSource> sources = readVideoSources(arguments.at(0), &diagnostics);
    std::vector<StrokeTimeline> timelines;
    // Timelines are later picked by the source's index, so each source must add exactly one here.
    // The run continues below only when no diagnostics were reported.
    for (const VideoSource& source : sources) {
        if (auto timeline = buildTimeline(source, &diagnostics)) {
            QString problem;
            // Mirroring is tried now, so a left-handed version that can't be made is reported
            // before anything is written.
            if (source.hasLeftVariant && !mirroredForLeftHand(*timeline, &problem))
                diagnostics.append(Diagnostic{source.file, 0, QStringLiteral("no left-handed version: ") + problem});
            timelines.push_back(*timeline);
        }
    }
    // A single diagnostic from any source stops the whole run with status 1 before any frame is
    // drawn or any movie encoded.
    if (!diagnostics.isEmpty()) {
        for (const Diagnostic& diagnostic : diagnostics)
            std::fprintf(stderr, "%s\n", qPrintable(diagnostic.text()));
        return 1;
    }
    if (!only.isEmpty() && std::none_of(sources.begin(), sources.end(),
                                        [&](const VideoSource& source) { return source.name == only; })) {
        std::fprintf(stderr, "no video source named \"%s\"\n", qPrintable(only));
        return 1;
    }

    // The sound font is required in every mode, --stills and --strokes included, because its
    // digest is taken before the modes branch.
    const QString fontPath = resources.filePath(QStringLiteral("quintavo.sf2"));
    const std::optional<QByteArray> fontDigest = soundFontDigest(fontPath);
    if (!fontDigest) {
        std::fprintf(stderr, "%s: cannot read the sound font\n", qPrintable(fontPath));
        return 1;
    }
    for (qsizetype index = 0; index < sources.size(); ++index) {
        const VideoSource& source = sources.at(index);
        if (!only.isEmpty() && source.name != only)
            continue;
        for (const VideoVariant variant : source.variants()) {
            const QString name = variantResourceName(source.name, variant);
            const VideoFrameRenderer renderer(source, timelines[static_cast<std::size_t>(index)], variant);
            if (!stills.isEmpty()) {
                QDir().mkpath(stills);
                const int frames = renderer.frameCount();
                // Stills are named by resource name and zero-padded frame, so frame 90 of the
                // left-handed grip video becomes "Basics-Grip-left 0090.png". No movie is written
                // in this mode.
                for (int frame = 0; frame < frames; frame += 45) {
                    const QString path = QDir(stills).filePath(QStringLiteral("%1 %2.png").arg(name).arg(frame, 4, 10, QLatin1Char('0')));
                    renderer.render(frame).save(path, "PNG");
                }
                continue;
            }
            if (printStrokes) {
                // Half speed gives the clock a factor of 2. The listing always uses the written
                // timeline and the source's tempo, the left-handed variant included, and it skips
                // strokes of velocity 0.
                const VideoClock clock(source.tempo, variant == VideoVariant::halfSpeed ? 2 : 1);
                for (const VideoStroke& stroke : timelines[static_cast<std::size_t>(index)].strokes)
                    if (stroke.velocity > 0)
                        std::printf("%s\t%d\t%.4f\t%d\t%d\n", qPrintable(name), clock.frameAt(stroke.tick),
                                    clock.secondsAt(stroke.tick), stroke.note, stroke.velocity);
                continue;
            }
            const QString path = resources.filePath(name + QStringLiteral(".mov"));
            const QByteArray stamp = videoStamp(source, variant, *fontDigest);
            QFile existing(path);
            // A movie is skipped only when it opens and holds exactly this stamp. A missing file,
            // no stamp or a different stamp means it is encoded again, and --force bypasses the
            // check.
            if (!force && existing.open(QIODevice::ReadOnly) && stampInFile(existing.readAll()) == stamp) {
                std::printf("%s: up to date\n", qPrintable(name));
                continue;
            }
            const StrokeTimeline& written = timelines[static_cast<std::size_t>(index)];
            // The left-handed movie plays the mirrored strokes. The run has already stopped
            // earlier if mirroring this timeline failed.
            const StrokeTimeline heard = variant == VideoVariant::leftHanded ? *mirroredForLeftHand(written, nullptr)
                                                                             : written;
            QString error;
            const VideoClock clock(heard.tempo, variant == VideoVariant::halfSpeed ? 2 : 1);
            const std::optional<QByteArray> pcm = renderStrokeAudio(heard, clock, fontPath, &error);
            // The first video that fails to render its sound or to encode ends the run with status
            // 1, and the videos after it are not made.
            if (!pcm || !encodeVideo(renderer, *pcm, stamp, path, &error)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
                return 1;
            }
            std::printf("%s: %s, %lld bytes\n", qPrintable(name), qPrintable(variantName(variant)),
                        static_cast<long long>(QFileInfo(path).size()));
            // Flushing keeps progress lines appearing as each movie finishes when stdout is a
            // pipe.
            std::fflush(stdout);
        }
    }
    return 0;
}
