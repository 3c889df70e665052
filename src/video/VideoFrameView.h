#pragma once

#include <QImage>
#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

namespace quintavo {

// Draws the frames a media player delivers into its sink, scaled to fit the
// view with their aspect ratio kept, on black. An ordinary widget rather than
// a native video window, so that other widgets (the player's toolbar) can
// stand in front of the picture and the view can be grabbed like any other.
// Main thread only.
class VideoFrameView : public QWidget {
    Q_OBJECT

public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    ~VideoFrameView() override;

    QVideoSink* videoSink() const { return sink; }

    // The last frame, as a picture; null before the first one arrives.
    QImage currentImage() const;

    // Where a picture of that size is drawn inside the view.
    static QRect fittedRect(const QSize& picture, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void frameArrived(const QVideoFrame& frame);

    QVideoSink* sink = nullptr;
    QVideoFrame frame;
    // Conversion of the latest frame, made once when it is first painted.
    mutable QImage converted;
    mutable bool convertedIsCurrent = false;
};

} // namespace quintavo
