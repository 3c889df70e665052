// A full kit redraw at the lesson screen's size. Each hit redraws the kit
// twice (lit, then out again), so a redraw must stay far below a 60 Hz frame.
#include "drumkit/DrumSetDrawing.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void DrumKitRedraw(benchmark::State& state) {
    const qreal devicePixelRatio = static_cast<qreal>(state.range(0));
    QImage image(QSize(800, 627) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A typical moment: pedal held, hi-hat and snare lit together.
    const quintavo::DrumSetFlags flags{.hiHatRight = true, .hiHatFoot = true, .snareLeft = true};
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        quintavo::DrumSetDrawing::drawDrumSet(painter, QRectF(0, 0, 800, 627), flags, false);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(DrumKitRedraw)->ArgName("dpr")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
