// A full kit redraw at the lesson screen's size. Each hit redraws the kit
// twice (lit, then out again), so a redraw must stay far below a 60 Hz frame.
#include "drumkit/DrumSetDrawing.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// A typical moment, lit and then out again: pedal held, hi-hat and snare
// struck together, the bass drum down with them.
const std::array<quintavo::DrumSetFlags, 2> moments{
    quintavo::DrumSetFlags{.hiHatRight = true, .hiHatFoot = true, .snareLeft = true, .isBassDrumDown = true},
    quintavo::DrumSetFlags{.hiHatFoot = true},
};

QImage screen(const benchmark::State& state) {
    const qreal devicePixelRatio = static_cast<qreal>(state.range(0));
    QImage image(QSize(800, 627) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// What the view does on each redraw: outlines from its cache, struck parts painted.
void DrumKitRedraw(benchmark::State& state) {
    QImage image = screen(state);
    quintavo::DrumSetDrawing::Cache cache;
    size_t moment = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        cache.draw(painter, QRectF(0, 0, 800, 627), moments[moment], false);
        painter.end();
        moment = 1 - moment;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(DrumKitRedraw)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole drawing with every outline stroked: the first redraw after a
// change of size, ratio or appearance, and any painter the cache cannot serve.
void DrumKitRedrawUncached(benchmark::State& state) {
    QImage image = screen(state);
    size_t moment = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        quintavo::DrumSetDrawing::drawDrumSet(painter, QRectF(0, 0, 800, 627), moments[moment], false);
        painter.end();
        moment = 1 - moment;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(DrumKitRedrawUncached)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
