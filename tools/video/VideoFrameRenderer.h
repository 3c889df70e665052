#pragma once

#include "StrokeMotion.h"
#include "StrokeTimeline.h"
#include "VideoSource.h"

#include <QImage>
#include <QString>
#include <map>
#include <optional>

class QPainter;

namespace quintavo {

// Swaps "left" and "right" (any case) in a text, word for word, for the
// mirrored video's labels and captions.
QString swappedHands(const QString& text);

// Draws the frames of one variant of a technique video: the title and the
// bar's caption, the lesson's illustration, and the written rhythm with a
// cursor that reaches each note on the frame its stroke sounds.
class VideoFrameRenderer {
public:
    static constexpr int width = 1280;
    static constexpr int height = 720;

    VideoFrameRenderer(const VideoSource& source, const StrokeTimeline& timeline, VideoVariant variant);

    int frameCount() const;
    QImage render(int frame) const;
    // The loop position of a frame, in ticks.
    double tickAtFrame(int frame) const { return clock.tickAtFrame(frame); }

    // What a scene needs to draw itself at one moment.
    struct Moment {
        QPainter* painter = nullptr;
        QRectF area;
        double tick = 0;
        int bar = 0;
        double ticksPerFrame = 0;
        bool isMirrored = false;
        const VideoSource* source = nullptr;
        const StrokeTimeline* timeline = nullptr;
        const std::map<std::optional<Limb>, StrokeMotion>* motions = nullptr;

        const StrokeMotion& motion(std::optional<Limb> limb) const;
        // Draws text upright and unmirrored at a point of the (possibly
        // mirrored) drawing, with "left" and "right" swapped when mirrored.
        void label(QPointF at, const QString& text, Qt::Alignment alignment, int pixelSize, const QColor& color,
                   bool bold = false) const;
    };

private:
    void drawHeader(QPainter& painter, int bar) const;
    void drawNotation(QPainter& painter, const QRectF& card, double tick) const;

    const VideoSource& source;
    const StrokeTimeline& timeline; // as written: the scenes mirror the picture themselves
    StrokeTimeline notationTimeline; // with hands swapped in the left-handed video
    VideoVariant variant;
    VideoClock clock;
    std::map<std::optional<Limb>, StrokeMotion> motions;
};

// The illustration of each scene, in VideoScenes.cpp.
void drawScene(const VideoFrameRenderer::Moment& moment);

} // namespace quintavo
