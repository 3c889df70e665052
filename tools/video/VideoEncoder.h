#pragma once

#include "VideoFrameRenderer.h"

#include <QByteArray>
#include <QString>

namespace quintavo {

// Encodes every frame of a renderer with its sound into a QuickTime movie
// through ffmpeg: H.264 (x264 on one thread, so the same frames give the
// same bytes) and AAC, both bit-exact, no metadata but the stamp in the
// comment. The file is written beside the target and renamed over it only
// when ffmpeg succeeded.
bool encodeVideo(const VideoFrameRenderer& renderer, const QByteArray& pcm, const QByteArray& stamp,
                 const QString& outputPath, QString* error);

} // namespace quintavo
