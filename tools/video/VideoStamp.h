#pragma once

#include "VideoSource.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quintavo {

// Raised whenever the drawing, the sound or the encoding of the videos
// changes, so that every committed video reads as out of date until it is
// made again.
inline constexpr int videoRendererRevision = 2;

// "quintavo-video:" and the SHA-256 of what a video is made from: the
// renderer's revision, the variant, the source text and the sound font its
// strokes are played with (as the digest from soundFontDigest). The encoder
// writes it into the file's comment, so a test can tell a stale video from
// a fresh one without ffmpeg.
QByteArray videoStamp(const VideoSource& source, VideoVariant variant, const QByteArray& soundFontDigest);

// The SHA-256 of a sound font file, or none when it cannot be read.
std::optional<QByteArray> soundFontDigest(const QString& path);

// The stamp found in an encoded file's bytes, if any.
std::optional<QByteArray> stampInFile(const QByteArray& fileBytes);

} // namespace quintavo
