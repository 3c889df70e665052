/*
 * Writes the whole soundtrack to a temporary file, then starts ffmpeg with raw frames on its
 * standard input and that file as its second input. It then renders the frames one by one and
 * pipes them in. The frame loop waits on the pipe, so only about two frames are ever queued in
 * memory. When ffmpeg exits normally with code 0, the part file is renamed over the target. On any
 * failure the part file is removed and the reason goes to error.
 */
#include "VideoEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdio>

namespace quintavo {

namespace {

// Stores the message when error is non-null and returns false, so callers can return its result
// directly.
bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

} // namespace

bool encodeVideo(const VideoFrameRenderer& renderer, const QByteArray& pcm, const QByteArray& stamp,
                 const QString& outputPath, QString* error) {
    QTemporaryFile audio(QDir::tempPath() + QStringLiteral("/quintavo-video-XXXXXX.pcm"));
    // The sound must be fully on disk before ffmpeg reads it; the QTemporaryFile lives until this
    // function returns and is removed then.
    if (!audio.open() || audio.write(pcm) != pcm.size() || !audio.flush())
        return fail(error, QStringLiteral("cannot write the sound to %1").arg(audio.fileName()));

    const QFileInfo target(outputPath);
    // Example: "out/groove.mov" becomes "out/.groove.part.mov". Keeping it in the target's
    // directory lets std::rename replace the target in one step on the same file system.
    const QString partPath = target.dir().filePath(QStringLiteral(".%1.part.mov").arg(target.completeBaseName()));
    const QStringList arguments{
        QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgr0"),
        QStringLiteral("-s"), QStringLiteral("%1x%2").arg(VideoFrameRenderer::width).arg(VideoFrameRenderer::height),
        QStringLiteral("-r"), QString::number(VideoClock::framesPerSecond), QStringLiteral("-i"), QStringLiteral("pipe:0"),
        QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"), QString::number(VideoClock::sampleRate),
        QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-i"), audio.fileName(),
        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
        QStringLiteral("-vf"), QStringLiteral("scale=out_color_matrix=bt709:out_range=tv"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("medium"),
        QStringLiteral("-tune"), QStringLiteral("animation"), QStringLiteral("-crf"), QStringLiteral("24"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-threads"), QStringLiteral("1"),
        QStringLiteral("-colorspace"), QStringLiteral("bt709"), QStringLiteral("-color_primaries"),
        QStringLiteral("bt709"), QStringLiteral("-color_trc"), QStringLiteral("bt709"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("128k"),
        QStringLiteral("-fflags"), QStringLiteral("+bitexact"), QStringLiteral("-flags:v"), QStringLiteral("+bitexact"),
        QStringLiteral("-flags:a"), QStringLiteral("+bitexact"), QStringLiteral("-map_metadata"), QStringLiteral("-1"),
        QStringLiteral("-metadata"), QStringLiteral("comment=") + QString::fromLatin1(stamp),
        QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"), QStringLiteral("mov"),
        partPath};

    QProcess ffmpeg;
    // ffmpeg's error output goes straight to this process's stderr, and at log level "error" only
    // errors appear there.
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForStarted())
        return fail(error, QStringLiteral("cannot start ffmpeg (%1); it is in Debian's \"ffmpeg\" package")
                               .arg(ffmpeg.errorString()));
    const int frames = renderer.frameCount();
    for (int frame = 0; frame < frames; ++frame) {
        const QImage image = renderer.render(frame);
        const auto* bits = reinterpret_cast<const char*>(image.constBits());
        // A short write means ffmpeg stopped reading; the loop ends and the exit status below
        // reports the failure.
        if (ffmpeg.write(bits, image.sizeInBytes()) != image.sizeInBytes())
            break;
        // Keep at most a frame or two queued instead of the whole video.
        while (ffmpeg.bytesToWrite() > 2 * image.sizeInBytes())
            if (!ffmpeg.waitForBytesWritten(-1))
                break;
    }
    // Closing stdin tells ffmpeg that the last frame has arrived; waiting with no time limit lets
    // long encodes finish.
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    // A crash or a non-zero exit leaves a partial file, which is removed so the target stays as it
    // was.
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        QFile::remove(partPath);
        return fail(error, QStringLiteral("ffmpeg failed on %1 (exit code %2)").arg(outputPath).arg(ffmpeg.exitCode()));
    }
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(outputPath).constData()) != 0) {
        QFile::remove(partPath);
        return fail(error, QStringLiteral("cannot replace %1").arg(outputPath));
    }
    return true;
}

} // namespace quintavo
