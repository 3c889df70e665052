// What showing one technique video frame costs on the main thread: the
// decoder's YUV 4:2:0 picture converted to RGB and drawn into the view, as
// VideoFrameView does for every frame it paints.
#include "video/VideoFrameView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

QVideoFrame syntheticFrame(QSize size) {
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
    frame.map(QVideoFrame::WriteOnly);
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        uchar* bits = frame.bits(plane);
        const int length = frame.mappedBytes(plane);
        for (int i = 0; i < length; ++i)
            bits[i] = static_cast<uchar>((i * 7 + plane * 31) & 0xff);
    }
    frame.unmap();
    return frame;
}

void convertAndDraw(benchmark::State& state) {
    const QSize video(1280, 720);
    const QSize view(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const QVideoFrame frame = syntheticFrame(video);
    QImage target(view, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QImage picture = frame.toImage();
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(quintavo::VideoFrameView::fittedRect(picture.size(), target.rect()), picture);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(convertAndDraw)->Args({1280, 720})->Args({800, 450})->Unit(benchmark::kMillisecond);

} // namespace
