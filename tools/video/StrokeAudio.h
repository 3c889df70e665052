#pragma once

#include "StrokeTimeline.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quintavo {

// Renders one pass of strokes through a sound font (the program's own) as
// 48 kHz interleaved stereo, signed 16-bit little-endian: each stroke starts
// exactly on the sample of its tick, which for every stroke of a video is
// the first sample of a frame. The pass is rendered twice and the second
// kept, so sounds still ringing at the end of the pass are heard at its
// start, as they are when the video loops.
std::optional<QByteArray> renderStrokeAudio(const StrokeTimeline& timeline, const VideoClock& clock,
                                            const QString& soundFontPath, QString* error);

} // namespace quintavo
